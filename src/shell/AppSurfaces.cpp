#include "shell/AppSurfaces.h"

#include "app/AppModel.h"
#include "core/base/Localized.h"
#include "core/base/Shared.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/MiniLauncherWindow.h"
#include "launcher/panel/LauncherRoot.h"
#include "launcher/search/FileIcon.h"
#include "onboarding/WelcomeView.h"
#include "settings/SettingsView.h"
#include "shell/StatusMenu.h"
#include "shell/WindowManager.h"
#include "smart/ShakeTrigger.h"
#include "system/ControllerInput.h"
#include "timemachine/TimeMachineView.h"
#include "ui/Toast.h"
#include "uninstall/UninstallView.h"
#include "voice/VoiceHUD.h"
#include "workspacesview/WorkspacesView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace velmora {

namespace {

/// The app's windows a message may be shown over.
constexpr WindowManager::ID kWindows[] = {
    WindowManager::ID::welcome, WindowManager::ID::settings, WindowManager::ID::workspaces,
    WindowManager::ID::uninstall, WindowManager::ID::timeMachine};
/// A message that was not asked for stays long enough to be read.
constexpr double kToldSeconds = 5.0;

} // namespace

void AppSurfaces::showGridInLauncher() {
    LauncherController::setContentFactory([](LauncherState& state, QWidget* parent) -> QWidget* {
        return new LauncherRoot(AppModel::shared(), state, parent);
    });
}

void AppSurfaces::prepareLauncher() {
    LauncherController& launcher = LauncherController::shared();
    QTimer::singleShot(0, &launcher, [&launcher] { launcher.prepare(); });
}

// ----- The launcher ------------------------------------------------------------------

bool AppSurfaces::launcherShown() const {
    return LauncherController::shared().isShown();
}

void AppSurfaces::endWorkers() {
    Shared<IconCache>::install(nullptr);
    FileIcon::endShared();
}

void AppSurfaces::endViews() {
    // Made on first use (a press of the voice shortcut), it would otherwise
    // delete its panel after the application object, which crashes.
    Shared<VoiceHUD>::install(nullptr);
}

void AppSurfaces::showLauncher() {
    LauncherController::shared().show();
}

void AppSurfaces::hideLauncher() {
    LauncherController::shared().hide();
}

void AppSurfaces::searchLauncher(const QString& query) {
    // Showing resets the launcher state, so it comes first.
    LauncherController::shared().show();
    LauncherController::shared().state().setQuery(query);
}

void AppSurfaces::keepLauncherOpen(bool keep) {
    LauncherController::shared().state().setKeepOpen(keep);
}

void AppSurfaces::openFolder(const QUuid& folder) {
    LauncherController::shared().state().setOpenFolder(folder);
}

void AppSurfaces::showFirstPage() {
    LauncherController::shared().state().setPage(0);
}

void AppSurfaces::stepInLauncher(LauncherStep step) {
    LauncherState& state = LauncherController::shared().state();
    switch (step) {
    case LauncherStep::activate: {
        const std::vector<Tile> items = state.currentItems();
        const int i = state.highlight().value_or(0);
        if (i >= 0 && size_t(i) < items.size())
            state.activate(items[size_t(i)]);
        break;
    }
    case LauncherStep::back:
        state.back();
        break;
    case LauncherStep::up:
        state.step(-state.columns());
        break;
    case LauncherStep::down:
        state.step(state.columns());
        break;
    case LauncherStep::left:
        state.step(-1);
        break;
    case LauncherStep::right:
        state.step(1);
        break;
    }
}

void AppSurfaces::updateLauncherTriggers() {
    LauncherController::shared().updateTriggers();
}

void AppSurfaces::updateShakeTrigger() {
    ShakeTrigger::shared().update();
}

void AppSurfaces::updateControllerInput() {
    ControllerInput::shared().update();
}

// ----- The voice panel ---------------------------------------------------------------

void AppSurfaces::showVoicePanel() {
    VoiceHUD::shared().show();
}

void AppSurfaces::hideVoicePanel(double seconds) {
    VoiceHUD::shared().hide(seconds);
}

// ----- App icons ---------------------------------------------------------------------

void AppSurfaces::warmIcons() {
    IconCache::shared().warm();
}

void AppSurfaces::reloadIcons() {
    IconCache::shared().clear();
}

// ----- Windows -----------------------------------------------------------------------

namespace {

/// Shows the window of `id` built by `build` (only when it is not open yet)
/// and, when it was open already, lets its view of type `View` take the
/// request now.
template <typename View, typename Build, typename Take>
void showTaking(WindowManager::ID id, const QString& title, bool resizable, Build build,
                Take take) {
    const bool wasOpen = WindowManager::isOpen(id);
    WindowManager::show(id, title, resizable, false, build);
    if (wasOpen)
        if (auto* view = qobject_cast<View*>(WindowManager::content(id)))
            take(*view);
}

} // namespace

