// The habit center: which launches it learns, when the log is written, the
// suggestions, saving and dismissing them, forgetting, and its texts.

#include "smart/HabitCenter.h"

#include "core/host/VelmoraPaths.h"
#include "support/FakeServices.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using namespace velmora::test;
using HabitDetector::Habit;

/// The default locale for the length of the scope.
struct LocaleScope {
    // QLocale() is a copy of the default at that moment, so it has to be taken in the initialiser
    // list, before the body changes the default.
    explicit LocaleScope(const QLocale& locale) : before(QLocale()) { QLocale::setDefault(locale); }
    // Scopes may be nested: each puts back what it found, so the inner one must end first, as
    // local objects do.
    ~LocaleScope() { QLocale::setDefault(before); }
    QLocale before;
};

// The order of the members matters. The locale is set first, so the model and the center are made
// under it, and the center is asked for only once the model exists. They go away in the reverse
// order.
struct HabitFixture : ModelFixture {
    LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    AppModel& m = makeModel();
    HabitCenter& habits = HabitCenter::shared();

    HabitFixture() {
        install({"mail", "notes", "cal", "chat", "code"});
        // Monday 5 January 2026, 08:00 UTC.
        clock->set(QDateTime(QDate(2026, 1, 5), QTime(8, 0), QTimeZone::utc()));
    }
    // Replaces the whole list of installed apps, so calling it again with fewer ids makes an app
    // disappear. The display name is the id with a capital first letter: "mail" becomes "Mail". An
    // id must not be empty, because its first character is read.
    void install(const QStringList& ids) {
        QHash<QString, InstalledApp> apps;
        for (const QString& id : ids) {
            QString name = id;
            name[0] = name[0].toUpper();
            apps.insert(id, InstalledApp{id, name, QStringLiteral("/apps/") + id});
        }
        m.setApps(apps);
    }
    /// Opens `apps` two minutes apart from `time` on `days` days in a row,
    /// starting on the clock's day; the clock ends on the next day at 08:00.
    void openedTogether(const QStringList& apps, QTime time, int days) {
        // For three apps at 09:00 on 3 days from 5 January, the launches are at 09:00, 09:02 and
        // 09:04 on the 5th, 6th and 7th. That makes nine events, and the clock ends on the 8th at
        // 08:00.
        for (int d = 0; d < days; ++d) {
            // Kept before the clock is moved, so the next day is counted from here even if the
            // launches run past midnight.
            const QDate day = clock->now().date();
            clock->set(QDateTime(day, time, QTimeZone::utc()));
            for (const QString& id : apps) {
                habits.record(id, clock->now());
                clock->advance(120);
            }
            clock->set(QDateTime(day.addDays(1), QTime(8, 0), QTimeZone::utc()));
        }
    }
    /// The events stored in "habits.json".
    qsizetype storedEvents() const { return HabitLog::load(VelmoraPaths::habits()).events.size(); }
};

// The minute counts from midnight: 550 is 9 * 60 + 10, so 09:10.
Habit habit(const QStringList& apps, qint64 minute) {
    return Habit{apps, 3, minute, {2}};
}

TEST(HabitCenterTest, LearnsOnlyWhileOnAndNeverThisAppTheFileManagerOrProtectedApps) {
    HabitFixture f;
    Prefs prefs = f.m.prefs();
    // With learning off a launch leaves no event, even for an app that nothing else excludes.
    prefs.learnHabits = false;
    prefs.protectedApps = {QStringLiteral("vault")};
    f.m.setPrefs(prefs);
    f.habits.record(QStringLiteral("mail"), f.clock->now());
    EXPECT_TRUE(f.habits.log().events.isEmpty());

    prefs.learnHabits = true;
    f.m.setPrefs(prefs);
    // Learning is on now, so only the ids themselves can keep these launches out: the first two
    // are fixed, the third comes from the protected apps set above.
    for (const QString& id : {QString(Workspace::kOwnBundleID), QString(Workspace::kFinderBundleID),
                              QStringLiteral("vault")})
        f.habits.record(id, f.clock->now());
    EXPECT_TRUE(f.habits.log().events.isEmpty());
    // A launch that is ignored must not schedule a write either.
    EXPECT_FALSE(f.habits.saveTimer().isActive());
}

