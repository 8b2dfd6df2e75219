// The way to what is shown: the openers of the launcher and of the app's own
// windows, and the login item. What is shown goes through the installed
// surfaces.

#include "app/Navigation.h"

#include "app/AppCatalog.h"
#include "app/AskPlanner.h"
#include "app/Grid.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "core/base/Localized.h"
#include "platform/LoginItem.h"
#include "platform/Platform.h"
#include "platform/ScreenUtil.h"
#include "platform/Screens.h"

namespace velmora {

Navigation::Navigation(AppModel& model, Settings& settings) : model_(model), settings_(settings) {}

bool Navigation::launcherShown() const {
    return Surfaces::installed().launcherShown();
}

void Navigation::prepareLauncher() {
    // A launcher already on screen keeps its board; switching layouts now would change it under
    // the user's hands.
    if (launcherShown())
        return;
    // The layout is chosen by the name of the screen under the mouse, and before the launcher is
    // shown so that it opens with the right board. When no screen is found, the current board
    // stays.
    if (settings_.prefs().perDisplayLayouts)
        if (const std::optional<Screens::Screen> screen = ScreenUtil::screenWithMouse())
            Grid::of(model_).useLayout(screen->name);
    AppCatalog::of(model_).refreshBadges();
}

void Navigation::showLauncher() {
    prepareLauncher();
    Surfaces::installed().showLauncher();
}

void Navigation::hideLauncher() {
    Surfaces::installed().hideLauncher();
}

void Navigation::toggleLauncher() {
    if (launcherShown())
        hideLauncher();
    else
        showLauncher();
}

// Works with the launcher open too: the preparation then does nothing and only the query is handed
// over.
void Navigation::searchLauncher(const QString& query) {
    prepareLauncher();
    Surfaces::installed().searchLauncher(query);
}

void Navigation::showFolder(const std::optional<QUuid>& folder) {
    showLauncher();
    // The board is the one shown now, which may be another display's.
    if (folder && launcherShown() && Grid::of(model_).board().folder(*folder))
        Surfaces::installed().openFolder(*folder);
}

void Navigation::openAsk(const QString& question) {
    // Showing a hidden launcher clears the Ask state; the question comes after.
    searchLauncher(QStringLiteral("? ") + question);
    // For the question "cats" the search field gets "? cats" and the planner "cats". An empty
    // question leaves just "? " for the user to type after, and nothing is submitted.
    if (!question.isEmpty())
        AskPlanner::installed().submit(question);
}

void Navigation::openTimeMachine() {
    hideLauncher();
    Surfaces::installed().showWindow(WindowRequest::timeMachine());
}

void Navigation::openSettings(std::optional<SettingsTab> tab) {
    hideLauncher();
    Surfaces::installed().showWindow(WindowRequest::settings(tab));
}

void Navigation::openWelcome() {
    Surfaces::installed().showWindow(WindowRequest::welcome());
}

void Navigation::openWorkspaces(const std::optional<QUuid>& select) {
    hideLauncher();
    Surfaces::installed().showWindow(WindowRequest::workspaces(select));
}

void Navigation::openUninstall(const QString& bundleID) {
    const auto it = AppCatalog::of(model_).apps().constFind(bundleID);
    // An unknown app ends the call before the launcher is hidden or an open uninstall window is
    // closed.
    if (it == AppCatalog::of(model_).apps().constEnd())
        return;
    // The name is copied out first, so nothing below depends on the iterator into the catalog.
    const QString name = it->name;
    hideLauncher();
    // A window left open for another app is replaced, not brought forward.
    Surfaces::installed().closeWindow(WindowID::uninstall);
    Surfaces::installed().showWindow(WindowRequest::uninstall(bundleID, name));
}

// Closing the welcome window is what marks it as seen, and only the first time writes the
// settings. The other preferences are carried over by changing a copy.
void Navigation::windowClosed(WindowID id) {
    if (id != WindowID::welcome || settings_.prefs().hasSeenWelcome)
        return;
    Prefs seen = settings_.prefs();
    seen.hasSeenWelcome = true;
    settings_.set(seen);
}

// Where the platform offers no login item, this reads as off.
bool Navigation::launchAtLogin() const {
    const auto item = Platform::find<LoginItem>();
    return item && item->enabled();
}

void Navigation::setLaunchAtLogin(bool on) {
    const auto item = Platform::find<LoginItem>();
    // setEnabled() gives an error text or none. A platform without login items is turned into such
    // a text, so both failures reach the user through the same toast, and success stays silent.
    const std::optional<QString> error =
        item ? item->setEnabled(on)
             : std::optional<QString>(Localized::text(QStringLiteral("Login items are not "
                                                                     "available here.")));
    if (error)
        Surfaces::installed().showToast(
            Localized::text(QStringLiteral("Couldn't change login item: ")) + *error,
            QStringLiteral("exclamationmark.triangle"), 3.0);
}

} // namespace velmora
