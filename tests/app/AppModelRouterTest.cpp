#include "app/AppModel.h"

#include "core/base/Uuid.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "shell/WindowManager.h"
#include "support/ModelFixture.h"
#include "ui/Toast.h"
#include "workspaces/TriggerCenter.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::ModelFixture;

// The id has hex letters, so its upper-case and lower-case texts differ; the table uses that to
// tell verbs that ignore the case of an id from those that don't.
const QUuid kDeepWork = parseUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")).value();
const QUuid kWeekly = parseUuid(QStringLiteral("0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0")).value();

Workspace workspace(const QUuid& id, const QString& name) {
    Workspace w;
    w.id = id;
    w.name = name;
    w.symbol = QStringLiteral("rectangle.3.group");
    return w;
}

class AppModelRouterTest : public ::testing::Test {
protected:
    // Declared before model, because members are initialized in this order and model is a
    // reference obtained from the fixture.
    ModelFixture f;
    AppModel& model = f.makeModel();

    void SetUp() override {
        // "Deep Work" has a space and capitals, so links to it exercise percent-decoding and
        // case-insensitive lookup.
        model.setWorkspaces({workspace(kDeepWork, QStringLiteral("Deep Work")),
                             workspace(kWeekly, QStringLiteral("Weekly review"))});
    }

    // Must run before each link whose outcome() is compared: googletest makes a new fixture per
    // test, not per table row, and the launcher, windows and toast are shared anyway.
    void reset() {
        LauncherController& launcher = LauncherController::shared();
        if (launcher.isShown())
            launcher.hide();
        launcher.state().setQuery(QString());
        model.setSession(std::nullopt);
        model.setActiveWorkspace(std::nullopt);
        for (const auto id : {WindowManager::ID::settings, WindowManager::ID::timeMachine})
            WindowManager::close(id);
        // Comes after the launcher, session and windows are put back, so a toast raised by those
        // steps is not taken for the link's own.
        ModelFixture::clearToast();
        // The last focus is not cleared, only remembered; outcome() reports a focus when the value
        // has changed since. A row that fires the same focus name as the one fired last would
        // therefore show no focus, so neighbouring focus rows need different names.
        focusBefore = TriggerCenter::shared().lastFocus();
    }
    QString focusBefore;

    // What a link visibly did, in a fixed order.
    QString outcome() const {
        QStringList parts;
        const LauncherController& launcher = LauncherController::shared();
        if (launcher.isShown()) {
            const QString query = LauncherController::shared().state().query();
            parts << (query.isEmpty() ? QStringLiteral("shown")
                                      : QStringLiteral("shown with \"%1\"").arg(query));
        }
        if (const auto& session = model.session()) {
            // Falls back to the id's text when the session's workspace is not in the model's list,
            // so a wrong id shows up in the failure message.
            QString name = session->workspace.toString();
            for (const Workspace& w : model.workspaces())
                if (w.id == session->workspace)
                    name = w.name;
            // A session without an end is an open workspace; with one it is a timed focus. The
            // length is whole minutes from start to end: 3000 seconds give "50 min".
            parts << (session->ends ? QStringLiteral("open %1 for %2 min")
                                          .arg(name)
                                          .arg(session->started.secsTo(*session->ends) / 60)
                                    : QStringLiteral("open %1").arg(name));
        }
        if (TriggerCenter::shared().lastFocus() != focusBefore)
            parts << QStringLiteral("focus \"%1\"").arg(TriggerCenter::shared().lastFocus());
        if (WindowManager::isOpen(WindowManager::ID::settings))
            parts << QStringLiteral("settings window");
        if (WindowManager::isOpen(WindowManager::ID::timeMachine))
            parts << QStringLiteral("time machine");
        if (const QString toast = ModelFixture::lastToast(); !toast.isEmpty()) {
            // The toast's lifetime is read from its pending fade-out timer rather than waited for:
            // an interval of 1800 ms prints as "1.8s" and 3000 ms as "3s", since arg() drops
            // trailing zeros. With no timer it prints "0s".
            const QTimer* fade = Toast::pendingFadeOut();
            parts << QStringLiteral("toast \"%1\" %2s")
                         .arg(toast)
                         .arg(fade ? fade->interval() / 1000.0 : 0.0);
        }
        return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", "));
    }
};

