// The time machine window on day files of a few days: the day list, moving
// through a day by keys, slider and hour ruler, the snapshot's details, the
// actions and the empty state.

#include "timemachine/TimeMachineView.h"

#include "core/host/VelmoraPaths.h"
#include "shell/WindowManager.h"
#include "smart/DeskRecorder.h"
#include "support/FakeWindowSystem.h"
#include "support/ModelFixture.h"
#include "timemachine/DeskPreview.h"
#include "timemachine/HourRuler.h"
#include "ui/Sidebar.h"
#include "workspacesview/WorkspacesView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;
using Reason = DeskSnapshot::Reason;

/// Wednesday 7 January 2026, 12:00 UTC, with the apps "mail" and "notes"
/// installed and running.
struct MachineFixture : ModelFixture {
    // Member order matters here: the fake must exist before the scope that installs it, and both
    // come before `makeModel()`, so the model is built with the fake window system in place.
    std::shared_ptr<FakeWindowSystem> windows = std::make_shared<FakeWindowSystem>();
    PlatformScope<WindowSystem> windowsScope{windows};
    AppModel& m = makeModel();
    // Saved as a member initialiser, before the constructor body changes the default, so that the
    // destructor can put it back for the tests that follow.
    QLocale before = QLocale();

    MachineFixture() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The day list words its rows relative to this clock: 7 January becomes "Today", 6 January
        // "Yesterday", and the 5th is written out as a date.
        clock->set(at(7, 12, 0));
        m.setApps(
            {{QStringLiteral("mail"), InstalledApp{QStringLiteral("mail"), QStringLiteral("Mail"),
                                                   QStringLiteral("/apps/mail")}},
             {QStringLiteral("notes"),
              InstalledApp{QStringLiteral("notes"), QStringLiteral("Notes"),
                           QStringLiteral("/apps/notes")}}});
        for (const char* id : {"mail", "notes"}) {
            RunningApps::App app;
            app.bundleID = QString::fromLatin1(id);
            // Taken before the append, so the two apps get the distinct process IDs 10 and 11.
            app.pid = running->apps.size() + 10;
            running->apps.append(app);
        }
    }
    ~MachineFixture() { QLocale::setDefault(before); }

    static QDateTime at(int day, int hour, int minute) {
        return QDateTime(QDate(2026, 1, day), QTime(hour, minute), QTimeZone::utc());
    }
    // Appends one snapshot to the shared recorder's history. Each app gets one window, 100 further
    // right than the one before and without a screen name, unless `windows` is false.
    static void store(const QDateTime& date, const QStringList& apps, Reason reason,
                      const QStringList& hidden = {}, bool windows = true,
                      std::optional<QString> workspace = std::nullopt) {
        DeskSnapshot s;
        s.date = date;
        s.apps = apps;
        s.hidden = hidden;
        if (windows)
            for (qsizetype i = 0; i < apps.size(); ++i)
                s.windows.append({apps[i], 0, {100.0 * double(i), 40, 800, 600}, std::nullopt});
        s.workspace = std::move(workspace);
        s.reason = reason;
        // Both an append that gives no value and one that gives false count as failure. The ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(DeskRecorder::shared().history().append(s).value_or(false));
    }
    /// Three days: Monday with one snapshot, yesterday with three, today
    /// with two (the later one without windows, with a hidden app, an app
    /// that is not installed and the open workspace).
    static void threeDays() {
        // Stored oldest first, so an index within a day counts up with time: on the 6th, 0 is
        // 9:05, 1 is 9:40 and 2 is 14:10.
        store(at(5, 10, 0), {"mail"}, Reason::periodic);
        store(at(6, 9, 5), {"mail"}, Reason::periodic);
        store(at(6, 9, 40), {"mail", "notes"}, Reason::beforeWorkspace);
        store(at(6, 14, 10), {"notes"}, Reason::periodic);
        store(at(7, 8, 0), {"mail"}, Reason::periodic);
        store(at(7, 11, 30), {"mail", "gone.app", "notes"}, Reason::manual, {"notes"}, false,
              QStringLiteral("Write"));
    }
};

