// The trigger service on fake screens, a manual clock across minute
// boundaries, Focus links and a Focus database polled by hand.

#include "workspaces/TriggerCenter.h"

#include "core/workspaces/FocusReader.h"
#include "support/WorkspaceFixture.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;
using Trigger = Workspace::Trigger;

// Notes the name of each workspace as it opens, by listening to the model's change signal. A
// change that leaves no workspace open, such as a close, is not noted.
struct TriggerFixture : WorkspaceFixture {
    TriggerFixture() {
        QObject::connect(&m, &AppModel::activeWorkspaceChanged, [this] {
            if (m.activeWorkspace())
                openings.append(m.activeWorkspaceName().value_or(QString()));
        });
    }
    QStringList openings;
    /// Names of the workspaces opened since the last call, in order (each
    /// opening changes the open workspace in these tests).
    QStringList opened() {
        QStringList names = openings;
        openings.clear();
        return names;
    }
    Workspace with(const QString& name, Trigger trigger) {
        Workspace w = workspace(name, {});
        w.triggers = {std::move(trigger)};
        return w;
    }
    // The screens differ in name only, so a trigger that fires can have told them apart by nothing
    // else.
    static Screens::Screen screen(const QString& name) {
        return {name, QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 870)};
    }
};

// Feeds in successive screen lists, each compared with the one before. The trigger "dell" fits
// "DELL U2720Q", so part of a name is enough and case is ignored. Desk opens again in the fourth
// step because its screen was missing from the third, while a second screen of the same name in
// the last step opens nothing.
TEST(TriggerCenterTest, OnlyNewlyConnectedScreensOpenTheirWorkspaces) {
    TriggerFixture f;
    f.m.setWorkspaces({f.with("Desk", Trigger::display("dell")),
                       f.with("Studio", Trigger::display("Studio Display"))});
    // Set before start(), so this screen counts as already connected.
    f.screens->list = {f.screen("Built-in")};
    TriggerCenter& center = TriggerCenter::shared();
    center.start();
    EXPECT_TRUE(f.opened().isEmpty()); // nothing fires at start
    const struct Step {
        QStringList screens;
        QStringList opened;
    } steps[] = {
        {{"Built-in", "DELL U2720Q", "Studio Display"}, {"Desk", "Studio"}},
        {{"Built-in", "DELL U2720Q", "Studio Display"}, {}}, // a resolution change
        {{"Built-in", "Studio Display"}, {}},                // unplugged
        {{"Built-in", "Studio Display", "DELL U2720Q"}, {"Desk"}},
        {{"Built-in", "Studio Display", "DELL U2720Q", "DELL U2720Q"}, {}},
    };
    for (const Step& step : steps) {
        QList<Screens::Screen> list;
        for (const QString& name : step.screens)
            list.append(f.screen(name));
        f.screens->change(list);
        EXPECT_EQ(f.opened(), step.opened) << step.screens.join(", ").toStdString();
    }
    // Desk was the last to open, in the fourth step. Unplugging a screen closes nothing.
    EXPECT_EQ(f.m.activeWorkspaceName(), QStringLiteral("Desk"));
    // Two screens of the same name are kept as two entries, which makes 4.
    EXPECT_EQ(center.screens().size(), 4);
}

TEST(TriggerCenterTest, EachScheduledMinuteOpensOnceHoweverTheTicksFall) {
    TriggerFixture f;
    f.clock->setTimeZone(QTimeZone("Europe/Berlin"));
    // Days count from Sunday as 1, so 2 to 6 are Monday to Friday. Monday the 5th is day 2 and
    // opens; Saturday the 10th is day 7 and does not.
    f.m.setWorkspaces({f.with("Standup", Trigger::schedule({2, 3, 4, 5, 6}, 9, 0))});
    const QTimeZone berlin("Europe/Berlin");
    // Plays one tick at a given time. The workspace is closed afterwards because openings are
    // noticed only as changes of the open workspace: left open, a wrong second opening in the same
    // minute would go unseen.
    auto at = [&](int day, const QTime& time) {
        f.clock->set(QDateTime(QDate(2026, 1, day), time, berlin)); // 5 January is a Monday
        TriggerCenter::shared().minute();
        f.m.closeWorkspace(true, {});
        return f.opened();
    };
    EXPECT_TRUE(at(5, QTime(8, 59, 59, 900)).isEmpty());
    EXPECT_EQ(at(5, QTime(9, 0, 0, 100)), QStringList({"Standup"}));
    EXPECT_TRUE(at(5, QTime(9, 0, 59, 900)).isEmpty()); // a second tick in the minute
    EXPECT_TRUE(at(5, QTime(9, 1, 0, 500)).isEmpty());
    // A tick half a minute late still counts, since the whole minute matches, and the opening on
    // the day before does not block this one.
    EXPECT_EQ(at(6, QTime(9, 0, 30)), QStringList({"Standup"}));
    EXPECT_TRUE(at(10, QTime(9, 0, 30)).isEmpty()); // Saturday
}