// Verbs are matched by exact case: "Settings" and "TIME-MACHINE" count as unknown, and an unknown
// verb shows the launcher. The scheme is exact too, but there a mismatch does nothing.
TEST_F(AppModelRouterTest, LinksByVerb) {
    const QString deep = uuidText(kDeepWork);
    const std::string kTooLong =
        "toast \"The link is longer than velmora takes (at most 4096 bytes).\" 3s";
    // Verbs read their argument differently. workspace/Team/Alpha looks up the last part, Alpha,
    // and decodes %2520 twice to a space; focus-session/ takes the whole path, Team/Alpha, and
    // decodes once, to %20. Minutes are held to 1 to 600, so 0 and -5 give 1 and 9999 gives 600.
    // Text that is no whole number, or a number too large to read, falls back to 25, and of two
    // minutes values the first counts.
    const struct Row {
        QString link;
        std::string expected;
    } rows[] = {
        // Verbs and the launcher.
        {"velmora:", "shown"},
        {"velmora://", "shown"},
        {"velmora:///Deep%20Work", "shown"},
        {"velmora://open", "shown"},
        {"velmora://show", "shown"},
        {"velmora://toggle", "shown"},
        {"velmora://OPEN", "shown"},
        {"velmora://Settings", "shown"},
        {"velmora://Toggle", "shown"},
        {"velmora://no-such-verb/x?q=1", "shown"},
        {"velmora://settings", "settings window"},
        {"velmora://time-machine", "time machine"},
        {"velmora://TIME-MACHINE", "shown"},
        // Other schemes, and text that is no link, do nothing.
        {"https://example.com/toggle", "nothing"},
        {"mailto:someone@example.com", "nothing"},
        {"file:///home/me/Team.velmora", "nothing"},
        {"VELMORA://toggle", "nothing"},
        {"Velmora://open", "nothing"},
        {"velmora://x y/toggle", "nothing"},
        {"", "nothing"},
        // A link longer than the app takes from outside (4096 bytes of
        // UTF-8) is refused whole and said so; one at the limit is read.
        {"velmora://search?q=" + QString(4096 - 19, QLatin1Char('a')),
         "shown with \"" + std::string(4096 - 19, 'a') + "\""},
        {"velmora://search?q=" + QString(4096 - 18, QLatin1Char('a')), kTooLong},
        {"velmora://ask?q=" + QString(2041, QChar(0xE9)), kTooLong},
        {"velmora://workspace/" + QString(70000, QLatin1Char('a')), kTooLong},
        {"https://example.com/?q=" + QString(70000, QLatin1Char('a')), "nothing"},
        // An unknown name is echoed cut short.
        {"velmora://workspace/" + QString(300, QLatin1Char('n')),
         "toast \"No workspace named “" + std::string(80, 'n') + "…”\" 3s"},
        {"velmora://layout/" + QString(300, QLatin1Char('l')),
         "toast \"No saved layout “" + std::string(80, 'l') + "…”\" 1.8s"},
        // Search and Ask.
        {"velmora://search", "shown"},
        {"velmora://search?q=", "shown"},
        {"velmora://search?q=mail", "shown with \"mail\""},
        {"velmora://search?q=a%20b", "shown with \"a b\""},
        {"velmora://search?q=a+b", "shown with \"a+b\""},
        {"velmora://search?q=%zz", "shown with \"%zz\""},
        {"velmora://search?q=2*(3+4)&q=other", "shown with \"2*(3+4)\""},
        {"velmora://ask", "shown with \"? \""},
        {"velmora://ask?q=plan%20my%20day", "shown with \"? plan my day\""},
        // Workspaces by name or UUID (double decoding of the link key kept).
        {"velmora://workspace/Deep%20Work", "open Deep Work, toast \"Deep Work workspace\" 1.8s"},
        {"velmora://workspace/deep%20work", "open Deep Work, toast \"Deep Work workspace\" 1.8s"},
        {"velmora://workspace/Deep%2520Work", "open Deep Work, toast \"Deep Work workspace\" 1.8s"},
        {"velmora://workspace/" + deep, "open Deep Work, toast \"Deep Work workspace\" 1.8s"},
        {"velmora://workspace/" + deep.toLower(),
         "open Deep Work, toast \"Deep Work workspace\" 1.8s"},
        {"velmora://workspace/Nope", "toast \"No workspace named “Nope”\" 3s"},
        {"velmora://workspace/Team/Alpha", "toast \"No workspace named “Alpha”\" 3s"},
        {"velmora://workspace", "toast \"No workspace named “”\" 3s"},
        {"velmora://workspace/%zz", "toast \"No workspace named “%zz”\" 3s"},
        // Timed focus sessions.
        {"velmora://focus-session/deep%20work",
         "open Deep Work for 25 min, toast \"Deep Work focus: 25 minutes\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=50",
         "open Deep Work for 50 min, toast \"Deep Work focus: 50 minutes\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=0",
         "open Deep Work for 1 min, toast \"Deep Work focus: 1 minute\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=-5",
         "open Deep Work for 1 min, toast \"Deep Work focus: 1 minute\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=9999",
         "open Deep Work for 600 min, toast \"Deep Work focus: 600 minutes\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=abc",
         "open Deep Work for 25 min, toast \"Deep Work focus: 25 minutes\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=",
         "open Deep Work for 25 min, toast \"Deep Work focus: 25 minutes\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes",
         "open Deep Work for 25 min, toast \"Deep Work focus: 25 minutes\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=1.5",
         "open Deep Work for 25 min, toast \"Deep Work focus: 25 minutes\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=+40",
         "open Deep Work for 40 min, toast \"Deep Work focus: 40 minutes\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=99999999999999999999",
         "open Deep Work for 25 min, toast \"Deep Work focus: 25 minutes\" 1.8s"},
        {"velmora://focus-session/Deep%20Work?minutes=45&minutes=5",
         "open Deep Work for 45 min, toast \"Deep Work focus: 45 minutes\" 1.8s"},
        {"velmora://focus-session/" + deep + "?minutes=10",
         "open Deep Work for 10 min, toast \"Deep Work focus: 10 minutes\" 1.8s"},
        {"velmora://focus-session/" + deep.toLower(),
         "toast \"No workspace named “" + deep.toLower().toStdString() + "”\" 3s"},
        {"velmora://focus-session/Team/Alpha", "toast \"No workspace named “Team/Alpha”\" 3s"},
        {"velmora://focus-session", "toast \"No workspace named “”\" 3s"},
        {"velmora://focus-session/Deep%2520Work", "toast \"No workspace named “Deep%20Work”\" 3s"},
        // Focus, layouts and closing.
        {"velmora://focus/Work/Late", "focus \"Work/Late\""},
        {"velmora://focus/Reading%20Time", "focus \"Reading Time\""},
        {"velmora://layout/Nope", "toast \"No saved layout “Nope”\" 1.8s"},
        {"velmora://layout/..%2F..%2Flayout", "toast \"No saved layout “../../layout”\" 1.8s"},
        {"velmora://close", "nothing"},
    };
    for (const Row& row : rows) {
        reset();
        model.handle(row.link);
        // The label is cut to 80 characters because some links are tens of thousands long and
        // would bury the failure message.
        EXPECT_EQ(outcome().toStdString(), row.expected) << row.link.left(80).toStdString();
    }
}

