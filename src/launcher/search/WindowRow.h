#pragma once

#include <QAbstractButton>
#include <QString>

namespace velmora {

/// One clickable line of a window card: a symbol and a text; a rounded
/// highlight while the pointer is over it.
class WindowRow : public QAbstractButton {
    Q_OBJECT
public:
    WindowRow(const QString& title, const QString& symbol, QWidget* parent = nullptr);
    const QString& title() const { return title_; }
    const QString& symbol() const { return symbol_; }
    bool hover() const { return hover_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString title_;
    QString symbol_;
    bool hover_ = false;
};

} // namespace velmora