/// A view shown offscreen as the active window, so that its keys work.
struct Shown {
    // The view shows the history stored by the time it is built, so tests that need days must call
    // `threeDays()` before creating a Shown.
    TimeMachineView view;
    Shown() {
        view.resize(view.sizeHint());
        view.show();
        QApplication::setActiveWindow(&view);
    }
    // The destructor body runs before `view` is destroyed, so the application lets go of the
    // active window while it still exists.
    ~Shown() { QApplication::setActiveWindow(nullptr); }
    void key(Qt::Key key) { QTest::keyClick(&view, key); }
};

/// Keeps a picture of the view for looking at ("velmora-time-machine" in the
/// temporary folder).
void keepShot(QWidget& view, const QString& name) {
    const QString dir = QDir::temp().filePath(QStringLiteral("velmora-time-machine"));
    QDir().mkpath(dir);
    // Pending layout requests are delivered first, so the picture shows widgets at their final
    // places even right after a change.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // The result of saving is not checked: a folder that cannot be written to does not fail the
    // test.
    view.grab().save(QDir(dir).filePath(name));
}

// Joins each row's title and subtitle with "|", so one list comparison covers order, wording and
// snapshot counts.
QStringList dayRows(const TimeMachineView& view) {
    QStringList rows;
    for (int i = 0; i < view.dayList().count(); ++i) {
        const QListWidgetItem* item = view.dayList().item(i);
        rows.append(item->text() + QStringLiteral("|") +
                    item->data(Sidebar::kSubtitleRole).toString());
    }
    return rows;
}

QStringList cellNames(const TimeMachineView& view) {
    QStringList names;
    for (const QWidget* cell : view.appCells())
        names.append(cell->accessibleName());
    return names;
}

TEST(TimeMachineViewTest, DaysNewestFirstEachOpeningOnItsLatestSnapshot) {
    MachineFixture f;
    MachineFixture::threeDays();
    Shown s;
    TimeMachineView& v = s.view;

    EXPECT_EQ(dayRows(v), QStringList({"Today|2 snapshots", "Yesterday|3 snapshots",
                                       "Monday, Jan 5|1 snapshot"}));
    EXPECT_EQ(v.dayList().currentRow(), 0);
    ASSERT_TRUE(v.current());
    EXPECT_EQ(v.current()->date, MachineFixture::at(7, 11, 30));
    // The second of today's two snapshots, since indices count from the earliest.
    EXPECT_EQ(v.index(), 1);
    // Its details: workspace, reason, app names (the bundle ID for an app
    // that is gone), the faded hidden app, and the note on missing windows.
    EXPECT_TRUE(v.dateLabel().text().startsWith(QStringLiteral("Wednesday, January 7, 2026")))
        << v.dateLabel().text().toStdString();
    // `isVisibleTo()` asks whether the label itself is hidden within the view, whatever the state
    // of the window on the display.
    EXPECT_TRUE(v.workspaceLabel().isVisibleTo(&v));
    EXPECT_EQ(v.reasonLabel().text(), QStringLiteral("Before a restore"));
    EXPECT_EQ(cellNames(v), QStringList({"Mail", "gone.app", "Notes"}));
    // Only the hidden app is drawn faded.
    QList<bool> faded;
    for (const QWidget* cell : v.appCells())
        faded.append(cell->property("hiddenApp").toBool());
    EXPECT_EQ(faded, QList<bool>({false, false, true}));
    EXPECT_TRUE(v.noWindowsNote().isVisibleTo(&v));
    EXPECT_EQ(v.ruler().selectedHour(), 11);
    keepShot(v, QStringLiteral("today-latest.png"));

    v.earlier();
    keepShot(v, QStringLiteral("today-earlier.png"));
    EXPECT_FALSE(v.workspaceLabel().isVisibleTo(&v));
    EXPECT_FALSE(v.noWindowsNote().isVisibleTo(&v));
    // The 8:00 snapshot was stored with one app and thus one window, which the preview must have
    // taken over after the step back.
    EXPECT_EQ(v.preview().snapshot().windows.size(), 1);

    // Another day opens on its latest snapshot.
    v.dayList().setCurrentRow(1);
    // A day is identified by its midnight, not by the time of a snapshot in it.
    EXPECT_EQ(v.day(), MachineFixture::at(6, 0, 0));
    EXPECT_EQ(v.index(), 2);
    EXPECT_EQ(v.reasonLabel().text(), QStringLiteral("Every 15 minutes"));
    EXPECT_EQ(v.ruler().selectedHour(), 14);
    // Hour 9 holds 9:05 and 9:40; the ruler must have been given this day's snapshots and offer
    // the earlier.
    EXPECT_EQ(v.ruler().first(9), MachineFixture::at(6, 9, 5));
}

