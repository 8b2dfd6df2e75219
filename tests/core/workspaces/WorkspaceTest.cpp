/*
 * Checks a workspace as a value, as JSON and as a file on disk. Saving encodes the whole list
 * before it replaces the file, so a list that cannot be encoded or is too large leaves the old
 * bytes alone. Loading takes all or nothing: one element that does not decode gives an empty list,
 * and the next save moves such a file aside. The helpers build workspaces in code or splice JSON
 * text by hand, so that reading is also tested on input that saving would not produce. Choosing
 * the apps to set aside and the titles need no file.
 */
#include "core/workspaces/Workspace.h"

#include "core/base/Json.h"
#include "core/base/Uuid.h"
#include "support/LoweredSetupLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;
using velmora::test::TempHome;

namespace {

using Item = Workspace::Item;
using Trigger = Workspace::Trigger;
using Others = Workspace::Others;

// The id is the same on every call, so two workspaces from here differ only in what the test
// changes, and saved files can be compared byte by byte.
Workspace make(QList<Item> items, Others others) {
    return Workspace{parseUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")).value(),
                     QStringLiteral("Deep Work"),
                     QStringLiteral("hammer"),
                     std::move(items),
                     {},
                     others,
                     {},
                     false};
}

// Fills every field, so a round trip that loses one of them fails the comparison.
Workspace full() {
    Workspace w = make({Item::app(QStringLiteral("com.apple.Safari")),
                        Item::file(QStringLiteral("/Users/me/Notes.txt")),
                        Item::url(QStringLiteral("https://example.com/a?b=c"))},
                       Others::hide);
    // The first frame has fractions and a negative origin, as a window partly off the screen may
    // have. The three slots cover a screen name that is set, one that is absent, and one that is
    // present but empty. The last two must stay apart when written and read back.
    w.windows = {
        Workspace::WindowSlot{QStringLiteral("com.apple.Safari"),
                              0,
                              {0.5, -25, 1512, 920.25},
                              QStringLiteral("Built-in Retina Display")},
        Workspace::WindowSlot{
            QStringLiteral("com.apple.Safari"), 1, {10, 20, 30, 40}, std::nullopt},
        Workspace::WindowSlot{QStringLiteral("x.y"), 2, {0, 0, 1, 1}, QString()},
    };
    // One trigger of each kind, since each has its own JSON shape.
    w.triggers = {Trigger::schedule({2, 3, 4, 5, 6}, 9, 0), Trigger::display(QStringLiteral("LG")),
                  Trigger::focus(QStringLiteral("Work"))};
    w.focusGrid = true;
    return w;
}

// A file that cannot be opened reads as empty bytes, so an empty result alone does not prove that
// the file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on.
    // The macro also needs the function to return void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A valid one-workspace file whose workspace object is spliced from `members`
// (a JSON object body) so a row can break one member at a time.
QByteArray fileWith(const QByteArray& members) {
    return "[{" + members + "}]";
}

// Rows below break this text by replacing exact pieces of it, and a replace that finds nothing
// changes nothing. If you edit a member here, edit the matching pieces in the rows too. The id is
// in lower case, so the good row also shows that reading accepts it although saving writes upper
// case.
const QByteArray kGoodMembers =
    R"("id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","name":"N","symbol":"s",)"
    R"("items":[{"app":{"_0":"a"}}],"windows":[],"others":"hide","triggers":[],"focusGrid":false)";

} // namespace

TEST(WorkspaceTest, AppIDsKeepOrderAndRepeatsAndSkipFilesAndLinks) {
    const Workspace w = make({Item::app(QStringLiteral("a")), Item::file(QStringLiteral("/f")),
                              Item::url(QStringLiteral("u:")), Item::app(QStringLiteral("b")),
                              Item::app(QStringLiteral("a"))},
                             Others::keep);
    // The result has one entry per app item, not per distinct app: "a" stands first and last and
    // is listed twice.
    EXPECT_EQ(w.appIDs(), (QStringList{"a", "b", "a"}));
}

