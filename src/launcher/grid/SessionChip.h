#pragma once

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace velmora {

class WorkspaceLibrary;

/// The close button of the session chip: a cross symbol and "Close <name>".
class SessionCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SessionCloseButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The capsule of the open workspace in the workspace bar: during a timed
/// session the time left (redrawn every 30 seconds while the chip is on
/// screen), and always a button that closes the workspace.
class SessionChip : public QWidget {
    Q_OBJECT
public:
    explicit SessionChip(WorkspaceLibrary& workspaces, QWidget* parent = nullptr);

    /// Builds the texts for the open workspace and the clock now.
    void refresh();
    /// The time left as shown; empty for an untimed workspace.
    QString remainingText() const;
    QString closeText() const;
    SessionCloseButton& closeButton() const { return *close_; }
    /// The 30-second redraw; it runs only while the chip is shown.
    const QTimer& timer() const { return timer_; }

    static constexpr int kRefreshMs = 30000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WorkspaceLibrary& workspaces_;
    QLabel* timerSymbol_;
    QLabel* remaining_;
    SessionCloseButton* close_;
    QTimer timer_;
};

} // namespace velmora