TEST(TimeMachineViewTest, ArrowsSliderAndRulerMoveThroughTheDayWithinItsBounds) {
    MachineFixture f;
    MachineFixture::threeDays();
    Shown s;
    TimeMachineView& v = s.view;
    v.dayList().setCurrentRow(1);
    ASSERT_TRUE(v.stepper().isVisibleTo(&v));
    // The slider's positions are snapshot indices, so three snapshots give a maximum of 2.
    EXPECT_EQ(v.slider().maximum(), 2);
    EXPECT_EQ(v.slider().value(), 2);

    s.key(Qt::Key_Right); // already the last
    EXPECT_EQ(v.index(), 2);
    s.key(Qt::Key_Left);
    EXPECT_EQ(v.index(), 1);
    // Key presses must move the slider as well, or the two would disagree about the snapshot
    // shown.
    EXPECT_EQ(v.slider().value(), 1);
    s.key(Qt::Key_Left);
    s.key(Qt::Key_Left); // already the first
    EXPECT_EQ(v.index(), 0);
    EXPECT_EQ(v.reasonLabel().text(), QStringLiteral("Every 15 minutes"));

    // Now the other direction: setting the slider's value from code must move the view, just as
    // dragging it would.
    v.slider().setValue(1);
    EXPECT_EQ(v.index(), 1);
    EXPECT_EQ(v.reasonLabel().text(), QStringLiteral("Before a workspace opened"));

    v.ruler().cell(14).click();
    EXPECT_EQ(v.index(), 2);
    v.ruler().cell(10).click(); // no snapshot in that hour
    EXPECT_EQ(v.index(), 2);
    // Started from index 2, so landing on 0 shows the jump went to 9:05 rather than to the nearer
    // 9:40 at index 1.
    v.ruler().cell(9).click(); // the hour's earliest
    EXPECT_EQ(v.index(), 0);

    // A day of one snapshot: no stepper, the arrows do nothing.
    v.dayList().setCurrentRow(2);
    EXPECT_FALSE(v.stepper().isVisibleTo(&v));
    s.key(Qt::Key_Left);
    EXPECT_EQ(v.index(), 0);
    ASSERT_TRUE(v.current());
}

TEST(TimeMachineViewTest, ReturnRestoresWithTheToggleAndSavingLeavesOtherAppsOpen) {
    MachineFixture f;
    MachineFixture::threeDays();
    Shown s;
    TimeMachineView& v = s.view;
    v.dayList().setCurrentRow(2); // Monday: only "mail"
    v.hideOthersBox().setChecked(true);

    s.key(Qt::Key_Return);
    // Formatting the time through QLocale keeps the test independent of how the Qt in use spaces
    // its AM/PM.
    const QString name = QStringLiteral("Desk at Jan 5, 2026, ") +
                         QLocale().toString(QTime(10, 0), QLocale::ShortFormat);
    EXPECT_EQ(ModelFixture::lastToast(), name + QStringLiteral(" workspace"));
    ASSERT_FALSE(f.running->actions.isEmpty());
    EXPECT_EQ(f.running->actions.first().first, QStringLiteral("hide"));
    // "notes" is running but absent from Monday's snapshot, so with the box ticked it is the app
    // to hide.
    EXPECT_EQ(f.running->actions.first().second.bundleID, QStringLiteral("notes"));
    // The desk the restore recorded shows only at the next load.
    EXPECT_EQ(v.all().size(), 6);
    // Six stored snapshots plus the one the restore added. The view's own list still has six, so
    // its rows and indices do not shift under the user.
    EXPECT_EQ(DeskRecorder::shared().history().all().size(), 7);

    v.findChild<QPushButton*>(QStringLiteral("saveAsWorkspace"))->click();
    ASSERT_EQ(f.m.workspaces().size(), 1);
    const Workspace saved = f.m.workspaces().first();
    EXPECT_EQ(saved.name, name);
    // The ticked box applies to restoring only: the saved workspace keeps other apps open although
    // the box is still on.
    EXPECT_EQ(saved.others, Workspace::Others::keep);
    EXPECT_EQ(saved.appIDs(), QStringList{"mail"});
    EXPECT_EQ(saved.windows.size(), 1);
    auto* workspaces =
        qobject_cast<WorkspacesView*>(WindowManager::content(WindowManager::ID::workspaces));
    ASSERT_NE(workspaces, nullptr);
    // Saving also opens the workspaces window and selects the new entry there.
    EXPECT_EQ(workspaces->selection(), saved.id);
}

