#pragma once

#include <QWidget>

#include <functional>

namespace velmora {

class MiniLauncherView;
class VisualEffect;

/// The popup that holds a mini launcher near the tray icon: frameless,
/// closed by a click elsewhere, over a blurred (or dimmed) backdrop.
class MiniLauncherWindow : public QWidget {
    Q_OBJECT
public:
    explicit MiniLauncherWindow(std::function<void()> close);
    MiniLauncherView* view() const { return view_; }
    /// Captures the backdrop under the window at `topLeft`, then shows it.
    void open(const QPoint& topLeft);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VisualEffect* backdrop_;
    MiniLauncherView* view_;
};

} // namespace velmora
