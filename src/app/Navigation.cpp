// The way to what is shown: the openers of the launcher and of the app's own
// windows, and the login item. What is shown goes through the installed
// surfaces.

#include "app/Navigation.h"

#include "app/AppModel.h"
#include "app/AskPlanner.h"
#include "app/Surfaces.h"
#include "core/base/Localized.h"
#include "platform/LoginItem.h"
#include "platform/Platform.h"
#include "platform/ScreenUtil.h"
#include "platform/Screens.h"

namespace velmora {

Navigation::Navigation(AppModel& model) : model_(model) {}

Navigation& Navigation::shared() {
    return AppModel::shared().navigation();
}

bool Navigation::launcherShown() const {
    return Surfaces::installed().launcherShown();
}

void Navigation::prepareLauncher() {
    if (launcherShown())
        return;
    if (model_.prefs().perDisplayLayouts)
        if (const std::optional<Screens::Screen> screen = ScreenUtil::screenWithMouse())
            model_.grid().useLayout(screen->name);
    model_.catalog().refreshBadges();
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

void Navigation::searchLauncher(const QString& query) {
    prepareLauncher();
    Surfaces::installed().searchLauncher(query);
}

void Navigation::showFolder(const std::optional<QUuid>& folder) {
    showLauncher();
    // The board is the one shown now, which may be another display's.
    if (folder && launcherShown() && model_.grid().board().folder(*folder))
        Surfaces::installed().openFolder(*folder);
}

void Navigation::openAsk(const QString& question) {
    // Showing a hidden launcher clears the Ask state; the question comes after.
    searchLauncher(QStringLiteral("? ") + question);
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
    const auto it = model_.catalog().apps().constFind(bundleID);
    if (it == model_.catalog().apps().constEnd())
        return;
    const QString name = it->name;
    hideLauncher();
    // A window left open for another app is replaced, not brought forward.
    Surfaces::installed().closeWindow(WindowID::uninstall);
    Surfaces::installed().showWindow(WindowRequest::uninstall(bundleID, name));
}

void Navigation::windowClosed(WindowID id) {
    if (id != WindowID::welcome || model_.prefs().hasSeenWelcome)
        return;
    Prefs seen = model_.prefs();
    seen.hasSeenWelcome = true;
    model_.setPrefs(seen);
}

bool Navigation::launchAtLogin() const {
    const auto item = Platform::find<LoginItem>();
    return item && item->enabled();
}

void Navigation::setLaunchAtLogin(bool on) {
    const auto item = Platform::find<LoginItem>();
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