TEST(HabitCenterTest, ABurstOfLaunchesIsWrittenOnce20SecondsAfterTheLastAndAtQuit) {
    HabitFixture f;
    for (const char* id : {"mail", "notes", "cal", "chat", "code"}) {
        // The launches are two seconds apart, from 08:00:00 to 08:00:08, so each restarts the wait
        // of 20 seconds that the one before began.
        f.habits.record(QString::fromLatin1(id), f.clock->now());
        f.clock->advance(2);
    }
    // The same app in the same five-minute slot adds nothing.
    f.habits.record(QStringLiteral("mail"), f.clock->now());
    // Five and not six: the second "mail" comes at 08:00:10, in the slot of the first one at
    // 08:00:00.
    EXPECT_EQ(f.habits.log().events.size(), 5);
    EXPECT_TRUE(f.habits.saveTimer().isActive());
    EXPECT_TRUE(f.habits.saveTimer().isSingleShot());
    EXPECT_EQ(f.habits.saveTimer().interval(), 20 * 1000);
    // Until the timer fires the events are in memory only.
    EXPECT_FALSE(QFileInfo::exists(VelmoraPaths::habits()));

    fireTimer(f.habits.saveTimer());
    EXPECT_EQ(f.storedEvents(), 5);

    // A repeat schedules no write; a new launch does, and quitting writes it.
    f.habits.record(QStringLiteral("mail"), f.clock->now());
    EXPECT_FALSE(f.habits.saveTimer().isActive());
    f.clock->advance(600);
    // Ten minutes on, at 08:10:10, "mail" is in another slot and counts as a new launch, the sixth
    // event.
    f.habits.record(QStringLiteral("mail"), f.clock->now());
    EXPECT_TRUE(f.habits.saveTimer().isActive());
    f.habits.flush();
    // flush() also stops the timer, so the same events are not written a second time later.
    EXPECT_FALSE(f.habits.saveTimer().isActive());
    EXPECT_EQ(f.storedEvents(), 6);
}

TEST(HabitCenterTest, AHabitOfAFewDaysIsOfferedOnlyWhileLearningAndInstalledAndSavedOnce) {
    HabitFixture f;
    f.habits.start();
    f.openedTogether({"mail", "notes", "cal"}, QTime(9, 0), 3);
    EXPECT_TRUE(f.habits.suggestions().isEmpty()); // not before the write
    // Set up after the launches and before the write, so that it counts only what the write brings
    // about.
    QSignalSpy changed(&f.habits, &HabitCenter::suggestionsChanged);
    fireTimer(f.habits.saveTimer());
    // The detection runs with the write, so firing the timer is enough and refresh() need not be
    // called.
    ASSERT_EQ(f.habits.suggestions().size(), 1);
    EXPECT_EQ(changed.size(), 1);
    const Habit found = f.habits.suggestions().first();
    EXPECT_EQ(found.apps, QStringList({"mail", "notes", "cal"}));
    EXPECT_EQ(found.days, 3);
    f.habits.refresh();
    EXPECT_EQ(changed.size(), 1); // the same list again is no change

    // A habit with an app that is gone is not offered; nor anything while
    // learning is off, though the file keeps what was learned.
    f.install({"mail", "notes"});
    // Changing the installed apps does not count as a launch, so the test asks for the new list
    // itself.
    f.habits.refresh();
    EXPECT_TRUE(f.habits.suggestions().isEmpty());
    f.install({"mail", "notes", "cal"});
    Prefs prefs = f.m.prefs();
    prefs.learnHabits = false;
    f.m.setPrefs(prefs); // the change refreshes
    EXPECT_TRUE(f.habits.suggestions().isEmpty());
    // Three apps on 3 days give nine events, and turning learning off removes none of them.
    EXPECT_EQ(f.storedEvents(), 9);
    prefs.learnHabits = true;
    f.m.setPrefs(prefs);
    // The habit comes back from the events that were kept, without a new launch.
    ASSERT_EQ(f.habits.suggestions().size(), 1);

    // False saves the workspace without a trigger. The habit is around 09:00, hence the name for
    // the morning.
    ASSERT_TRUE(f.habits.save(found, false));
    ASSERT_EQ(f.m.workspaces().size(), 1);
    EXPECT_EQ(f.m.workspaces()[0].name, QStringLiteral("Morning setup"));
    EXPECT_EQ(f.m.workspaces()[0].appIDs(), found.apps);
    EXPECT_TRUE(f.m.workspaces()[0].triggers.isEmpty());
    EXPECT_EQ(ModelFixture::lastToast(), QString::fromUtf8("Saved workspace “Morning setup”"));
    EXPECT_TRUE(f.habits.suggestions().isEmpty()); // its workspace now opens these apps
}

