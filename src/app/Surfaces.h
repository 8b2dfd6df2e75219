#pragma once

#include "app/WindowRequest.h"
#include "core/base/Shared.h"

#include <QRect>
#include <QString>
#include <QUuid>

namespace velmora {

/// Everything the model shows, seen from the model: the launcher and the
/// ways into it, the app's own windows, the tray icon and its mini launcher, toasts. The model
/// keeps its operation names (`openSettings`, `hideLauncher`, ...) and forwards each to the
/// installed surfaces; nothing in the model builds or reaches a view itself. The entry installs the
/// app's real windows (`AppSurfaces`); a test installs a recording stand-in with `SurfacesScope`.
/// Main thread only.
class Surfaces {
public:
    virtual ~Surfaces() = default;

    /// The installed surfaces; throws std::logic_error when none is (a
    /// wiring fault).
    static Surfaces& installed() { return Shared<Surfaces>::get(); }

    // ----- The launcher -----------------------------------------------------

    /// True while the launcher is on screen (also while it fades out).
    virtual bool launcherShown() const = 0;
    /// Opens the launcher, or brings it forward when it is shown.
    virtual void showLauncher() = 0;
    /// Closes the launcher; nothing when it is hidden.
    virtual void hideLauncher() = 0;
    /// Opens the launcher with `query` typed into its search field.
    virtual void searchLauncher(const QString& query) = 0;
    /// Keeps the launcher open while it loses the focus (a dialog of the
    /// model is up over it), or lets it close again.
    virtual void keepLauncherOpen(bool keep) = 0;
    /// Opens the folder `folder` in the shown launcher.
    virtual void openFolder(const QUuid& folder) = 0;
    /// The grid changed as a whole (a new Focus filter): the launcher shows
    /// it from its first page.
    virtual void showFirstPage() = 0;
    /// A step a game controller takes in the shown launcher.
    enum class LauncherStep { activate, back, up, down, left, right };
    /// Takes `step` in the shown launcher: `activate` opens the highlighted
    /// item (the first when none is), `back` goes one step back (selection,
    /// folder, search, else it hides), the others move the highlight by a
    /// row or an item.
    virtual void stepInLauncher(LauncherStep step) = 0;
    /// Re-reads the settings of the launcher's open triggers (hot corner,
    /// pinch).
    virtual void updateLauncherTriggers() = 0;
    /// Re-reads the shake-to-open settings: the pointer is watched for a
    /// shake only while they ask for it.
    virtual void updateShakeTrigger() = 0;
    /// Re-reads the game-controller setting: controllers steer the launcher
    /// only while it is on.
    virtual void updateControllerInput() = 0;

    // ----- The voice panel ------------------------------------------------------

    /// Shows the voice commands' panel on the pointer's screen, cancelling a
    /// hide still pending.
    virtual void showVoicePanel() = 0;
    /// Hides the voice panel after `seconds`, replacing a hide still pending.
    virtual void hideVoicePanel(double seconds) = 0;

    // ----- App icons ----------------------------------------------------------

    /// The scanned apps or the icon size changed: the icons not held yet
    /// are decoded ahead of the views.
    virtual void warmIcons() = 0;
    /// A custom picture changed: every icon is decoded again.
    virtual void reloadIcons() = 0;

    // ----- Windows ------------------------------------------------------------

    /// Shows the window the request is for, built for it; a window already
    /// open comes forward and takes the request.
    virtual void showWindow(const WindowRequest& request) = 0;
    /// Closes the window of `id` when it is open.
    virtual void closeWindow(WindowID id) = 0;
    /// Makes the tray icon's presence match the settings.
    virtual void updateTrayIcon() = 0;
    /// Opens the tray's mini launcher next to `anchor` (the tray icon's
    /// frame, or an empty rectangle when the tray does not tell), or closes
    /// it when it is open.
    virtual void toggleMiniLauncher(const QRect& anchor) = 0;
    /// Closes the mini launcher when it is open.
    virtual void closeMiniLauncher() = 0;

    // ----- Messages -------------------------------------------------------------

    /// Shows `text` with the symbol `symbol` as a toast, a short passive
    /// message near the top of the screen under the pointer, for `seconds`;
    /// it replaces the toast shown before.
    virtual void showToast(const QString& text, const QString& symbol, double seconds) = 0;
    /// Tells the user something that went wrong without an action of theirs
    /// (a failed write in the background): a toast while the launcher or a
    /// window of the app shows, else a message of the tray icon, else a
    /// toast. `symbol` names the toast's symbol.
    virtual void tell(const QString& text, const QString& symbol) = 0;
};

/// Installs surfaces for the lifetime of the scope.
using SurfacesScope = Shared<Surfaces>::Scope;

} // namespace velmora
