/*
 * Exercises the stored history of desk snapshots against real files in temporary homes: comparing
 * snapshots, turning them into JSON and back, and keeping them in one JSON array file per calendar
 * day. Data runs from a snapshot through append into the file its date names, and comes back
 * through decode or the merged list. Many results are optionals with three outcomes: a value for
 * written, a value for skipped, and nullopt for an error. Dates are built as Berlin wall-clock
 * time, and the zone given to the store decides where one day file ends and the next begins.
 */
#include "core/history/DeskHistory.h"

#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace velmora;
using Reason = DeskSnapshot::Reason;

namespace {

// Passed to the stores explicitly, so day names and midnight do not depend on the zone of the
// machine running the tests.
const QTimeZone kZone("Europe/Berlin");

// Reads the arguments as Berlin wall-clock time and returns the same instant in UTC: 09:00 on 7
// March 2025 becomes 08:00 UTC. The conversion lets the store's own zone handling show in the
// results.
QDateTime local(int y, int m, int d, int h, int min, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), kZone).toUTC();
}

// Fixes index, y, width and height, so two slots differ just in app, x and screen.
Workspace::WindowSlot slot(const QString& app, double x, std::optional<QString> screen = {}) {
    return {app, 0, {x, 20, 800, 600}, screen};
}

// With the defaults, two calls with different dates describe the same desk, which is what the
// skipping tests rely on. The hidden app and the absent workspace cannot be varied here.
DeskSnapshot snap(const QDateTime& date, Reason reason = Reason::periodic,
                  QStringList apps = {"a", "b"},
                  QList<Workspace::WindowSlot> windows = {slot("a", 10)}) {
    return {date, apps, {"b"}, windows, std::nullopt, reason};
}

} // namespace

TEST(DeskSnapshotTest, SameDeskComparesSetsAndWindowsWithinTheTolerance) {
    const DeskSnapshot base{local(2025, 3, 7, 9, 0),
                            {"a", "b", "c"},
                            {"b", "c"},
                            {slot("a", 10, "Main"), slot("b", 100)},
                            "Work",
                            Reason::periodic};
    // Copies the base before changing it, so a row carries its own change and nothing from the
    // rows before it.
    const auto with = [&](auto change) {
        DeskSnapshot s = base;
        change(s);
        return s;
    };
    const struct {
        const char* name;
        DeskSnapshot other;
        bool same;
    } rows[] = {
        {"apps in another order and repeated", with([](DeskSnapshot& s) {
             // The repeated "a" must not count: both lists reduce to the set a, b, c.
             s.apps = {"c", "a", "b", "a"};
         }),
         true},
        {"hidden in another order", with([](DeskSnapshot& s) {
             s.hidden = {"c", "b"};
         }),
         true},
        {"other date, workspace and reason", with([](DeskSnapshot& s) {
             // None of these three fields describes the desk itself, so even changing them
             // together leaves the desks the same.
             s.date = s.date.addDays(3);
             s.workspace.reset();
             s.reason = Reason::manual;
         }),
         true},
        {"x off by exactly 8", with([](DeskSnapshot& s) { s.windows[0].frame.x += 8; }), true},
        {"height off by 8.5", with([](DeskSnapshot& s) { s.windows[1].frame.height -= 8.5; }),
         false},
        {"screen name differs", with([](DeskSnapshot& s) { s.windows[1].screenName = "Side"; }),
         true},
        {"windows in another order",
         with([](DeskSnapshot& s) { std::swap(s.windows[0], s.windows[1]); }), false},
        {"another window index", with([](DeskSnapshot& s) { s.windows[0].index = 1; }), false},
        {"one window fewer", with([](DeskSnapshot& s) { s.windows.removeLast(); }), false},
        {"an app more", with([](DeskSnapshot& s) { s.apps.append("d"); }), false},
        {"an app less hidden", with([](DeskSnapshot& s) { s.hidden = {"b"}; }), false},
    };
    for (const auto& row : rows) {
        // The tolerance is inclusive: a frame value off by 8 still matches, while 8.5 does not. It
        // is applied to windows paired by position, which is why swapping two windows breaks the
        // match.
        EXPECT_EQ(base.sameDesk(row.other, 8.0), row.same) << row.name;
        // Asked the other way round as well, because a one-sided subset test would accept the row
        // with an extra app in one direction.
        EXPECT_EQ(row.other.sameDesk(base, 8.0), row.same) << row.name;
    }
    // With no windows there is nothing to measure, so a tolerance of 0 must still give a match
    // when just the order of the apps differs.
    DeskSnapshot bare = base;
    bare.windows.clear();
    DeskSnapshot bare2 = bare;
    bare2.apps = {"b", "c", "a"};
    EXPECT_TRUE(bare.sameDesk(bare2, 0));
}

