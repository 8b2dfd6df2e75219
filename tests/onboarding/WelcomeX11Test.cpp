// The welcome tour of a first start, on a real X11 display with a window
// manager: the real program in a fresh home, watched through the window
// manager's own view (EWMH).

#include "app/Prefs.h"
#include "platform/local/LocalUserDefaults.h"
#include "support/PrivateBus.h"
#include "support/VelmoraProcess.h"
#include "support/X11Fixture.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kTourTitle = QStringLiteral("Welcome to velmora");
// A link that changes nothing on a board without workspaces; the program
// logs it once its start, --show included, has run.
const QString kReady = QStringLiteral("velmora://focus/ready");

bool waitFor(const std::function<bool()>& condition) {
    // Generous: the sanitizer build on a loaded machine starts slowly.
    return X11Fixture::waitFor(condition, 60000);
}

/// A fresh user of the program on the test display, with a bus of its own.
struct FirstStart {
    VelmoraUser user;

    FirstStart(const X11Fixture& display, const PrivateBus& bus) {
        user.display = display.name();
        user.sessionBus = bus.address();
    }

    /// Starts the program and waits until its start has run.
    std::unique_ptr<VelmoraProcess> start(QStringList arguments) {
        arguments << kReady;
        auto process = std::make_unique<VelmoraProcess>(user, arguments);
        EXPECT_TRUE(process->waitFor("velmora: open " + kReady.toUtf8(), 1, 60000))
            << process->output().toStdString();
        return process;
    }

    /// The stored settings, as the next start reads them: none stored yet
    /// (a quit whose watch ended the process with only the tour's opening
    /// place unwritten) reads as the defaults.
    Prefs stored() const {
        const QString file = user.path(QStringLiteral("home/.config/velmora/defaults.json"));
        return Prefs::load(LocalUserDefaults(file));
    }
};

/// Waits until the tour of `process` is the active window with the keyboard
/// and at the top of the stacking order; gives the tour's window (0 when it
/// did not come).
X11Fixture::Window tourInFront(X11Fixture& display, VelmoraProcess& process) {
    X11Fixture::Window tour = 0;
    const bool front = waitFor([&] {
        tour = display.findWindow(process.pid(), kTourTitle);
        const std::vector<X11Fixture::Window> order = display.stacking();
        return tour != 0 && display.activeWindow() == tour && display.focusWindow() == tour &&
               !order.empty() && order.back() == tour;
    });
    EXPECT_TRUE(front) << "tour " << tour << ", active " << display.activeWindow() << ", focus "
                       << display.focusWindow() << "\n"
                       << process.output().toStdString();
    return front ? tour : 0;
}

} // namespace

TEST(WelcomeX11Test, AtFirstStartTheTourIsTheActiveWindowAboveTheLauncher) {
    VELMORA_START_X11(display);
    VELMORA_START_BUS(bus);
    FirstStart fresh(*display, *bus);
    // Asked to show the launcher as well, the first start still leaves the
    // tour in front: the tour opens the launcher when it is finished.
    const auto app = fresh.start({QStringLiteral("--show")});
    ASSERT_NE(tourInFront(*display, *app), 0u);
    // Nothing of the program's lies above it, the launcher included.
    const std::vector<X11Fixture::Window> order = display->stacking();
    EXPECT_EQ(order.back(), display->findWindow(app->pid(), kTourTitle));
    app->signal(SIGTERM);
    EXPECT_TRUE(app->waitForExit(60000));
}

TEST(WelcomeX11Test, TheCloseButtonMarksTheTourSeenAndQuittingDoesNot) {
    VELMORA_START_X11(display);
    VELMORA_START_BUS(bus);
    FirstStart fresh(*display, *bus);

    // Quitting while the tour is up (a signal, a log-out) is no choice of the
    // user's: the tour comes again at the next start.
    {
        const auto app = fresh.start({});
        ASSERT_NE(tourInFront(*display, *app), 0u);
        app->signal(SIGTERM);
        ASSERT_TRUE(app->waitForExit(60000));
        EXPECT_EQ(app->exitCode(), 0) << app->output().toStdString();
        ASSERT_FALSE(fresh.stored().hasSeenWelcome);
    }

    // The window manager's close button ends the tour for good, and the
    // program keeps running.
    const auto app = fresh.start({});
    const X11Fixture::Window tour = tourInFront(*display, *app);
    ASSERT_NE(tour, 0u);
    display->closeWithManager(tour);
    EXPECT_TRUE(waitFor([&] { return display->findWindow(app->pid(), kTourTitle) == 0; }));
    EXPECT_TRUE(app->running());
    app->signal(SIGTERM);
    ASSERT_TRUE(app->waitForExit(60000));
    EXPECT_EQ(app->exitCode(), 0) << app->output().toStdString();
    EXPECT_TRUE(fresh.stored().hasSeenWelcome);
}
