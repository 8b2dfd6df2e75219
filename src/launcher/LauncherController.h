#pragma once

#include "core/base/Shared.h"
#include "core/grid/GridMotion.h"
#include "launcher/panel/PanelAnimations.h"
#include "platform/InputTap.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;
class QTimer;

namespace velmora {

class LauncherState;
class PointerMotion;
class WheelPhases;

/// The launcher panel and its showing and hiding. One frameless top-level
/// window that stays on top on every virtual desktop: full screen on the
/// screen under the pointer (over panels and docks when `coverMenuBar`) or
/// a compact window centred there. It is built by the first `show()` and
/// kept; showing resets the state and shows it again, never rebuilding its
/// views. While shown, its key and wheel events go to the state first.
/// Main thread only.
class LauncherController : public QObject {
    Q_OBJECT
public:
    static LauncherController& shared();
    ~LauncherController() override;

    /// The launcher's one view state.
    LauncherState& state() { return *state_; }

    /// True from `show()` until the hide fade has finished.
    bool isShown() const { return shown_; }
    /// True while the hide fade runs.
    bool hiding() const { return hiding_; }
    /// The panel window; null before the first `prepare()` or `show()` and
    /// after `rebuild()`.
    QWidget* panel() const { return panel_; }
    /// True while this showing still means to ask for the keyboard: until
    /// the display or Qt has reported the panel focused.
    bool askingForFocus() const { return activatePending_; }

    /// Opens the launcher on the pointer's screen, or brings it to front
    /// when it is already shown (also while it fades out). It shows the
    /// model as it is: the ways into the launcher ask the navigation
    /// (`Navigation::showLauncher`), which takes the board of the screen first.
    void show();
    /// Makes the panel now, while the launcher is hidden and has none (a
    /// start in the background), places it and makes its window: the first
    /// showing then finds them made, as every later one does. Building
    /// them (the widgets, the fonts they load, the window) held the first
    /// showing after a start back by twenty milliseconds. Nothing is shown.
    void prepare();
    /// Closes the launcher with its fade; nothing when hidden or hiding.
    void hide();
    /// Drops the panel so that the next opening builds it from the current
    /// settings; reopens at once when the launcher was shown.
    void rebuild();
    /// Re-reads the hot-corner and pinch settings.
    void updateTriggers();

    /// Acts on what a view state reports: launches the app it activated,
    /// hides the launcher, opens the windows and workspaces asked for,
    /// copies a result. The controller's own state is attached from the
    /// start; a grid drawn on a state of its own (tests, offscreen views)
    /// attaches that one to act the same.
    void attach(LauncherState& state);

    /// Builds the panel's content: the grid's root view once it exists, a
    /// plain placeholder until then. Called once per panel.
    using ContentFactory = std::function<QWidget*(LauncherState& state, QWidget* parent)>;
    static void setContentFactory(ContentFactory factory);

    /// Replaces the fade driver (tests).
    void setAnimations(std::shared_ptr<PanelAnimations> animations);

    /// The panel's frame for a screen, in the screens' bottom-left
    /// coordinates: the whole frame or the visible frame, or in compact mode
    /// at most 980 x 700 (80 points smaller than the base) centred on it.
    static QRectF panelFrame(const QRectF& frame, const QRectF& visibleFrame, bool coverMenuBar,
                             bool compact);
    /// Where the open ripple starts for a pointer at `pointer` over a panel
    /// at `frame` (both bottom-left coordinates), in unit coordinates.
    static GridMotion::Point rippleOrigin(const QRectF& frame, const QPointF& pointer);
    /// True when `key` belongs to `focus`, a text field that edits a name
    /// (marked with the property "editsName"), rather than to the launcher's
    /// keys: all but Escape and Ctrl shortcuts.
    static bool keyGoesToField(const QKeyEvent& key, const QWidget* focus);
    /// The widget that takes a key the launcher did not use: `focus` when it
    /// edits text, else the panel's search field (marked with the property
    /// "takesTyping"), so that typing searches whatever had the focus
    /// before (a closed folder, a menu, a clicked tile). Null when neither
    /// is there.
    static QWidget* typingTarget(const QWidget* panel, QWidget* focus);

    /// The panel lost the focus: unless kept open, a check 0.05 s later
    /// hides the launcher when the focus went to another program.
    void panelLostFocus();
    /// The pending auto-hide check (single-shot 50 ms).
    QTimer& autoHideTimer() const { return *autoHide_; }
    /// The last frame given to the panel, in bottom-left coordinates.
    QRectF lastFrame() const { return lastFrame_; }

    // ----- Open triggers (LauncherTriggers.cpp) ------------------------------

    /// The hot-corner dwell: single-shot 0.18 s, running while the pointer
    /// rests in the corner before the launcher toggles.
    QTimer& cornerTimer() const { return *cornerTimer_; }
    /// True while the pointer service reports motion to the hot corner.
    bool cornerWatching() const { return cornerToken_ != 0; }
    /// True while a pinch tap runs.
    bool pinchWatching() const { return inputTap_ != nullptr; }
    double pinchSum() const { return pinchSum_; }
    /// Clears the pinch sum 0.35 s after the last magnify event.
    QTimer& pinchReset() const { return *pinchReset_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Shared<LauncherController>;
    LauncherController();
    QWidget* makePanel(bool translucent);
    /// Where a showing now places the panel: on the pointer's screen, in
    /// the look the settings ask for.
    static QRectF frameNow();
    void placePanel(QWidget* panel, const QRectF& frame);
    void installMonitors();
    void removeMonitors();
    void autoHideCheck();
    void activatePanel();
    bool keepActivation();
    void watchPanelFocus();
    void checkCorner(const QPointF& location);
    void handleInput(const InputTap::Event& event);
    void removeTriggers();

    LauncherState* state_;
    QPointer<QWidget> panel_;
    bool shown_ = false;
    bool hiding_ = false;
    bool monitoring_ = false;
    /// The panel was shown and still has to be given the focus once it is
    /// on screen.
    bool activatePending_ = false;
    /// The panel is being made active by `keepActivation`, not by the focus.
    bool keepingActivation_ = false;
    /// This showing began while Qt still counted the panel focused from the
    /// last one, and `keepActivation` kept it active.
    bool keptActive_ = false;
    /// The display (or Qt, where the display does not report it) gave the
    /// panel the focus at this showing.
    bool focusCame_ = false;
    /// The panel window whose focus the desktop reports to us; 0 for none.
    quintptr focusWatched_ = 0;
    /// Counts panels and openings: a fade's completion acts only when the
    /// panel and opening it began with are still the current ones.
    quint64 generation_ = 0;
    /// True from the making of the panel until its first showing, which
    /// places it on every desktop.
    bool fresh_ = false;
    /// The pages of files that only the start used were let go (at the
    /// first hide).
    bool startPagesReturned_ = false;
    QRectF lastFrame_;
    QTimer* autoHide_;
    WheelPhases* wheel_;
    std::shared_ptr<PanelAnimations> animations_;

    std::shared_ptr<PointerMotion> cornerSource_;
    int cornerToken_ = 0;
    QTimer* cornerTimer_;
    bool cornerArmed_ = true;
    std::shared_ptr<InputTap> inputTap_;
    double pinchSum_ = 0;
    QTimer* pinchReset_;
};

} // namespace velmora