// A restore plan is a difference of two lists: first the snapshot's apps that are not running,
// then the running apps that the snapshot lacks.
TEST(DeskSnapshotTest, RestorePlanAndWorkspace) {
    const DeskSnapshot s{local(2025, 3, 7, 9, 0),
                         {"mail", "notes", "safari"},
                         {"notes"},
                         {slot("mail", 1)},
                         std::nullopt,
                         Reason::manual};
    // "notes" is both running and in the snapshot, so it lands in neither list. The first two ids
    // are absent from the snapshot too, yet must stay out of the second list without being passed
    // as exceptions.
    const QStringList running{"com.apple.finder", "com.zorvane.velmora", "notes", "music", "chat"};
    EXPECT_EQ(s.restorePlan(running, {}),
              (DeskSnapshot::RestorePlan{{"mail", "safari"}, {"music", "chat"}}));
    // The second argument exempts apps from the second list: "chat" drops out while "music" stays.
    EXPECT_EQ(s.restorePlan(running, {"chat"}),
              (DeskSnapshot::RestorePlan{{"mail", "safari"}, {"music"}}));

    // The flag chooses what happens to apps outside the workspace: false keeps them, true hides
    // them. Apps and window frames are carried over unchanged, and no trigger is added.
    const Workspace keep = s.workspaceNamed("Back then", false);
    EXPECT_EQ(keep.name, "Back then");
    EXPECT_EQ(keep.symbol, "clock.arrow.circlepath");
    EXPECT_EQ(keep.appIDs(), s.apps);
    EXPECT_EQ(keep.windows, s.windows);
    EXPECT_EQ(keep.others, Workspace::Others::keep);
    EXPECT_TRUE(keep.triggers.isEmpty());
    EXPECT_FALSE(keep.focusGrid);
    const Workspace hide = s.workspaceNamed("Back then", true);
    EXPECT_EQ(hide.others, Workspace::Others::hide);
    // Each conversion yields a fresh id, so two workspaces made from one snapshot stay distinct.
    EXPECT_NE(hide.id, keep.id);
}

TEST(DeskSnapshotTest, JsonFormIsStrict) {
    // The date ends in 250 ms so that losing the fraction would show: in JSON it is seconds,
    // 1741334400.25, and it must read back to the same millisecond.
    const DeskSnapshot s{QDateTime::fromMSecsSinceEpoch(1741334400250, QTimeZone::utc()),
                         {"a"},
                         {},
                         {slot("a", 1.5, "Main")},
                         "Work",
                         Reason::beforeWorkspace};
    const QJsonObject o = s.toJson().toObject();
    EXPECT_DOUBLE_EQ(o.value("date").toDouble(), 1741334400.25);
    EXPECT_EQ(o.value("reason").toString(), "beforeWorkspace");
    EXPECT_EQ(DeskSnapshot::fromJson(o), s);
    // An absent workspace is written by leaving the key out, not as null. Reading is more lenient,
    // as the first row below shows.
    DeskSnapshot none = s;
    none.workspace.reset();
    EXPECT_FALSE(none.toJson().toObject().contains("workspace"));

    const auto changed = [&](const char* key, const QJsonValue& value) {
        QJsonObject c = o;
        // Undefined serves as the signal to remove the key, which keeps a missing member apart
        // from one that is present with the value null.
        if (value.isUndefined())
            c.remove(key);
        else
            c.insert(key, value);
        return c;
    };
    const struct {
        const char* name;
        QJsonObject json;
        bool decodes;
    } rows[] = {
        {"null workspace", changed("workspace", QJsonValue::Null), true},
        {"unknown key", changed("extra", 1), true},
        {"unknown reason", changed("reason", "sometimes"), false},
        {"missing windows", changed("windows", QJsonValue::Undefined), false},
        {"missing hidden", changed("hidden", QJsonValue::Undefined), false},
        {"date as text", changed("date", "2025"), false},
        {"app not a string", changed("apps", QJsonArray{1}), false},
        {"window without a frame",
         changed("windows", QJsonArray{QJsonObject{{"bundleID", "a"}, {"index", 0}}}), false},
    };
    // Unknown keys and a null optional member are tolerated, but a missing required member, a
    // wrong type or an unknown reason rejects the whole snapshot rather than falling back to a
    // default.
    for (const auto& row : rows)
        EXPECT_EQ(DeskSnapshot::fromJson(row.json).has_value(), row.decodes) << row.name;
}

