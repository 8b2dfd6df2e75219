// The app model's openers of the app's own windows, the login item and the
// demo data of the screenshot mode.

#include "app/AppModel.h"

#include "core/base/Clock.h"
#include "core/base/Localized.h"
#include "launcher/LauncherController.h"
#include "platform/LoginItem.h"
#include "platform/Platform.h"
#include "settings/SettingsView.h"
#include "smart/TimeMachineView.h"
#include "system/WindowManager.h"
#include "ui/PlaceholderView.h"
#include "ui/Toast.h"
#include "workspaces/WorkspacesView.h"

namespace velmora {

// Opens the app's own windows through WindowManager, switches the login item and fills the model
// with demo data. The settings and workspaces openers leave a request in a static member of their
// view before the window is shown, and tell a view that was already open to take it. Closing the
// welcome window is what marks it as seen. The demo data is set with persistence already turned
// off.
void AppModel::openTimeMachine() {
    LauncherController::shared().hide();
    WindowManager::show(WindowManager::ID::timeMachine,
                        Localized::text(QStringLiteral("Time machine")), true, false,
                        [] { return new TimeMachineView; });
}

void AppModel::openSettings(std::optional<SettingsTab> tab) {
    LauncherController::shared().hide();
    // Without a tab the static request is left as it is; this call then asks for no particular
    // tab.
    if (tab)
        SettingsView::requestedTab = tab;
    // Asked before show(), because afterwards the window is open in both cases and a new view
    // could not be told from an old one.
    const bool wasOpen = WindowManager::isOpen(WindowManager::ID::settings);
    WindowManager::show(WindowManager::ID::settings,
                        Localized::text(QStringLiteral("velmora Settings")), false, false,
                        [] { return new SettingsView; });
    // A window already open shows the tab asked for now, rather than keeping
    // the request for a later window.
    if (wasOpen)
        if (auto* view =
                qobject_cast<SettingsView*>(WindowManager::content(WindowManager::ID::settings)))
            view->takeRequest();
}

void AppModel::openWelcome() {
    WindowManager::show(WindowManager::ID::welcome,
                        Localized::text(QStringLiteral("Welcome to velmora")), false, true, [] {
                            return new PlaceholderView(
                                QStringLiteral("square.grid.3x3.fill"),
                                Localized::text(QStringLiteral("Welcome to velmora")),
                                Localized::text(QStringLiteral(
                                    "Open the launcher with its hot key or from the menu-bar "
                                    "item. The guided tour is not available in this version "
                                    "yet.")),
                                {640, 580}, false);
                        });
}

void AppModel::openWorkspaces(const std::optional<QUuid>& select) {
    LauncherController::shared().hide();
    // Assigned even when `select` is empty, so that a request left by an earlier call does not
    // choose a workspace now.
    WorkspacesView::requestedSelection = select;
    const bool wasOpen = WindowManager::isOpen(WindowManager::ID::workspaces);
    WindowManager::show(WindowManager::ID::workspaces,
                        Localized::text(QStringLiteral("Workspaces")), true, false,
                        [] { return new WorkspacesView; });
    // A window already open selects the workspace asked for now; with none
    // asked for it keeps its selection.
    if (wasOpen)
        if (auto* view = qobject_cast<WorkspacesView*>(
                WindowManager::content(WindowManager::ID::workspaces)))
            view->takeRequest();
}

void AppModel::openUninstall(const QString& bundleID) {
    // Looked up before anything is hidden or closed: an unknown bundle ID leaves the screen as it
    // was.
    const auto it = apps_.constFind(bundleID);
    if (it == apps_.constEnd())
        return;
    // A copy, since the content function below captures the name by value and so does not depend
    // on the iterator into apps_.
    const QString name = it->name;
    LauncherController::shared().hide();
    // A window left open for another app is replaced, not brought forward.
    WindowManager::close(WindowManager::ID::uninstall);
    WindowManager::show(WindowManager::ID::uninstall,
                        Localized::text(QStringLiteral("Uninstall ")) + name, false, false, [name] {
                            return new PlaceholderView(
                                QStringLiteral("trash"), name,
                                Localized::text(QStringLiteral(
                                    "Uninstalling apps is not available in this version yet.")),
                                {560, 480}, false);
                        });
}

void AppModel::windowClosed(WindowManager::ID id) {
    // Once the flag is set, closing the welcome window again writes no preferences.
    if (id != WindowManager::ID::welcome || prefs_.hasSeenWelcome)
        return;
    Prefs seen = prefs_;
    seen.hasSeenWelcome = true;
    setPrefs(seen);
}

bool AppModel::launchAtLogin() const {
    // find() may yield nothing where the platform has no login items; that reads as "off" here and
    // becomes an error text in setLaunchAtLogin.
    const auto item = Platform::find<LoginItem>();
    return item && item->enabled();
}

void AppModel::setLaunchAtLogin(bool on) {
    const auto item = Platform::find<LoginItem>();
    // The optional holds the failure: empty means the change went through, a text says why it did
    // not. A missing login item is turned into such a text, so both cases share the toast below.
    const std::optional<QString> error =
        item ? item->setEnabled(on)
             : std::optional<QString>(Localized::text(QStringLiteral("Login items are not "
                                                                     "available here.")));
    if (error)
        Toast::show(Localized::text(QStringLiteral("Couldn't change login item: ")) + *error,
                    QStringLiteral("exclamationmark.triangle"), 3.0);
}

void AppModel::loadDemo(const QList<InstalledApp>& apps, const Board& board,
                        const QList<Workspace>& workspaces,
                        const std::optional<GridFilter>& focusFilter,
                        const std::optional<QUuid>& active,
                        const std::optional<WorkspaceSession>& session) {
    // Comes before the setters so that they already run without persistence and the demo data does
    // not replace the user's saved state. Nothing in this method turns it on again.
    persist_ = false;
    QHash<QString, InstalledApp> byID;
    // With a repeated bundle ID the first record wins, as in AppScan::run.
    for (const InstalledApp& app : apps)
        if (!byID.contains(app.bundleID))
            byID.insert(app.bundleID, app);
    // What is referred to is set first: the board names apps by bundle ID, and the active
    // workspace is named by its ID in `workspaces`.
    setApps(byID);
    setBoard(board);
    setWorkspaces(workspaces);
    setFocusFilter(focusFilter);
    setActiveWorkspace(active);
    setSession(session);
}

void AppModel::loadDemoUsage(const QStringList& ids) {
    UsageStore usage;
    const QDateTime now = Clock::current().now();
    // Uses are placed ten minutes apart, going back in time: the first ID is used now, the second
    // 600 seconds ago, the third 1200. The list therefore reads from most to least recent.
    for (qsizetype i = 0; i < ids.size(); ++i)
        usage.record(ids[i], now.addSecs(-600 * qint64(i)));
    setUsage(usage);
}

} // namespace velmora
