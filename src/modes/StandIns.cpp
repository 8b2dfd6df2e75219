#include "modes/StandIns.h"

#include "app/Settings.h"
#include "core/base/EscapedText.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"

#include <QTimer>

#include <cstdio>
#include <memory>

namespace velmora::Modes {

void HeadlessSurfaces::showLauncher() {
    if (shown_)
        return;
    // What a showing does besides the window (the model took the screen's
    // board and fresh badges before it asked): the launcher's state from
    // the start.
    const Prefs prefs = Settings::shared().prefs();
    LauncherState& state = LauncherController::shared().state();
    state.reset();
    state.setCompact(prefs.mode == Prefs::Mode::compact);
    shown_ = true;
    state.setPresented(true);
}

void HeadlessSurfaces::hideLauncher() {
    if (!shown_)
        return;
    shown_ = false;
    LauncherState& state = LauncherController::shared().state();
    state.setPresented(false);
    state.setOpenFolder(std::nullopt);
}

void HeadlessSurfaces::searchLauncher(const QString& query) {
    // Showing resets the launcher state, so it comes first.
    showLauncher();
    LauncherController::shared().state().setQuery(query);
}

void HeadlessSurfaces::showWindow(const WindowRequest&) {}

void PrintedToasts::show(const QString& text, const QString&, double) {
    std::fputs(("[toast] " + Text::escapedControls(text) + QLatin1Char('\n')).toUtf8().constData(),
               stdout);
    std::fflush(stdout);
}

void HeadlessVoiceHUD::show() {
    hideTimer().stop();
}

void UnrecordedDesk::snapshot(DeskSnapshot::Reason) {}

void UnscheduledIndex::update() {}

void installStandIns(Windows windows) {
    Shared<DeskRecorder>::install(std::make_shared<UnrecordedDesk>());
    Shared<SpotlightIndex>::install(std::make_shared<UnscheduledIndex>());
    if (windows == Windows::shown)
        return;
    Shared<Toast::Presenter>::install(std::make_shared<PrintedToasts>());
    Shared<VoiceHUD>::install(std::make_shared<HeadlessVoiceHUD>());
}

} // namespace velmora::Modes