// Holds two decoding routes to the same verdict and the same value. The rows state no expected
// outcome of their own, so a change of format has to be made in both routes.
TEST(DeskSnapshotTest, DayFileReaderAgreesWithFromJson) {
    const QByteArray slot =
        R"({"bundleID":"a","index":0,"frame":{"x":1,"y":2.5,"width":3,"height":4}})";
    // The row texts are bare member lists, and this adds the enclosing braces.
    const auto with = [&](const QByteArray& members) { return "{" + members + "}"; };
    // Leaves out "windows", so a row can supply its own form of it, and the base alone serves as
    // the case where it is missing.
    const QByteArray base =
        R"("date":1741334400.25,"apps":["a","b"],"hidden":[],"reason":"manual")";
    // The large indexes probe number handling: 9007199254740993 is 2^53 + 1, which a double cannot
    // hold exactly, and 9223372036854775808 is one more than a signed 64-bit integer can hold. The
    // value 2e0 is a whole number in exponent form, unlike 0.5.
    const QByteArray rows[] = {
        with(base + R"(,"windows":[)" + slot + "]"),
        with(base + R"(,"windows":[],"workspace":"Work","extra":{"deep":[1,{"x":null}]})"),
        with(base + R"(,"windows":[],"workspace":null)"),
        with(
            base +
            R"(,"windows":[{"bundleID":"a","index":2,"frame":{"x":1,"y":2,"width":3,"height":4,"z":0},"screenName":"Main","other":true}])"),
        with(
            base +
            R"(,"windows":[{"bundleID":"a","index":0,"frame":{"x":1,"y":2,"width":3,"height":4},"screenName":null}])"),
        with(base),
        with(
            base +
            R"(,"windows":[{"bundleID":"a","index":9007199254740993,"frame":{"x":1,"y":2,"width":3,"height":4}}])"),
        with(
            base +
            R"(,"windows":[{"bundleID":"a","index":-9223372036854775808,"frame":{"x":1,"y":2,"width":3,"height":4}}])"),
        with(
            base +
            R"(,"windows":[{"bundleID":"a","index":9223372036854775808,"frame":{"x":1,"y":2,"width":3,"height":4}}])"),
        with(
            base +
            R"(,"windows":[{"bundleID":"a","index":2e0,"frame":{"x":1,"y":2,"width":3,"height":4}}])"),
        with(base + R"(,"windows":[],"workspace":3)"),
        with(
            base +
            R"(,"windows":[{"bundleID":"a","index":0.5,"frame":{"x":1,"y":2,"width":3,"height":4}}])"),
        with(base + R"(,"windows":[{"bundleID":"a","index":0,"frame":{"x":1,"y":2,"width":3}}])"),
        with(
            base +
            R"(,"windows":[{"bundleID":"a","index":0,"frame":{"x":"1","y":2,"width":3,"height":4}}])"),
        with(base + R"(,"windows":[{"index":0,"frame":{"x":1,"y":2,"width":3,"height":4}}])"),
        with(base + R"(,"windows":[{"bundleID":"a","index":0,"frame":[]}])"),
        with(
            base +
            R"(,"windows":[{"bundleID":"a","index":0,"frame":{"x":1,"y":2,"width":3,"height":4},"screenName":5}])"),
        with(base + R"(,"windows":[1])"),
        with(base + R"(,"windows":{})"),
        with(R"("date":"x","apps":[],"hidden":[],"windows":[],"reason":"manual")"),
        with(R"("date":1,"apps":[1],"hidden":[],"windows":[],"reason":"manual")"),
        with(R"("date":1,"apps":[],"hidden":null,"windows":[],"reason":"manual")"),
        with(R"("date":1,"apps":[],"hidden":[],"windows":[],"reason":"Manual")"),
        with(R"("date":1,"apps":[],"hidden":[],"windows":[])"),
        "[]",
    };
    for (const QByteArray& row : rows) {
        // The parse result is dereferenced unchecked, so a new row must be well-formed JSON; what
        // the rows vary is shape and type, not syntax.
        const auto viaDocument = DeskSnapshot::fromJson(*Json::parse(row));
        // A day file is an array, so the row is wrapped in brackets. The last row thus becomes
        // "[[]]", an array where a snapshot object belongs.
        const auto viaReader = DeskHistory::decode("[" + row + "]");
        // Must stop the test on a mismatch, since the document result is dereferenced below on the
        // strength of the reader's result alone.
        ASSERT_EQ(viaReader.has_value(), viaDocument.has_value()) << row.toStdString();
        if (viaReader) {
            ASSERT_EQ(viaReader->size(), 1);
            EXPECT_EQ(viaReader->first(), *viaDocument) << row.toStdString();
        }
    }
    // Text after the closing bracket makes the file unreadable, even though the array before it is
    // complete.
    EXPECT_FALSE(DeskHistory::decode("[" + with(base + R"(,"windows":[])") + "] x").has_value());
    // A single snapshot without the enclosing array is not a day file.
    EXPECT_FALSE(DeskHistory::decode(with(base + R"(,"windows":[])")).has_value());
}