TEST(WorkspaceTest, AppsToSetAside) {
    struct Row {
        const char* name;
        Others others;
        QStringList running;
        QSet<QString> protectedApps;
        QStringList expected;
    };
    // The workspace in each row holds just Safari, so any other running app is a stranger.
    // Strangers come back in running order with their repeats. The app's own id, Finder and the
    // protected ids are left out. Ids are compared exactly, so "COM.APPLE.SAFARI" counts as a
    // stranger even though Safari belongs to the workspace.
    const Row rows[] = {
        {"keep sets nothing aside", Others::keep, {"x.y", "z"}, {}, {}},
        {"hide sets aside only the stranger",
         Others::hide,
         {"com.apple.Safari", "com.apple.finder", "x.y"},
         {},
         {"x.y"}},
        {"own app and Finder are never set aside",
         Others::quit,
         {"com.zorvane.velmora", "com.apple.finder", "q"},
         {},
         {"q"}},
        {"protected apps stay", Others::quit, {"p", "q"}, {"p"}, {"q"}},
        {"repeats and order kept", Others::hide, {"b", "a", "b"}, {}, {"b", "a", "b"}},
        {"comparison is case-sensitive",
         Others::hide,
         {"COM.APPLE.SAFARI"},
         {},
         {"COM.APPLE.SAFARI"}},
    };
    for (const Row& row : rows) {
        const Workspace w = make({Item::app(QStringLiteral("com.apple.Safari"))}, row.others);
        EXPECT_EQ(w.appsToSetAside(row.running, row.protectedApps), row.expected) << row.name;
    }
}

TEST(WorkspaceTest, JsonRoundTripAndUpperCaseIds) {
    TempHome home;
    // Neither "a" nor "b" has been made by the test, so saving has to create the folders on the
    // way.
    const QString path = home.file(QStringLiteral("a/b/workspaces.json"));
    const QList<Workspace> list{full(), make({}, Others::quit)};
    QString error;
    ASSERT_TRUE(Workspace::save(list, path, &error)) << error.toStdString();
    EXPECT_EQ(Workspace::load(path), list);

    const QByteArray text = readAll(path);
    EXPECT_TRUE(text.contains("\"6F9619FF-8B86-D011-B42D-00C04FC964FF\"")) << text.constData();
    // Pins the layout as well as the content: two-space indents, a space before each colon, and
    // "focusGrid" ahead of "id".
    EXPECT_TRUE(text.startsWith("[\n  {\n    \"focusGrid\" : true,\n    \"id\""));
    // The slot without a screen name has no member at all; the empty one keeps it.
    EXPECT_EQ(text.count("\"screenName\""), 2);
    EXPECT_TRUE(text.contains(R"("app" : {)"));
    EXPECT_TRUE(text.contains(R"("_0" : "com.apple.Safari")"));

    // Any 64-bit integer is written and read back exactly.
    Workspace huge = make({}, Others::keep);
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Passed through a
    // double it would come back as 9007199254740992 and the lists would differ.
    huge.windows = {{QStringLiteral("a"), 9007199254740993, {0, 0, 1, 1}, std::nullopt}};
    // Hours, minutes and weekdays are not checked against a range, so even the ends of the 64-bit
    // range must survive.
    huge.triggers = {Trigger::schedule({std::numeric_limits<qint64>::min(), 9007199254740993},
                                       std::numeric_limits<qint64>::max(), -1)};
    const QString hugePath = home.file(QStringLiteral("huge.json"));
    ASSERT_TRUE(Workspace::save({huge}, hugePath));
    EXPECT_EQ(Workspace::load(hugePath), QList<Workspace>{huge});

    // The command-line tool reads the top-level array and each "name".
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    // Uses Qt's own parser instead of Workspace::load, to show that a reader knowing nothing of
    // this class can find the names.
    ASSERT_TRUE(doc.isArray());
    EXPECT_EQ(doc.array().at(0).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("Deep Work"));
}

