// A workspace on a real X11 display (Xvfb with openbox): opening starts the
// workspace's app, whose window lands on the saved frame, and closing asks
// the app to quit. The app is an idle child process with a window of its
// own on the display, started when the desk is asked to open its bundle.

#include "app/AppModel.h"
#include "platform/local/DesktopRunningApps.h"
#include "platform/local/LocalWindowSystem.h"
#include "platform/local/X11Desktop.h"
#include "support/WorkspaceFixture.h"
#include "support/X11Fixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;

/// Starts "/apps/Tool" as a process with a window of class "Tool".
class StartingApps : public FakeRunningApps {
public:
    explicit StartingApps(X11Fixture& x) : x_(x) {}
    void openApplication(const QString& bundlePath, bool, OpenDone done) override {
        opened.append(bundlePath);
        App app;
        app.bundleID = QStringLiteral("org.example.Tool");
        app.bundlePath = bundlePath;
        app.pid = x_.startIdleProcess();
        apps.append(app);
        X11Fixture::WindowSpec spec;
        spec.pid = app.pid;
        spec.instance = "tool";
        spec.className = "Tool";
        spec.title = QStringLiteral("Tool");
        window = x_.openWindow(spec);
        if (done)
            done(std::nullopt);
    }
    X11Fixture::Window window = 0;

private:
    X11Fixture& x_;
};

TEST(WorkspaceX11Test, OpeningPlacesTheAppsWindowAndClosingQuitsIt) {
    VELMORA_START_X11(x);
    auto desktop = X11Desktop::open(x->name());
    ASSERT_TRUE(desktop);
    WorkspaceFixture f;
    auto started = std::make_shared<StartingApps>(*x);
    auto apps = std::make_shared<DesktopRunningApps>(started, desktop);
    apps->setKnownApps({{QStringLiteral("org.example.Tool"), QStringLiteral("/apps/Tool"),
                         QStringLiteral("Tool"), QString()}});
    auto windows =
        std::make_shared<LocalWindowSystem>(desktop, [] { return LocalWindowSystem::Mapping{}; });
    PlatformScope<RunningApps> appsScope(apps);
    PlatformScope<WindowSystem> windowsScope(windows);
    f.m.setApps({{QStringLiteral("org.example.Tool"),
                  {QStringLiteral("org.example.Tool"), QStringLiteral("Tool"),
                   QStringLiteral("/apps/Tool")}}});

    Workspace w = WorkspaceFixture::workspace("Tools", {"org.example.Tool"});
    const QRectF saved(420, 260, 500, 340);
    w.windows = {{QStringLiteral("org.example.Tool"),
                  0,
                  {saved.x(), saved.y(), saved.width(), saved.height()},
                  std::nullopt}};
    f.m.setWorkspaces({w});

    f.m.open(w, std::nullopt);
    ASSERT_NE(started->window, 0u);
    ASSERT_EQ(f.m.session()->launched, QStringList({"org.example.Tool"}));
    const auto pid = started->apps.constFirst().pid;
    EXPECT_TRUE(X11Fixture::waitFor([&] {
        const auto list = windows->windows(pid);
        return !list.isEmpty() && windows->frame(list.constFirst()) == saved;
    })) << "the window did not land on the saved frame";

    f.m.closeWorkspace(false, {});
    EXPECT_TRUE(X11Fixture::waitFor([&] { return x->closeRequested(started->window); }));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Tools closed"));
}

} // namespace
} // namespace velmora