TEST(DeskHistoryTest, NamesDayFilesInTheCalendar) {
    const DeskHistory h("/tmp/desk", 7, kZone);
    EXPECT_EQ(h.file(local(2026, 1, 5, 12, 0)), "/tmp/desk/2026-01-05.json");
    // 23:30 UTC on 6 March is 00:30 on 7 March in Berlin.
    EXPECT_EQ(h.file(QDateTime(QDate(2025, 3, 6), QTime(23, 30), QTimeZone::utc())),
              "/tmp/desk/2025-03-07.json");
}

TEST(DeskHistoryTest, AppendSkipsUnchangedPeriodicDesksForAnHour) {
    const QDateTime t0 = local(2025, 3, 7, 9, 0);
    const auto moved = [&](double dx) { return QList<Workspace::WindowSlot>{slot("a", 10 + dx)}; };
    // A periodic snapshot is dropped when it shows the same desk less than 3600 s after the stored
    // one, or earlier than it. The other two reasons are written even when nothing changed.
    const struct {
        const char* name;
        DeskSnapshot next;
        bool written;
    } rows[] = {
        {"same desk 3599 s later", snap(t0.addSecs(3599), Reason::periodic, {"b", "a"}), false},
        {"same desk 3600 s later", snap(t0.addSecs(3600)), true},
        {"same desk earlier", snap(t0.addSecs(-600)), false},
        {"x moved by 8", snap(t0.addSecs(900), Reason::periodic, {"a", "b"}, moved(8)), false},
        {"x moved by 8.5", snap(t0.addSecs(900), Reason::periodic, {"a", "b"}, moved(8.5)), true},
        {"another app", snap(t0.addSecs(900), Reason::periodic, {"a", "b", "c"}), true},
        {"manual, identical", snap(t0.addSecs(1), Reason::manual), true},
        {"before a workspace, identical", snap(t0, Reason::beforeWorkspace), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempHome home;
        // A fresh store per row means the new snapshot is compared with the one at t0 and not with
        // leftovers of another row.
        DeskHistory h(home.file("DeskHistory"), 7, kZone);
        // The optional is spelled out because a skip also holds a value: a plain truth test would
        // take "skipped" for "written".
        ASSERT_EQ(h.append(snap(t0)), std::optional<bool>(true));
        EXPECT_EQ(h.append(row.next), std::optional<bool>(row.written));
        EXPECT_EQ(h.all().size(), row.written ? 2 : 1);
    }

    // Only the snapshot's own day is compared; an earlier date goes first.
    test::TempHome home;
    DeskHistory h(home.file("DeskHistory"), 7, kZone);
    EXPECT_EQ(h.append(snap(local(2025, 3, 7, 23, 59))), std::optional<bool>(true));
    // Two minutes after an identical desk, yet written, because midnight lies between them and the
    // new day has no file to compare with.
    EXPECT_EQ(h.append(snap(local(2025, 3, 8, 0, 1))), std::optional<bool>(true));
    EXPECT_EQ(h.append(snap(local(2025, 3, 8, 0, 0), Reason::manual)), std::optional<bool>(true));
    // Reads the day's file itself rather than the merged list, to see that 00:00 was put before
    // the 00:01 already stored.
    const auto day = DeskHistory::decode(*FileIO::read(h.folder() + "/2025-03-08.json"));
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->first().date, local(2025, 3, 8, 0, 0));
    EXPECT_EQ(h.all().size(), 3);
}