void AppSurfaces::showWindow(const WindowRequest& request) {
    using ID = WindowManager::ID;
    if (const auto* settings = request.as<WindowRequest::Settings>()) {
        // A window already open shows the tab asked for.
        const std::optional<SettingsTab> tab = settings->tab;
        showTaking<SettingsView>(
            ID::settings, localized("velmora Settings"), false,
            [tab] { return new SettingsView(tab); },
            [tab](SettingsView& view) { view.request(tab); });
    } else if (const auto* workspaces = request.as<WindowRequest::Workspaces>()) {
        // A window already open selects the workspace asked for; with none
        // asked for it keeps its selection.
        const std::optional<QUuid> select = workspaces->select;
        showTaking<WorkspacesView>(
            ID::workspaces, localized("Workspaces"), true,
            [select] { return new WorkspacesView(select); },
            [select](WorkspacesView& view) { view.request(select); });
    } else if (request.as<WindowRequest::TimeMachine>()) {
        WindowManager::show(ID::timeMachine, localized("Time machine"), true, false,
                            [] { return new TimeMachineView; });
    } else if (request.as<WindowRequest::Welcome>()) {
        WindowManager::show(ID::welcome, localized("Welcome to velmora"), false, true,
                            [] { return new WelcomeView(0); });
        // The tour comes first: above the launcher, with the keyboard.
        if (QWidget* window = WindowManager::window(ID::welcome)) {
            window->raise();
            window->activateWindow();
        }
    } else if (const auto* uninstall = request.as<WindowRequest::Uninstall>()) {
        AppModel& model = AppModel::shared();
        const auto app = model.apps().constFind(uninstall->bundleID);
        if (app == model.apps().constEnd())
            return;
        const InstalledApp chosen = *app;
        // The window may outlive the model at the end.
        const auto rescan = [model = QPointer<AppModel>(&model)] {
            if (model)
                model->rescan();
        };
        WindowManager::show(ID::uninstall,
                            Localized::format(QStringLiteral("Uninstall %@"), {uninstall->name}),
                            false, false, [&model, chosen, rescan] {
                                return new UninstallView(AppCatalog::of(model),
                                                         Navigation::of(model), rescan, chosen);
                            });
    }
}

void AppSurfaces::closeWindow(WindowManager::ID id) {
    WindowManager::close(id);
}

void AppSurfaces::updateTrayIcon() {
    StatusMenu::shared().install();
}

void AppSurfaces::toggleMiniLauncher(const QRect& trayIcon) {
    if (miniLauncher_ && miniLauncher_->isVisible()) {
        miniLauncher_->close();
        return;
    }
    if (miniLauncher_)
        miniLauncher_->deleteLater();
    // The window closes itself when one of its actions leaves.
    auto own = std::make_shared<QPointer<QWidget>>();
    auto* window = new MiniLauncherWindow([own] {
        if (*own)
            (*own)->close();
    });
    *own = window;
    miniLauncher_ = window;
    // Below the tray icon when the tray tells where it is, else at the top
    // right of the screen under the pointer.
    QRect anchor = trayIcon;
    QScreen* screen = anchor.isValid() ? QGuiApplication::screenAt(anchor.center())
                                       : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
    if (!anchor.isValid())
        anchor = QRect(area.right() - 40, area.top(), 32, 4);
    window->adjustSize();
    QPoint at(anchor.center().x() - window->width() / 2, anchor.bottom() + 4);
    if (at.y() + window->height() > area.bottom())
        at.setY(anchor.top() - 4 - window->height());
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - window->width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - window->height())));
    window->open(at);
}

void AppSurfaces::closeMiniLauncher() {
    if (miniLauncher_)
        miniLauncher_->close();
}

void AppSurfaces::showToast(const QString& text, const QString& symbol, double seconds) {
    Toast::show(text, symbol, seconds);
}

void AppSurfaces::tell(const QString& text, const QString& symbol) {
    using ID = WindowManager::ID;
    const bool shown = launcherShown() || (miniLauncher_ && miniLauncher_->isVisible()) ||
                       std::any_of(std::begin(kWindows), std::end(kWindows),
                                   [](ID id) { return WindowManager::isOpen(id); });
    // A toast shows near the pointer for a few seconds and is easily
    // missed while nothing of the app is on screen: the tray keeps it.
    if (!shown && StatusMenu::shared().showMessage(text))
        return;
    Toast::show(text, symbol, kToldSeconds);
}

} // namespace velmora