// Unknown members are ignored, but an item or trigger must have exactly one known case, whose name
// is case-sensitive: "App" is unknown, which leaves the item with none. Types are strict: 0 is not
// a boolean, "1" is not a number, and 9.5 is not an hour. Ranges are not checked, so hour 25 and
// weekday 99 are read as they stand.
TEST(WorkspaceTest, ReadingRules) {
    struct Row {
        const char* name;
        QByteArray json;
        bool decodes;
    };
    const Row rows[] = {
        {"good file", fileWith(kGoodMembers), true},
        {"empty array", "[]", true},
        {"unknown members ignored at every level",
         fileWith(kGoodMembers + R"(,"extra":{"x":1})")
             .replace(R"({"app":{"_0":"a"}})", R"({"app":{"_0":"a","more":1},"other":2})"),
         true},
        {"top level is an object", "{}", false},
        {"truncated", fileWith(kGoodMembers).chopped(2), false},
        {"item with two cases",
         fileWith(kGoodMembers)
             .replace(R"({"app":{"_0":"a"}})", R"({"app":{"_0":"a"},"file":{"_0":"b"}})"),
         false},
        {"item with no case",
         fileWith(kGoodMembers).replace(R"({"app":{"_0":"a"}})", R"({"App":{"_0":"a"}})"), false},
        {"item payload not a string",
         fileWith(kGoodMembers).replace(R"({"_0":"a"})", R"({"_0":1})"), false},
        {"missing focusGrid", fileWith(kGoodMembers).replace(R"(,"focusGrid":false)", ""), false},
        {"null name", fileWith(kGoodMembers).replace(R"("name":"N")", R"("name":null)"), false},
        {"capital H in others",
         fileWith(kGoodMembers).replace(R"("others":"hide")", R"("others":"Hide")"), false},
        {"bad uuid", fileWith(kGoodMembers).replace(R"("id":"6f9619ff)", R"("id":"zz9619ff)"),
         false},
        {"focusGrid as number",
         fileWith(kGoodMembers).replace(R"("focusGrid":false)", R"("focusGrid":0)"), false},
        {"fractional hour",
         fileWith(kGoodMembers)
             .replace(R"("triggers":[])",
                      R"("triggers":[{"schedule":{"weekdays":[1],"hour":9.5,"minute":0}}])"),
         false},
        {"weekday as text",
         fileWith(kGoodMembers)
             .replace(R"("triggers":[])",
                      R"("triggers":[{"schedule":{"weekdays":["1"],"hour":9,"minute":0}}])"),
         false},
        {"out-of-range integers are kept",
         fileWith(kGoodMembers)
             .replace(R"("triggers":[])",
                      R"("triggers":[{"schedule":{"weekdays":[0,99,-3],"hour":25,"minute":-1}}])"),
         true},
        {"trigger with two cases",
         fileWith(kGoodMembers)
             .replace(R"("triggers":[])",
                      R"("triggers":[{"display":{"_0":"a"},"focus":{"_0":"b"}}])"),
         false},
        {"screenName of another type",
         fileWith(kGoodMembers)
             .replace(R"("windows":[])", R"("windows":[{"bundleID":"a","index":0,"screenName":3,)"
                                         R"("frame":{"x":0,"y":0,"width":1,"height":1}}])"),
         false},
        {"frame member missing",
         fileWith(kGoodMembers)
             .replace(R"("windows":[])",
                      R"("windows":[{"bundleID":"a","index":0,"frame":{"x":0,"y":0,"width":1}}])"),
         false},
        {"index fractional",
         fileWith(kGoodMembers)
             .replace(R"("windows":[])", R"("windows":[{"bundleID":"a","index":0.5,)"
                                         R"("frame":{"x":0,"y":0,"width":1,"height":1}}])"),
         false},
    };
    TempHome home;
    const QString path = home.file(QStringLiteral("workspaces.json"));
    for (const Row& row : rows) {
        writeAll(path, row.json);
        // load gives an empty list both for a file it cannot read and for a valid empty array, so
        // the "[]" row is let through here. The check through listFromJson below does tell the two
        // apart.
        EXPECT_EQ(!Workspace::load(path).isEmpty() || row.json == "[]", row.decodes) << row.name;
        const auto json = Json::parse(row.json);
        QString error;
        // Text that is not JSON stops at parse, so the list is decoded only when there is a value
        // to decode. In that case the error stays empty in the failure message.
        EXPECT_EQ(json && Workspace::listFromJson(*json, &error).has_value(), row.decodes)
            << row.name << " " << error.toStdString();
    }

    // One bad element among good ones makes the whole file read as empty.
    writeAll(path, "[{" + kGoodMembers + "},{" +
                       QByteArray(kGoodMembers).replace("\"hide\"", "\"x\"") + "}]");
    // The first element is good and the second has an unknown "others" value. Returning only the
    // good one would let the next save drop the other for good.
    EXPECT_TRUE(Workspace::load(path).isEmpty());
    EXPECT_TRUE(Workspace::load(home.file(QStringLiteral("missing.json"))).isEmpty());
}