TEST(DeskHistoryTest, AppendSetsAsideAnUnreadableDayFileAndReportsWriteErrors) {
    test::TempHome home;
    DeskHistory h(home.file("DeskHistory"), 7, kZone);
    const QDateTime t = local(2025, 3, 7, 9, 0);
    // Valid JSON with an unknown reason: one such snapshot is enough to make the whole day file
    // unreadable.
    const QByteArray damaged = R"([{"date":1,"apps":[],"hidden":[],"windows":[],"reason":"x"}])";
    ASSERT_TRUE(FileIO::writeAtomically(h.file(t), damaged));
    EXPECT_EQ(h.append(snap(t)), std::optional<bool>(true));
    const QStringList aside = QDir(h.folder()).entryList({"2025-03-07.json.unreadable-*"});
    ASSERT_EQ(aside.size(), 1);
    // The old content must survive byte for byte under the new name, while the append goes on in a
    // new file.
    EXPECT_EQ(*FileIO::read(h.folder() + "/" + aside[0]), damaged);
    EXPECT_EQ(h.all().size(), 1);

    // A folder that cannot be made is an error, not a skip.
    EXPECT_TRUE(FileIO::writeAtomically(home.file("blocker"), "x"));
    // A regular file stands where the parent folder would have to be, so creating the folder
    // fails.
    DeskHistory blocked(home.file("blocker/DeskHistory"), 7, kZone);
    QString error;
    EXPECT_EQ(blocked.append(snap(t), &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    // A frame that is not a number cannot be encoded.
    DeskSnapshot nan = snap(t.addSecs(60), Reason::manual);
    nan.windows[0].frame.x = std::nan("");
    EXPECT_EQ(h.append(nan, &error), std::nullopt);
    EXPECT_EQ(h.all().size(), 1);
}

TEST(DeskHistoryTest, ABatchIsWrittenAsSingleAppendsWouldAndKeepsTheStoredBytes) {
    const QDateTime t0 = local(2025, 3, 7, 9, 0);
    // In the first row the periodic snapshots at 900 and 1100 s repeat the desk before them within
    // the hour, so three of five are written. In the second, the one 600 s before the stored
    // snapshot forces it to move, so its bytes cannot remain the start of the file.
    const struct {
        const char* name;
        QList<DeskSnapshot> batch;
        bool storedBytesKept;
    } rows[] = {
        {"in date order, one periodic skipped",
         {snap(t0.addSecs(900)), snap(t0.addSecs(960), Reason::manual),
          snap(t0.addSecs(960), Reason::beforeWorkspace),
          snap(t0.addSecs(1000), Reason::periodic, {"a", "b", "c"}),
          snap(t0.addSecs(1100), Reason::periodic, {"a", "b", "c"})},
         true},
        {"one before the stored snapshot",
         {snap(t0.addSecs(-600), Reason::manual), snap(t0.addSecs(3600))},
         false},
        {"over midnight",
         {snap(local(2025, 3, 7, 23, 59)), snap(local(2025, 3, 8, 0, 1)),
          snap(local(2025, 3, 8, 0, 0), Reason::manual)},
         true},
    };
    // A day file as another writer may have left it: pretty, with a line end.
    const QByteArray stored = *Json::encodePretty(QJsonArray{snap(t0).toJson()}) + "\n";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempHome one, batch;
        DeskHistory single(one.file("DeskHistory"), 7, kZone);
        DeskHistory together(batch.file("DeskHistory"), 7, kZone);
        // Both stores start from the same bytes, so a later difference can come just from
        // appending one by one or as a batch.
        ASSERT_TRUE(FileIO::writeAtomically(single.file(t0), stored));
        ASSERT_TRUE(FileIO::writeAtomically(together.file(t0), stored));
        qsizetype expected = 0;
        // Counts the snapshots that the one-by-one route really wrote; a skip and an error both
        // add 0.
        for (const DeskSnapshot& s : row.batch)
            expected += single.append(s).value_or(false) ? 1 : 0;
        EXPECT_EQ(together.append(row.batch), std::optional<qsizetype>(expected));
        EXPECT_EQ(together.all(), single.all());
        const QByteArray day = *FileIO::read(together.file(t0));
        // Compares up to the last "]", since that bracket has to give way to the added snapshots.
        // The stored text is pretty-printed, so encoding it again in compact form would show here
        // as a changed prefix.
        EXPECT_EQ(day.startsWith(stored.left(stored.lastIndexOf(']'))), row.storedBytesKept);
    }

    // A day file out of date order is sorted and written anew.
    {
        test::TempHome home;
        DeskHistory h(home.file("DeskHistory"), 7, kZone);
        ASSERT_TRUE(FileIO::writeAtomically(
            h.file(t0), *DeskHistory::encode({snap(t0.addSecs(600), Reason::manual), snap(t0)})));
        // The new snapshot is the latest of the three, so it alone would not call for a rewrite;
        // the order already in the file does.
        EXPECT_EQ(h.append({snap(t0.addSecs(1300), Reason::manual)}), std::optional<qsizetype>(1));
        const auto day = DeskHistory::decode(*FileIO::read(h.file(t0)));
        ASSERT_TRUE(day.has_value());
        QList<QDateTime> dates;
        for (const DeskSnapshot& s : *day)
            dates.append(s.date);
        EXPECT_EQ(dates, QList<QDateTime>({t0, t0.addSecs(600), t0.addSecs(1300)}));
    }

    // A snapshot that cannot be encoded is left out; the others are written.
    test::TempHome home;
    DeskHistory h(home.file("DeskHistory"), 7, kZone);
    DeskSnapshot nan = snap(t0.addSecs(60), Reason::manual);
    nan.windows[0].frame.x = std::nan("");
    QString error;
    // Here nullopt does not mean that nothing was written: the two good snapshots are in the file,
    // so a caller that repeats the batch after an error would offer them again.
    EXPECT_EQ(h.append({snap(t0), nan, snap(t0.addSecs(120), Reason::manual)}, &error),
              std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(h.all(), QList<DeskSnapshot>({snap(t0), snap(t0.addSecs(120), Reason::manual)}));
}

TEST(DeskHistoryTest, AnAppendNeverMakesADayFileLargerThanTheReaderTakes) {
    // A day file over the cap would be set aside unread, and the day's
    // snapshots with it: an append that would grow it so is refused.
    test::TempHome home;
    DeskHistory h(home.file("DeskHistory"), 7, kZone);
    const QDateTime t0 = local(2025, 3, 7, 9, 0);
    const QByteArray first = *Json::encodeCompact(snap(t0).toJson());
    const QByteArray next = *Json::encodeCompact(snap(t0.addSecs(60), Reason::manual).toJson());
    // Padded so that one more snapshot ("," and its bytes) fills it exactly.
    const qsizetype padding = DeskHistory::kMaxFileBytes - first.size() - next.size() - 3;
    // JSON allows spaces between tokens, so the padded file is still a readable day file of one
    // snapshot.
    const QByteArray stored = "[" + QByteArray(padding, ' ') + first + "]";
    ASSERT_TRUE(test::writeFile(h.file(t0), stored));
    EXPECT_EQ(h.append(snap(t0.addSecs(60), Reason::manual)), std::optional<bool>(true));
    const QByteArray full = *FileIO::read(h.file(t0));
    // The limit is inclusive: a file of exactly the cap may be written. Reaching this size also
    // shows that the padding was kept and the array not encoded anew.
    EXPECT_EQ(full.size(), DeskHistory::kMaxFileBytes);

    QString error;
    // Manual again, so this is a refusal with an error and not a skip.
    EXPECT_EQ(h.append(snap(t0.addSecs(120), Reason::manual), &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(*FileIO::read(h.file(t0)), full);
    // A file filled to the cap must still be readable, or the day's two snapshots would be missing
    // here.
    EXPECT_EQ(h.all().size(), 2);
}

TEST(DeskHistoryTest, AllMergesReadableJsonFilesInDateOrder) {
    test::TempHome home;
    DeskHistory h(home.file("DeskHistory"), 7, kZone);
    // The later day goes in first, so the order checked below cannot come from the order of the
    // calls.
    h.append(snap(local(2025, 3, 8, 9, 0)));
    h.append(snap(local(2025, 3, 7, 9, 0)));
    h.append(snap(local(2025, 3, 7, 18, 0), Reason::manual));
    const QString dir = h.folder() + "/";
    // An object instead of an array; this file and the next, with its unknown reason, are left out
    // without spoiling the merge.
    EXPECT_TRUE(FileIO::writeAtomically(dir + "2025-03-06.json", R"({"date":1})"));
    EXPECT_TRUE(FileIO::writeAtomically(
        dir + "2025-03-05.json",
        R"([{"date":1,"apps":[],"hidden":[],"windows":[],"reason":"later"}])"));
    EXPECT_TRUE(FileIO::writeAtomically(dir + "notes.JSON", "[]"));
    EXPECT_TRUE(FileIO::writeAtomically(
        dir + "extra.json",
        R"([{"date":1741000000,"apps":["x"],"hidden":[],"windows":[],"reason":"manual"}])"));
    const auto all = h.all();
    // Two snapshots of 7 March, one of 8 March, and the one from extra.json, whose name is no
    // date. The last comes first because 1741000000 s falls on 3 March 2025.
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].apps, QStringList{"x"});
    EXPECT_EQ(all[1].date, local(2025, 3, 7, 9, 0));
    EXPECT_EQ(all[3].date, local(2025, 3, 8, 9, 0));

    EXPECT_TRUE(DeskHistory(home.file("missing"), 7, kZone).all().isEmpty());
    EXPECT_TRUE(h.forget());
    // The folder goes with everything in it, including the files that the store did not write.
    EXPECT_FALSE(QFileInfo::exists(h.folder()));
    EXPECT_TRUE(h.all().isEmpty());
    // A missing folder is already forgotten.
    EXPECT_TRUE(h.forget());
}

TEST(DeskHistoryTest, PruneTouchesOnlyDecodableDayFiles) {
    test::TempHome home;
    DeskHistory h(home.file("DeskHistory"), 7, kZone);
    // Keeping 7 days puts the cut-off at 13 March, 12:00, the same time of day as now and not
    // midnight, so a day file can lie on both sides of it.
    const QDateTime now = local(2025, 3, 20, 12, 0);
    const QString dir = h.folder() + "/";
    h.append(snap(now.addSecs(-777600)));                         // 9 days old, alone in its day
    h.append(snap(now.addSecs(-7 * 86400)));                      // exactly at the cut-off
    // Must be manual: a periodic repeat of the desk stored just before would be skipped, and the
    // day would have nothing to trim.
    h.append(snap(now.addSecs(-7 * 86400 - 60), Reason::manual)); // just before it, same day
    h.append(snap(now));
    const QString fresh = h.file(now);
    const QByteArray freshBytes = *FileIO::read(fresh);
    const QByteArray old =
        R"([{"date":1000,"apps":[],"hidden":[],"windows":[],"reason":"manual"}])";
    EXPECT_TRUE(FileIO::writeAtomically(dir + "keep-me.json", old));
    // Shaped like a day file, but 30 February is no date, so its old snapshot must be left alone.
    EXPECT_TRUE(FileIO::writeAtomically(dir + "2025-02-30.json", old));
    // A real day name well before the cut-off, but the content cannot be decoded, so the file is
    // kept rather than deleted.
    EXPECT_TRUE(FileIO::writeAtomically(dir + "2025-01-01.json", "not json"));
    EXPECT_TRUE(FileIO::writeAtomically(dir + "2025-01-02.txt", "x"));

    h.prune(now);
    // Its single snapshot was too old, so the whole file goes instead of staying as an empty
    // array.
    EXPECT_FALSE(QFileInfo::exists(h.file(now.addSecs(-777600))));
    const auto cut = DeskHistory::decode(*FileIO::read(h.file(now.addSecs(-7 * 86400))));
    ASSERT_TRUE(cut.has_value());
    ASSERT_EQ(cut->size(), 1);
    // A snapshot exactly at the cut-off is kept; the one 60 s older in the same file is gone.
    EXPECT_EQ(cut->first().date, now.addSecs(-7 * 86400));
    EXPECT_EQ(*FileIO::read(fresh), freshBytes);
    for (const char* name :
         {"keep-me.json", "2025-02-30.json", "2025-01-01.json", "2025-01-02.txt"})
        EXPECT_TRUE(QFileInfo::exists(dir + name)) << name;
    EXPECT_EQ(h.all().size(), 4); // two kept snapshots and the two odd files' old ones

    // Pruning where no folder exists must simply return.
    DeskHistory(home.file("missing"), 7, kZone).prune(now);
}

TEST(DeskHistoryTest, PickAndDays) {
    const QDateTime t = local(2025, 3, 7, 12, 0);
    const QList<DeskSnapshot> one{snap(t.addSecs(1800))};
    // With nothing at or before the asked time, the first later snapshot is taken if it is at most
    // 1800 s ahead; one second more, as in the next check, yields nothing.
    EXPECT_EQ(DeskHistory::pick(one, t)->date, t.addSecs(1800));
    EXPECT_FALSE(DeskHistory::pick(one, t.addSecs(-1)).has_value());
    EXPECT_FALSE(DeskHistory::pick({}, t).has_value());
    const QList<DeskSnapshot> list{snap(t.addSecs(-600)), snap(t), snap(t.addSecs(600))};
    EXPECT_EQ(DeskHistory::pick(list, t)->date, t);
    // The latest snapshot not after the asked time wins, not the nearest: t + 600 is one second
    // away, yet t is picked.
    EXPECT_EQ(DeskHistory::pick(list, t.addSecs(599))->date, t);
    EXPECT_EQ(DeskHistory::pick(list, t.addSecs(-1200))->date, t.addSecs(-600));
    // Looking back has no such half-hour limit: this snapshot is nearly a day older than the asked
    // time.
    EXPECT_EQ(DeskHistory::pick(list, t.addDays(1))->date, t.addSecs(600));

    const QList<DeskSnapshot> day{snap(local(2025, 3, 6, 22, 0)), snap(local(2025, 3, 7, 9, 10)),
                                  snap(local(2025, 3, 7, 14, 0)), snap(local(2025, 3, 7, 9, 50))};
    // Days come newest first, each with its local midnight and its distinct hours in ascending
    // order. 09:10 and 09:50 share the single 9, although 14:00 stands between them in the input.
    EXPECT_EQ(DeskHistory::days(day, kZone),
              (QList<DeskHistory::Day>{{local(2025, 3, 7, 0, 0), {9, 14}},
                                       {local(2025, 3, 6, 0, 0), {22}}}));
    // In New York the same moments fall on other days and hours.
    const QTimeZone ny("America/New_York");
    EXPECT_EQ(DeskHistory::days(day, ny).size(), 2);
    // New York is six hours behind Berlin on these dates, so 9 and 14 become 3 and 8.
    EXPECT_EQ(DeskHistory::days(day, ny).first().hours, QList<int>({3, 8}));
    EXPECT_TRUE(DeskHistory::days({}, kZone).isEmpty());
}
