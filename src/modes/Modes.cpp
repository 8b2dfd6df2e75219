#include "modes/Modes.h"

#include "core/base/Shared.h"
#include "modes/StandIns.h"
#include "modes/selftest/SelfTestRun.h"
#include "modes/selftest/SelfTestWalk.h"
#include "modes/snapshots/Snapshots.h"
#include "platform/local/LocalPlatform.h"
#include "shell/AppSurfaces.h"
#include "ui/Appearance.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace velmora::Modes {

EntryModes entryModes() {
    return {&runSnapshots, &runSelfTest};
}

// Nothing on a screen, the support folder a throw-away one.
int runSnapshots(int argc, char** argv, const EntryMode& mode) {
    // Qt's offscreen platform at one pixel per point, whatever the session.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* scaling : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                                "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI"})
        qunsetenv(scaling);
    // Before any store exists: everything the run writes goes there.
    Snapshots::prepare();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setQuitOnLastWindowClosed(false);
    Snapshots::watchTexts();
    installLocalPlatform();
    installStandIns(Windows::none);
    // The shots draw the views themselves; nothing is put on a screen.
    const SurfacesScope surfaces(std::make_shared<HeadlessSurfaces>());
    return Snapshots::run(mode.snapshotFolder);
}

// Instead of the normal start, and without the model's start unless the
// walk through the windows makes it.
int runSelfTest(int argc, char** argv, const EntryMode& mode) {
    const bool ui = mode.ui;
    // Headless means Qt's offscreen platform, unless the environment names a
    // platform itself. With windows, the platform is chosen as in a normal
    // start.
    const bool noPlatformAsked = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (noPlatformAsked && (!ui || (qEnvironmentVariableIsEmpty("DISPLAY") &&
                                    qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each line reaches a pipe as soon as it is ended.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    Appearance::useAccentForApplication();
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setQuitOnLastWindowClosed(false);
    installLocalPlatform();
    // The walk through the windows starts the model, which writes its
    // support folder and settings: they go to a throw-away folder, made
    // before any store exists and removed at the end.
    if (ui && SelfTestWalk::prepareUiRun().isEmpty()) {
        // Never the user's own folder instead.
        std::fputs("velmora: no throw-away support folder, nothing was run\n", stderr);
        std::exit(1);
    }
    installStandIns(ui ? Windows::shown : Windows::none);
    AppSurfaces::showGridInLauncher();
    const SurfacesScope surfaces(ui ? std::make_shared<AppSurfaces>()
                                    : std::make_shared<HeadlessSurfaces>());
    const Shared<AppModel>::Scope model(SelfTestGroups::newModel());

    SelfTestRun run;
    SelfTestGroups::core(run);
    SelfTestGroups::smart(run);
    if (ui)
        SelfTestGroups::windows(run);
    run.finish();
    if (ui)
        SelfTestWalk::endUiRun();
    std::fflush(stdout);
    std::fflush(stderr);
    // At once: the app's own end (usage, launch log, pending saves) does not
    // run for a test.
    std::_Exit(run.exitStatus());
}

} // namespace velmora::Modes
