#pragma once

#include "app/SettingsTab.h"
#include "app/WindowRequest.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

class AppModel;
class Settings;

/// The way to what is shown: the launcher and the app's own windows, and
/// whether the app opens at login. Every opener forwards to the installed
/// `Surfaces`, with what is asked for as an argument; the launcher's openers
/// first prepare it from the model. Made and owned by the model
/// (`AppModel::navigation()`); reached as `Navigation::shared()`, the
/// installed model's. Main thread only.
class Navigation : public QObject {
    Q_OBJECT
public:
    /// The navigation of `model`, which owns it and outlives it, with the
    /// model's settings.
    Navigation(AppModel& model, Settings& settings);

    /// The navigation of the installed model (`AppModel::shared()`); throws
    /// std::logic_error when no model is installed.
    static Navigation& shared();
    /// The navigation of `model`, for a caller handed the model.
    static Navigation& of(AppModel& model);

    /// True while the launcher is on screen.
    bool launcherShown() const;
    /// Opens the launcher, or brings it forward when it is shown. Every way
    /// into the launcher comes here (or to `searchLauncher`, `showFolder`):
    /// before it opens, the board of the display under the pointer is taken
    /// (with per-display boards) and the badges are refreshed.
    void showLauncher();
    void hideLauncher();
    /// Hides the launcher when it is shown, else shows it.
    void toggleLauncher();
    /// Opens the launcher with `query` typed into its search field.
    void searchLauncher(const QString& query);
    /// Opens the launcher and in it the folder `folder` when the board has
    /// it; the launcher alone for none or a folder not on the board.
    void showFolder(const std::optional<QUuid>& folder);
    /// Shows the launcher with the search text "? " and the question, and
    /// plans the question when it is not empty.
    void openAsk(const QString& question);
    /// Hides the launcher and shows the time machine.
    void openTimeMachine();
    /// Hides the launcher and shows the settings window; a tab asked for is
    /// shown also when the window is already open.
    void openSettings(std::optional<SettingsTab> tab = std::nullopt);
    /// Shows the welcome tour; leaves the launcher as it is.
    void openWelcome();
    /// Hides the launcher and shows the Workspaces window, selecting
    /// `select` (also when the window is already open).
    void openWorkspaces(const std::optional<QUuid>& select);
    /// Shows the uninstall window for an installed app, replacing one left
    /// open for another app; does nothing for an app that is not installed.
    void openUninstall(const QString& bundleID);
    /// Told by the window manager when one of the app's windows closed.
    void windowClosed(WindowID id);
    /// Whether the app is opened at login; the state lives with the desktop.
    bool launchAtLogin() const;
    /// Switches opening at login; a failure shows a toast.
    void setLaunchAtLogin(bool on);

private:
    /// Before the launcher opens (nothing while it shows): the board of the
    /// display under the pointer while per-display boards are on, and the
    /// running apps and their badges as they are now.
    void prepareLauncher();

    AppModel& model_;
    Settings& settings_;
};

} // namespace velmora
