// Without an X11 window manager the running apps are the processes this app
// started: everything passes through to that model.

#include "platform/local/DesktopRunningApps.h"

#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

// Puts DesktopRunningApps over a fake model with a null second argument and checks that calls in
// both directions reach the other side unchanged. The list of apps, launch observers, opening,
// known apps and the four actions go through the wrapper, and the test then compares what the fake
// recorded with what was passed in.
TEST(DesktopRunningAppsTest, WithoutADesktopItIsTheStartedProcesses) {
    auto started = std::make_shared<FakeRunningApps>();
    RunningApps::App editor;
    editor.bundleID = QStringLiteral("org.example.Editor");
    editor.pid = 4242;
    started->apps = {editor};
    DesktopRunningApps apps(started, nullptr);

    EXPECT_EQ(apps.running(), started->apps);

    QStringList launched;
    const int token =
        apps.observeLaunches([&](const RunningApps::App& app) { launched.append(app.bundleID); });
    // The launch is raised on the fake, so the observer hears it only if the wrapper registered it
    // there. Once the token is removed, a second launch must leave the list at one entry.
    started->launch(QStringLiteral("org.example.Viewer"));
    EXPECT_EQ(launched, QStringList{QStringLiteral("org.example.Viewer")});
    apps.removeLaunchObserver(token);
    started->launch(QStringLiteral("org.example.Other"));
    EXPECT_EQ(launched.size(), 1);

    apps.openApplication(QStringLiteral("/apps/Editor.app"), true, [](const auto&) {});
    EXPECT_EQ(started->opened, QStringList{QStringLiteral("/apps/Editor.app")});

    const RunningApps::KnownApp known{QStringLiteral("org.example.Editor"),
                                      QStringLiteral("/apps/Editor.app"), QStringLiteral("editor"),
                                      QString()};
    apps.setKnownApps({known});
    EXPECT_EQ(started->known, QList<RunningApps::KnownApp>{known});

    apps.hide(editor);
    apps.unhide(editor);
    apps.activate(editor);
    apps.terminate(editor);
    // The actions are compared as an ordered list, so a dropped, doubled or swapped call fails as
    // well as a wrong one.
    QStringList actions;
    for (const auto& [action, app] : started->actions) {
        actions.append(action);
        EXPECT_EQ(app, editor);
    }
    EXPECT_EQ(actions, (QStringList{QStringLiteral("hide"), QStringLiteral("unhide"),
                                    QStringLiteral("activate"), QStringLiteral("terminate")}));
}
