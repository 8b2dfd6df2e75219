#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace velmora {

class PressStyle;

/// The "All apps" toggle: a chip like the workspaces' beside it (the grid
/// symbol and the name on a capsule), accent-filled while on.
class AllAppsToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit AllAppsToggle(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PressStyle* press_;
};

} // namespace velmora
