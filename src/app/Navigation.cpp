// The app model's openers of the launcher and of the app's own windows, and
// the login item. What is shown goes through the installed surfaces.

#include "app/AppModel.h"

#include "app/Surfaces.h"
#include "core/base/Localized.h"
#include "platform/LoginItem.h"
#include "platform/Platform.h"
#include "platform/ScreenUtil.h"
#include "platform/Screens.h"

namespace velmora {

bool AppModel::launcherShown() const {
    return Surfaces::installed().launcherShown();
}

void AppModel::prepareLauncher() {
    if (launcherShown())
        return;
    if (prefs().perDisplayLayouts)
        if (const std::optional<Screens::Screen> screen = ScreenUtil::screenWithMouse())
            useLayout(screen->name);
    refreshBadges();
}

void AppModel::showLauncher() {
    prepareLauncher();
    Surfaces::installed().showLauncher();
}

void AppModel::hideLauncher() {
    Surfaces::installed().hideLauncher();
}

void AppModel::toggleLauncher() {
    if (launcherShown())
        hideLauncher();
    else
        showLauncher();
}

void AppModel::searchLauncher(const QString& query) {
    prepareLauncher();
    Surfaces::installed().searchLauncher(query);
}

void AppModel::showFolder(const std::optional<QUuid>& folder) {
    showLauncher();
    // The board is the one shown now, which may be another display's.
    if (folder && launcherShown() && board_.folder(*folder))
        Surfaces::installed().openFolder(*folder);
}

void AppModel::openTimeMachine() {
    hideLauncher();
    Surfaces::installed().showWindow(WindowRequest::timeMachine());
}

void AppModel::openSettings(std::optional<SettingsTab> tab) {
    hideLauncher();
    Surfaces::installed().showWindow(WindowRequest::settings(tab));
}

void AppModel::openWelcome() {
    Surfaces::installed().showWindow(WindowRequest::welcome());
}

void AppModel::openWorkspaces(const std::optional<QUuid>& select) {
    hideLauncher();
    Surfaces::installed().showWindow(WindowRequest::workspaces(select));
}

void AppModel::openUninstall(const QString& bundleID) {
    const auto it = apps_.constFind(bundleID);
    if (it == apps_.constEnd())
        return;
    const QString name = it->name;
    hideLauncher();
    // A window left open for another app is replaced, not brought forward.
    Surfaces::installed().closeWindow(WindowID::uninstall);
    Surfaces::installed().showWindow(WindowRequest::uninstall(bundleID, name));
}

void AppModel::windowClosed(WindowID id) {
    if (id != WindowID::welcome || prefs().hasSeenWelcome)
        return;
    Prefs seen = prefs();
    seen.hasSeenWelcome = true;
    settings_->set(seen);
}

bool AppModel::launchAtLogin() const {
    const auto item = Platform::find<LoginItem>();
    return item && item->enabled();
}

void AppModel::setLaunchAtLogin(bool on) {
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
