#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace velmora {

/// The round "+" button that opens the Workspaces window.
class NewWorkspaceButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit NewWorkspaceButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }
    bool hitButton(const QPoint& pos) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