// The table only toggles from a hidden launcher; here there is no reset() between the two links,
// so the second one meets a shown launcher.
TEST_F(AppModelRouterTest, ToggleTwiceShowsThenHides) {
    reset();
    model.handle(QStringLiteral("velmora://toggle"));
    EXPECT_TRUE(LauncherController::shared().isShown());
    model.handle(QStringLiteral("velmora://toggle"));
    EXPECT_FALSE(LauncherController::shared().isShown());
}

TEST_F(AppModelRouterTest, SettingsHidesTheLauncherAndSearchResetsTheQueryFirst) {
    reset();
    model.handle(QStringLiteral("velmora://search?q=old"));
    // The launcher is still shown with "old" at this point. outcome() would list it before the
    // window, so the bare "settings window" proves that it was hidden.
    model.handle(QStringLiteral("velmora://settings"));
    EXPECT_EQ(outcome().toStdString(), "settings window");

    reset();
    LauncherController::shared().show();
    // Stands for text the user typed into an open launcher; the link must replace it, not add to
    // it.
    LauncherController::shared().state().setQuery(QStringLiteral("typed"));
    model.handle(QStringLiteral("velmora://search?q=new"));
    EXPECT_EQ(outcome().toStdString(), "shown with \"new\"");
}

TEST_F(AppModelRouterTest, CloseEndsTheOpenWorkspaceWithItsToast) {
    reset();
    model.handle(QStringLiteral("velmora://workspace/Weekly%20review"));
    // An assertion, because closing proves nothing unless the workspace was really opened first.
    ASSERT_EQ(outcome().toStdString(),
              "open Weekly review, toast \"Weekly review workspace\" 1.8s");
    // Removes the opening toast, so that the one read at the end can only come from the close
    // link.
    ModelFixture::clearToast();
    model.handle(QStringLiteral("velmora://close"));
    // The session and the active workspace are separate states of the model, and closing has to
    // clear both.
    EXPECT_FALSE(model.session());
    EXPECT_FALSE(model.activeWorkspace());
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Weekly review closed"));
}

} // namespace
} // namespace velmora