TEST(TimeMachineViewTest, ReloadKeepsADayThatRemainsAndFallsBackToTheNewest) {
    MachineFixture f;
    MachineFixture::threeDays();
    Shown s;
    TimeMachineView& v = s.view;
    v.dayList().setCurrentRow(1);
    // Moves off the latest snapshot first, so the check after the reload can tell that the day is
    // kept but the index returns to the latest, 2.
    v.setIndex(0);
    v.reload();
    EXPECT_EQ(v.day(), MachineFixture::at(6, 0, 0));
    EXPECT_EQ(v.index(), 2);

    // A day's snapshots share one file, found from any time on that day. Removing it drops all
    // three of the 6th at once, leaving two days.
    ASSERT_TRUE(QFile::remove(DeskRecorder::shared().history().file(MachineFixture::at(6, 9, 5))));
    v.reload();
    EXPECT_EQ(v.day(), MachineFixture::at(7, 0, 0));
    EXPECT_EQ(v.dayList().count(), 2);
    EXPECT_EQ(v.dayList().currentRow(), 0);

    ASSERT_TRUE(DeskRecorder::shared().history().forget());
    v.reload();
    // With no history left there is no day to fall back to, so `day()` is empty rather than
    // holding the old date.
    EXPECT_FALSE(v.day());
    EXPECT_TRUE(v.emptyShown());
}

TEST(TimeMachineViewTest, EmptyHistorySaysWhyAndTakesASnapshotEvenWithHistoryOff) {
    MachineFixture f;
    Shown s;
    TimeMachineView& v = s.view;
    EXPECT_TRUE(v.emptyShown());
    EXPECT_TRUE(v.emptyDescription().startsWith(QStringLiteral("velmora notes your open apps")));
    keepShot(v, QStringLiteral("empty.png"));
    Prefs prefs = f.m.prefs();
    prefs.deskHistory = false;
    f.m.setPrefs(prefs); // the words follow the setting while shown
    EXPECT_EQ(v.emptyDescription(),
              QString::fromUtf8("The desk time machine is off. Turn it on in Settings › Smart."));

    // The setting is off at this point, yet a snapshot asked for by hand must still be stored and
    // shown at once.
    v.findChild<QPushButton*>(QStringLiteral("snapshotNow"))->click();
    EXPECT_FALSE(v.emptyShown());
    EXPECT_EQ(dayRows(v), QStringList{"Today|1 snapshot"});
    EXPECT_EQ(v.reasonLabel().text(), QStringLiteral("Before a restore"));
    // These are the fixture's two running apps, under the names of their installed entries.
    EXPECT_EQ(cellNames(v), QStringList({"Mail", "Notes"}));
}

TEST(TimeMachineViewTest, AppModelOpensTheWindowOnceAndRebuildsItAfterClosing) {
    MachineFixture f;
    MachineFixture::threeDays();
    f.m.openTimeMachine();
    auto* view =
        qobject_cast<TimeMachineView*>(WindowManager::content(WindowManager::ID::timeMachine));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(WindowManager::title(WindowManager::ID::timeMachine), QStringLiteral("Time machine"));
    EXPECT_EQ(view->all().size(), 6);
    // Leaves the first row on purpose: the selected row then shows whether a later call kept this
    // view or built a new one.
    view->dayList().setCurrentRow(1);
    f.m.openTimeMachine();
    EXPECT_EQ(WindowManager::content(WindowManager::ID::timeMachine), view);
    EXPECT_EQ(view->dayList().currentRow(), 1);
    WindowManager::close(WindowManager::ID::timeMachine);
    f.m.openTimeMachine();
    // Fetched again because closing may have destroyed the old view. The check below reads the row
    // rather than comparing pointers, as a new object can land at the same address.
    view = qobject_cast<TimeMachineView*>(WindowManager::content(WindowManager::ID::timeMachine));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->dayList().currentRow(), 0);
}

} // namespace
} // namespace velmora