// Two comparisons are at work. Triggers ignore case, so "Work" opens the workspace set to "WORK"
// too. Whether the Focus has changed is decided by the exact text, so going from "Work" to "work"
// opens both again.
TEST(TriggerCenterTest, AFocusOpensItsWorkspacesOncePerChange) {
    TriggerFixture f;
    f.m.setWorkspaces({f.with("Work A", Trigger::focus("Work")),
                       f.with("Work B", Trigger::focus("WORK")),
                       f.with("Reading", Trigger::focus("Reading"))});
    TriggerCenter& center = TriggerCenter::shared();
    const struct Step {
        QString focus;
        QStringList opened;
    } steps[] = {
        {"Work", {"Work A", "Work B"}},
        {"Work", {}},
        {"", {}},
        {"Reading", {"Reading"}},
        {"Work", {"Work A", "Work B"}},
        {"work", {"Work A", "Work B"}},
        {"Nothing", {}},
    };
    for (const Step& step : steps) {
        center.focusChanged(step.focus);
        EXPECT_EQ(f.opened(), step.opened) << step.focus.toStdString();
    }
    // The last Focus is remembered even when no workspace is set to it.
    EXPECT_EQ(center.lastFocus(), QStringLiteral("Nothing"));
}

// The file is closed when it goes out of scope, so its content is on disk before a poll reads it.
void write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

TEST(TriggerCenterTest, ThePollReadsTheFocusDatabaseOnlyWhenAllowedAndUseful) {
    TriggerFixture f;
    const QString db = FocusReader::defaultDirectory();
    write(db + "/ModeConfigurations.json",
          R"({"data":[{"modeConfigurations":{"w":{"mode":{"name":"Work"}}}}]})");
    // An active Focus is a record that refers to the mode by its identifier "w", which the
    // configuration file above maps to the name "Work". With no records, no Focus is on.
    auto setActive = [&](bool on) {
        write(db + "/Assertions.json",
              on ? R"({"data":[{"storeAssertionRecords":[{"assertionDetails":)"
                   R"({"assertionDetailsModeIdentifier":"w"},"assertionStartDateTimestamp":1}]}]})"
                 : R"({"data":[{"storeAssertionRecords":[]}]})");
    };
    setActive(true);
    f.m.setWorkspaces({f.with("Work", Trigger::focus("Work"))});
    TriggerCenter& center = TriggerCenter::shared();
    center.start();
    ASSERT_TRUE(center.focusTimer());
    EXPECT_EQ(center.focusTimer()->interval(), 20000);

    // Fired by hand, so the test does not wait out the 20 seconds.
    fireTimer(*center.focusTimer());
    EXPECT_TRUE(f.opened().isEmpty()); // direct reading is off
    Prefs prefs = f.m.prefs();
    prefs.readFocusDirectly = true;
    f.m.setPrefs(prefs);
    fireTimer(*center.focusTimer());
    EXPECT_EQ(f.opened(), QStringList({"Work"}));
    // Closed so that a repeated opening would show up as a change. The next poll finds the same
    // Focus and must open nothing.
    f.m.closeWorkspace(true, {});
    fireTimer(*center.focusTimer());
    EXPECT_TRUE(f.opened().isEmpty()); // the same Focus again
    setActive(false);
    fireTimer(*center.focusTimer());
    EXPECT_TRUE(center.lastFocus().isEmpty());
    // The poll in between saw no Focus and cleared the last one, so the same name now counts as a
    // change and opens its workspace again.
    setActive(true);
    fireTimer(*center.focusTimer());
    EXPECT_EQ(f.opened(), QStringList({"Work"}));
}

} // namespace
} // namespace velmora
