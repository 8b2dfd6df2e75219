#pragma once

#include <QAbstractButton>
#include <QString>

namespace velmora {

class PressStyle;

/// The calculator's result row: "=" symbol, the value in 28-point
/// semibold digits, and "↩ copies" at its end.
class CalculatorRow : public QAbstractButton {
    Q_OBJECT
public:
    CalculatorRow(const QString& value, QWidget* parent = nullptr);
    const QString& value() const { return value_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString value_;
    PressStyle* press_;
};

} // namespace velmora
