#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace velmora {

/// The "All apps" toggle: a small button-like switch, accent-filled while on.
class AllAppsToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit AllAppsToggle(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