TEST(WorkspaceTest, KeyCountErrorAndScreenNameAndWeekdaySet) {
    QString error;
    EXPECT_FALSE(
        Item::fromJson(Json::parse(R"({"app":{"_0":"a"},"url":{"_0":"b"}})").value(), &error));
    // The message is compared with the constant, so the failure must come from counting the cases
    // and not from a payload.
    EXPECT_EQ(error, Json::kInvalidKeyCount);

    const auto slot = Workspace::WindowSlot::fromJson(
        Json::parse(
            R"({"bundleID":"a","index":3,"screenName":null,"frame":{"x":1,"y":2,"width":3,"height":4}})")
            .value());
    ASSERT_TRUE(slot);
    // A null screen name reads the same as a missing one, and is left out when the slot is written
    // again.
    EXPECT_EQ(*slot, (Workspace::WindowSlot{"a", 3, {1, 2, 3, 4}, std::nullopt}));
    EXPECT_FALSE(slot->toJson().toObject().contains(QStringLiteral("screenName")));

    const auto trigger = Trigger::fromJson(
        Json::parse(R"({"schedule":{"weekdays":[2,2,3],"hour":9,"minute":5}})").value());
    ASSERT_TRUE(trigger);
    // Weekdays form a set: [2,2,3] becomes two days, equal to a schedule given as {3, 2}, and two
    // numbers are written back.
    EXPECT_EQ(*trigger, Trigger::schedule({3, 2}, 9, 5));
    const QJsonArray written =
        trigger->toJson().toObject().value("schedule").toObject().value("weekdays").toArray();
    EXPECT_EQ(written.size(), 2);
    // Equal triggers must hash alike whatever order their days were given in, or a hash container
    // would keep both.
    EXPECT_EQ(qHash(*trigger), qHash(Trigger::schedule({2, 3}, 9, 5)));
    // The kind is part of equality, so the same text under another case is a different value.
    EXPECT_NE(Trigger::display(QStringLiteral("x")), Trigger::focus(QStringLiteral("x")));
    EXPECT_NE(Item::app(QStringLiteral("x")), Item::file(QStringLiteral("x")));
}

TEST(WorkspaceTest, SaveFailuresLeaveTheOldFileByteIdentical) {
    TempHome home;
    const QString path = home.file(QStringLiteral("workspaces.json"));
    ASSERT_TRUE(Workspace::save({full()}, path));
    // The bytes that every refused save below has to leave in place.
    const QByteArray before = readAll(path);

    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Workspace w = full();
        // JSON has no way to write NaN or infinity. Only the second slot is spoiled, so a check of
        // the first slot alone would miss it.
        w.windows[1].frame.height = bad;
        QString error;
        EXPECT_FALSE(Workspace::save({w}, path, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readAll(path), before);
    }
    // No partly written file may stay behind. This has to come before "blocked" is created, which
    // would be listed here too.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"workspaces.json"});

    // A folder that cannot be created (a file stands in its way).
    writeAll(home.file(QStringLiteral("blocked")), "x");
    EXPECT_FALSE(Workspace::save({full()}, home.file(QStringLiteral("blocked/workspaces.json"))));

    // A list larger than the store reads back is not written: the next
    // start would set the file aside and find no workspaces.
    const qint64 size = Workspace::encodeFile({full(), full()})->size();
    {
        // One byte less than the encoded size is refused, and the next block allows exactly that
        // size, so the limit itself still counts as fitting. Each limit sits in its own block so
        // that the two do not overlap.
        test::LoweredSetupLimit limit(size - 1);
        QString error;
        EXPECT_FALSE(Workspace::save({full(), full()}, path, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("The workspaces take more than")))
            << error.toStdString();
        EXPECT_EQ(readAll(path), before);
    }
    {
        test::LoweredSetupLimit limit(size);
        ASSERT_TRUE(Workspace::save({full(), full()}, path));
        // Loading under the same limit shows that saving and reading agree on where it lies.
        EXPECT_EQ(Workspace::load(path).size(), 2);
    }
}

TEST(WorkspaceTest, ListsSavedByTurnsEachWriteTheirOwnBytes) {
    // A list saved again reuses its encoding: each file must still hold the
    // list saved to it, whichever was saved before.
    TempHome home;
    // Keeps the id and everything else but the name, so an encoding looked up by id alone would
    // write the wrong workspace.
    Workspace other = full();
    other.name = QStringLiteral("Other");
    // The first list returns after another one has been saved, and the empty list comes both
    // before and after a longer one. A kept encoding that was not matched to its list would show
    // in one of these turns.
    const QList<QList<Workspace>> turns = {{full()}, {other}, {full()}, {}, {other, full()}, {}};
    for (int i = 0; i < int(turns.size()); ++i) {
        const QString path = home.file(QStringLiteral("turn%1.json").arg(i));
        ASSERT_TRUE(Workspace::save(turns[i], path));
        EXPECT_EQ(Workspace::load(path), turns[i]) << i;
    }
    // The same list gives the same bytes, whether its encoding was reused or made anew.
    EXPECT_EQ(readAll(home.file(QStringLiteral("turn0.json"))),
              readAll(home.file(QStringLiteral("turn2.json"))));
}