TEST(HabitCenterTest, SavedNamesAreUniqueAndATimedSaveOpensAtTheHabitsTime) {
    HabitFixture f;
    Workspace a;
    a.id = QUuid::createUuid();
    a.name = QStringLiteral("Morning setup");
    // A copy takes the id along, so b needs a new one to be a workspace of its own.
    Workspace b = a;
    b.id = QUuid::createUuid();
    b.name = QStringLiteral("Morning setup 2");
    f.m.setWorkspaces({a, b});

    // The plain name and the one with 2 are taken, so the next free number is 3. True adds one
    // trigger at minute 550, which is 09:10.
    ASSERT_TRUE(f.habits.save(habit({"mail", "notes", "cal"}, 550), true));
    const Workspace saved = f.m.workspaces().last();
    EXPECT_EQ(saved.name, QStringLiteral("Morning setup 3"));
    ASSERT_EQ(saved.triggers.size(), 1);
    // Formatted through the default locale, as the toast is, so the test does not depend on how
    // that locale writes a short time.
    const QString time = QLocale().toString(QTime(9, 10), QLocale::ShortFormat);
    EXPECT_EQ(ModelFixture::lastToast(),
              QString::fromUtf8("Saved “Morning setup 3”: opens at %1").arg(time));
}

TEST(HabitCenterTest, ASaveThatCannotBeWrittenIsNotConfirmed) {
    HabitFixture f;
    // A saved workspace holding a number JSON cannot write: the list fails.
    Workspace broken;
    broken.id = QUuid::createUuid();
    broken.name = QStringLiteral("Broken");
    broken.windows = {{QStringLiteral("x"), 0, {0, 0, std::nan(""), 10}, std::nullopt}};
    f.m.setWorkspaces({broken});
    const Habit h = habit({"mail", "notes", "cal"}, 550);
    // Puts the habit on offer directly, without any launches, so that only the saving is tested.
    f.habits.setSuggestions({h});
    EXPECT_FALSE(f.habits.save(h, false));
    // Only the broken workspace is left: the new one does not stay in the model when the list
    // could not be written.
    EXPECT_EQ(f.m.workspaces().size(), 1);
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save workspaces")))
        << ModelFixture::lastToast().toStdString();
    // The habit is still on offer, since no workspace was made from it.
    EXPECT_EQ(f.habits.suggestions().size(), 1);
}

TEST(HabitCenterTest, DismissingHidesAHabitUntilForgetClearsWhatWasLearned) {
    HabitFixture f;
    f.habits.start();
    f.openedTogether({"mail", "notes", "cal"}, QTime(9, 0), 3);
    fireTimer(f.habits.saveTimer());
    ASSERT_EQ(f.habits.suggestions().size(), 1);
    const Habit found = f.habits.suggestions().first();

    f.habits.dismiss(found);
    // A dismissal is kept in the preferences, under the habit's id, and not in the log of
    // launches.
    EXPECT_EQ(f.m.prefs().dismissedHabits, QStringList{found.id()});
    EXPECT_TRUE(f.habits.suggestions().isEmpty());

    // Forgetting while a write is pending: the write still comes and holds
    // only what was learned since.
    f.habits.record(QStringLiteral("chat"), f.clock->now());
    ASSERT_TRUE(f.habits.saveTimer().isActive());
    EXPECT_TRUE(f.habits.forget());
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("velmora forgot your app habits"));
    // Forgetting clears three places: the file, the events in memory and the dismissed ids. Were
    // the ids left, a habit learned anew would stay hidden.
    EXPECT_FALSE(QFileInfo::exists(VelmoraPaths::habits()));
    EXPECT_TRUE(f.habits.log().events.isEmpty());
    EXPECT_TRUE(f.m.prefs().dismissedHabits.isEmpty());
    f.clock->advance(600);
    f.habits.record(QStringLiteral("code"), f.clock->now());
    fireTimer(f.habits.saveTimer());
    const HabitLog stored = HabitLog::load(VelmoraPaths::habits());
    // The launch of "chat" was waiting to be written when everything was forgotten; a count of 2
    // would mean that it had come back.
    ASSERT_EQ(stored.events.size(), 1);
    EXPECT_EQ(stored.events[0].app, QStringLiteral("code"));
}

TEST(HabitCenterTest, AForgetThatCannotDeleteTheFileKeepsEverythingAndSaysSo) {
    HabitFixture f;
    // One event in memory and, below, one dismissed id: both have to survive the failed attempt.
    f.habits.record(QStringLiteral("mail"), f.clock->now());
    Prefs prefs = f.m.prefs();
    prefs.dismissedHabits = {QStringLiteral("a+b+c")};
    f.m.setPrefs(prefs);
    // A non-empty folder in the file's place cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(VelmoraPaths::habits() + QStringLiteral("/inside")));

    EXPECT_FALSE(f.habits.forget());
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't forget")))
        << ModelFixture::lastToast().toStdString();
    // The file has to go first: the events and dismissals may be cleared only when its removal has
    // worked, or the center would claim to have forgotten what is still on disk.
    EXPECT_EQ(f.habits.log().events.size(), 1);
    EXPECT_EQ(f.m.prefs().dismissedHabits, QStringList{"a+b+c"});
}

TEST(HabitCenterTest, NamesFollowTheTimeOfDay) {
    HabitFixture f;
    // The rows stand on both sides of each change: morning begins at minute 300 (05:00), afternoon
    // at 720 (12:00), evening at 1020 (17:00) and night at 1320 (22:00). Night runs over midnight,
    // so 1435 and 0 give the same name.
    const struct {
        qint64 minute;
        const char* name;
    } cases[] = {{0, "Night setup"},      {299, "Night setup"},     {300, "Morning setup"},
                 {719, "Morning setup"},  {720, "Afternoon setup"}, {1019, "Afternoon setup"},
                 {1020, "Evening setup"}, {1319, "Evening setup"},  {1320, "Night setup"},
                 {1435, "Night setup"}};
    for (const auto& c : cases)
        EXPECT_EQ(f.habits.suggestedName(habit({}, c.minute)), QString::fromLatin1(c.name))
            << c.minute;
}

TEST(HabitCenterTest, AppsLineNamesUpToThreeAppsAndCountsTheRest) {
    HabitFixture f;
    // Up to three apps are all named. From four on, two are named and the others counted: five
    // apps give two names and "3 more". An app that is not installed, such as "gone.app", is still
    // counted.
    const struct {
        QStringList apps;
        const char* line;
    } cases[] = {
        {{}, ""},
        {{"mail"}, "Mail"},
        {{"mail", "notes"}, "Mail and Notes"},
        {{"mail", "notes", "cal"}, "Mail, Notes, and Cal"},
        {{"mail", "notes", "cal", "chat"}, "Mail, Notes and 2 more"},
        {{"mail", "notes", "cal", "chat", "gone.app"}, "Mail, Notes and 3 more"},
    };
    // The list follows the texts' language (English here), not the
    // system's locale: "C" has no word for "and".
    for (const QLocale& system : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        // Lies over the fixture's own locale for one round and puts it back at the end of that
        // round.
        const LocaleScope locale(system);
        for (const auto& c : cases)
            EXPECT_EQ(f.habits.appsLine(habit(c.apps, 540)), QString::fromLatin1(c.line))
                << c.apps.join(',').toStdString() << " under " << system.name().toStdString();
    }
}

TEST(HabitCenterTest, TimeTextIsTodaysClockTimeAndSkipsAGapOfAClockChange) {
    HabitFixture f;
    const QTimeZone berlin("Europe/Berlin");
    f.clock->setTimeZone(berlin);
    const auto shortTime = [](int h, int m) {
        return QLocale().toString(QTime(h, m), QLocale::ShortFormat);
    };
    // Sunday 29 March 2026: the clocks go from 02:00 to 03:00.
    f.clock->set(QDateTime(QDate(2026, 3, 29), QTime(12, 0), berlin));
    EXPECT_EQ(f.habits.timeText(habit({}, 550)), shortTime(9, 10));
    // Minute 150 is 02:30, which does not exist on this day; the text gives 03:00, the first time
    // after the gap.
    EXPECT_EQ(f.habits.timeText(habit({}, 150)), shortTime(3, 0));
    f.clock->set(QDateTime(QDate(2026, 3, 30), QTime(12, 0), berlin));
    // A day later the same minute is an ordinary time again, so the text depends on the clock's
    // date and not only on the habit.
    EXPECT_EQ(f.habits.timeText(habit({}, 150)), shortTime(2, 30));
    // A minute beyond the day (a damaged log) reads as the time now.
    EXPECT_EQ(f.habits.timeText(habit({}, 2000)), shortTime(12, 0));
}

TEST(HabitCenterTest, DemoSetsSuggestionsAndPlaceholderEventsWithoutWriting) {
    HabitFixture f;
    const Habit h = habit({"mail", "notes", "cal"}, 540);
    f.habits.demo({h}, 3);
    EXPECT_EQ(f.habits.suggestions(), QList<Habit>{h});
    ASSERT_EQ(f.habits.log().events.size(), 3);
    // The placeholder events are numbered from 0, so the third one carries a 2 in its name.
    EXPECT_EQ(f.habits.log().events[2], (HabitLog::Event{QStringLiteral("demo.2"), 2, 540, 2}));
    EXPECT_FALSE(f.habits.saveTimer().isActive());
    EXPECT_FALSE(QFileInfo::exists(VelmoraPaths::habits()));
}

} // namespace
} // namespace velmora