TEST(WorkspaceTest, UndecodableFileIsSetAsideBeforeTheNextSave) {
    TempHome home;
    const QString path = home.file(QStringLiteral("workspaces.json"));
    // Still valid JSON, but "Hide" with a capital is not a known value, so the file parses and
    // then fails to decode.
    const QByteArray damaged = fileWith(QByteArray(kGoodMembers).replace("\"hide\"", "\"Hide\""));
    writeAll(path, damaged);
    ASSERT_TRUE(Workspace::load(path).isEmpty());

    // Even an empty list may not simply overwrite the damaged file, whose content would then be
    // lost.
    ASSERT_TRUE(Workspace::save({}, path));
    EXPECT_EQ(readAll(path), QByteArray("[]"));
    // The part after the dash is matched by a wildcard, so the test does not depend on how it is
    // chosen.
    const QStringList aside =
        QDir(home.path()).entryList({QStringLiteral("workspaces.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(home.file(aside.first())), damaged);

    // A readable file is replaced in place, nothing more is set aside.
    ASSERT_TRUE(Workspace::save({full()}, path));
    // The one file found is the copy from the first save. A second would mean that a readable file
    // had been set aside as well.
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files).size(),
              1);
}

TEST(WorkspaceTest, OthersTextAndTitles) {
    EXPECT_EQ(Workspace::allOthers(), (QList<Others>{Others::keep, Others::hide, Others::quit}));
    // Each text must lead back to its own value. Reading it is case-sensitive, so "Quit" gives
    // none.
    for (const Others o : Workspace::allOthers())
        EXPECT_EQ(Workspace::othersFromText(Workspace::text(o)), o);
    EXPECT_FALSE(Workspace::othersFromText(QStringLiteral("Quit")));
    EXPECT_EQ(Workspace::title(Others::keep), QStringLiteral("Leave other apps open"));
    EXPECT_EQ(Workspace::title(Others::hide), QStringLiteral("Hide other apps"));
    EXPECT_EQ(Workspace::title(Others::quit), QStringLiteral("Quit other apps"));
    EXPECT_EQ(Workspace::localizedTitle(Others::quit), QStringLiteral("Quit other apps"));
}

// Day 1 is Sunday and day 7 Saturday, and days are listed in that order however they were given.
// "Every day" goes by the count, so {0, 2, 3, 4, 5, 6, 7} qualifies although 0 is no day. Numbers
// outside 1 to 7 are skipped, not wrapped round: 8 does not become Sunday. Without days, the space
// before "at" remains. Hours and minutes are padded to two digits.
TEST(WorkspaceTest, TriggerTitles) {
    struct Row {
        const char* name;
        Trigger trigger;
        const char* english;
    };
    const Row rows[] = {
        {"every day", Trigger::schedule({1, 2, 3, 4, 5, 6, 7}, 7, 30), "Every day at 07:30"},
        {"any seven numbers", Trigger::schedule({0, 2, 3, 4, 5, 6, 7}, 7, 30),
         "Every day at 07:30"},
        {"working week", Trigger::schedule({2, 3, 4, 5, 6}, 9, 0), "Weekdays at 09:00"},
        {"four days", Trigger::schedule({5, 2, 4, 3}, 9, 0), "Mon, Tue, Wed, Thu at 09:00"},
        {"Sunday first", Trigger::schedule({7, 1}, 18, 5), "Sun, Sat at 18:05"},
        {"empty set", Trigger::schedule({}, 9, 5), " at 09:05"},
        {"numbers outside 1 to 7 are skipped", Trigger::schedule({-6, 0, 3, 8, 1000}, 9, 5),
         "Tue at 09:05"},
        {"display", Trigger::display(QStringLiteral("LG")), "When \u201CLG\u201D is connected"},
        {"focus", Trigger::focus(QStringLiteral("Work")), "When the Work Focus turns on"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.trigger.title(), QString::fromUtf8(row.english)) << row.name;
    }
    // Without a translation the localized titles equal the English ones, except
    // for day names, which follow the user's language.
    {
        // A default-built QLocale takes the current default, which is put back at the end so that
        // later tests are not run in German. The checks between use EXPECT, which does not leave
        // the test early and skip that.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const Row& row : rows)
            EXPECT_EQ(row.trigger.localizedTitle(), QString::fromUtf8(row.english)) << row.name;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The locale supplies only the day names. The word "at", and "Weekdays" below, come from
        // the translation, so without one they stay English.
        EXPECT_EQ(Trigger::schedule({2, 1}, 8, 0).localizedTitle(),
                  QStringLiteral("So, Mo at 08:00"));
        EXPECT_EQ(Trigger::schedule({2, 3, 4, 5, 6}, 8, 0).localizedTitle(),
                  QStringLiteral("Weekdays at 08:00"));
        QLocale::setDefault(saved);
    }
}
