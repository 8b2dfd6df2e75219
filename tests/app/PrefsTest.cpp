/*
 * Checks how the settings record is turned into a JSON document, read back and kept in a defaults
 * store. Reading is tolerant: a member that cannot be used falls back to its default alone, while
 * a document that is no JSON object gives the defaults as a whole. Saving writes the full record
 * or, if it cannot be encoded, leaves the old one in place. The last test pins the names by which
 * the choices are stored, since a renamed one would no longer be found in settings saved earlier.
 */
#include "app/Prefs.h"

#include "support/FakeServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace velmora;

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. On failure the caller goes on with the defaults.
Prefs decoded(const char* json) {
    const auto prefs = Prefs::decode(QByteArray(json));
    EXPECT_TRUE(prefs.has_value()) << json;
    return prefs.value_or(Prefs());
}

} // namespace

TEST(PrefsTest, DefaultDocumentHoldsEveryKeyButTheAbsentPicture) {
    const QJsonObject o = Prefs().toJson();
    // A setting added or removed changes this count, which is a reminder to look at the stored
    // form too. The picture is the one member left out, as it has no value by default.
    EXPECT_EQ(o.size(), 48);
    EXPECT_FALSE(o.contains(QStringLiteral("backdropImage")));
    EXPECT_EQ(
        o.value(QStringLiteral("toggleShortcut")).toObject(),
        QJsonObject({{"keyCode", 49}, {"modifiers", 2048}, {"key", "Space"}, {"disabled", false}}));
    EXPECT_EQ(
        o.value(QStringLiteral("voiceShortcut")).toObject().value(QStringLiteral("modifiers")),
        6144);
    EXPECT_EQ(o.value(QStringLiteral("protectedApps")).toArray(), QJsonArray({"com.apple.finder"}));
    EXPECT_EQ(o.value(QStringLiteral("workspaceShortcuts")).toObject(), QJsonObject());
    // This shortcut starts out disabled, unlike the one that toggles the launcher.
    EXPECT_EQ(o.value(QStringLiteral("askShortcut")).toObject().value(QStringLiteral("disabled")),
              true);
    EXPECT_EQ(o.value(QStringLiteral("askModelURL")).toString(),
              QStringLiteral("http://127.0.0.1:11434/v1"));
    EXPECT_EQ(o.value(QStringLiteral("askModelName")).toString(), QString());
    EXPECT_EQ(o.value(QStringLiteral("closeApps")).toString(), QStringLiteral("quit"));
    EXPECT_EQ(o.value(QStringLiteral("shakeSensitivity")).toString(), QStringLiteral("normal"));
    // Compact, as the default encoder writes it.
    EXPECT_FALSE(Prefs().encode()->contains('\n'));
}

// Each case states its change to the defaults and the whole records are compared. That shows both
// that the bad member fell back and that its neighbours were left alone.
TEST(PrefsTest, DamagedMembersFallBackOneByOne) {
    struct Case {
        const char* name;
        const char* json;
        std::function<void(Prefs&)> expected; // applied to the defaults
    };
    // Types are strict. 5.5 is no row count, 1 is no bool and "Compact" is not "compact", but 100
    // does for a size, as a whole number is also a valid double. Lists and maps stand or fall as
    // one: a single bad entry gives the default for all of it. An empty list is a valid value and
    // does not bring the default back.
    const Case cases[] = {
        {"empty object", "{}", [](Prefs&) {}},
        {"empty protected list stays empty", R"({"protectedApps":[]})",
         [](Prefs& p) { p.protectedApps.clear(); }},
        {"unknown corner, other members kept", R"({"hotCorner":"middle","showLabels":false})",
         [](Prefs& p) { p.showLabels = false; }},
        {"fractional integer", R"({"rows":5.5,"columns":9})", [](Prefs& p) { p.columns = 9; }},
        {"integer beyond range", R"({"rows":1e20})", [](Prefs&) {}},
        {"integral size", R"({"iconSize":100})", [](Prefs& p) { p.iconSize = 100.0; }},
        {"model address must be text", R"({"askModelURL":7,"askModelName":"llama3"})",
         [](Prefs& p) { p.askModelName = QStringLiteral("llama3"); }},
        {"null picture", R"({"backdropImage":null})", [](Prefs&) {}},
        {"picture set", R"({"backdropImage":"/p.png"})",
         [](Prefs& p) { p.backdropImage = QStringLiteral("/p.png"); }},
        {"one bad shortcut empties the map",
         R"({"workspaceShortcuts":{"A":{"keyCode":1,"modifiers":256,"key":"S","disabled":false},
             "B":{"keyCode":2,"modifiers":256,"key":"D"}}})",
         [](Prefs&) {}},
        {"shortcut without disabled",
         R"({"toggleShortcut":{"keyCode":1,"modifiers":256,"key":"S"}})", [](Prefs&) {}},
        {"list with a number", R"({"extraFolders":["/a",1]})", [](Prefs&) {}},
        {"case names are exact", R"({"mode":"Compact","smartList":"mostUsed"})",
         [](Prefs& p) { p.smartList = Prefs::SmartList::mostUsed; }},
        {"bool as number", R"({"voice":1,"pinch":true})", [](Prefs& p) { p.pinch = true; }},
        {"other enumerations",
         R"({"closeApps":"keep","shakeSensitivity":"firm","iconStyle":"clear"})",
         [](Prefs& p) {
             p.closeApps = WorkspaceSession::CloseApps::keep;
             p.shakeSensitivity = ShakeDetector::Sensitivity::firm;
             p.iconStyle = Prefs::IconStyle::clear;
         }},
        {"unknown member ignored", R"({"fromTheFuture":true})", [](Prefs&) {}},
    };
    for (const Case& c : cases) {
        Prefs expected;
        c.expected(expected);
        EXPECT_EQ(decoded(c.json), expected) << c.name;
    }
}

// Covers a missing value, JSON that is not an object, bytes that are no JSON and a value of
// another type than bytes.
TEST(PrefsTest, StoredValuesThatDoNotReadAsAWholeGiveTheDefaults) {
    Prefs changed;
    changed.rows = 9;
    const QVariant values[] = {QVariant(), QVariant(QByteArray("[1,2]")),
                               QVariant(QByteArray("not json")), QVariant(QStringLiteral("{}")),
                               QVariant(QByteArray("\"text\""))};
    for (const QVariant& value : values) {
        test::MemoryDefaults defaults;
        // The invalid variant stands for a key that was never stored, so it is not put into the
        // store.
        if (value.isValid())
            defaults.values.insert(Prefs::kDefaultsKey, value);
        EXPECT_EQ(Prefs::load(defaults), Prefs()) << value.toString().toStdString();
        EXPECT_EQ(defaults.writes, 0); // loading never writes back
    }
}

TEST(PrefsTest, SaveAndLoadRoundTripEveryKey) {
    Prefs p;
    p.hasSeenWelcome = true;
    p.showInDock = false;
    p.toggleShortcut = Shortcut{3, Shortcut::Command | Shortcut::Shift, QStringLiteral("F"), false};
    p.hotCorner = Prefs::Corner::bottomRight;
    p.mode = Prefs::Mode::compact;
    // A negative count comes back as it is: saving and loading do not correct values.
    p.rows = -2;
    // A fraction that a double holds exactly, so comparing for equality after the round trip is
    // sound.
    p.iconSize = 72.5;
    p.style = Prefs::Style::classic;
    p.backdrop = Prefs::Backdrop::image;
    p.backdropImage = QStringLiteral("/pictures/é.png");
    p.scroll = Prefs::Scroll::vertical;
    p.smartList = Prefs::SmartList::newest;
    p.iconStyle = Prefs::IconStyle::tinted;
    // The repeated folder is deliberate: the list must keep its order and its duplicates.
    p.extraFolders = {QStringLiteral("/opt/apps"), QStringLiteral("/opt/apps")};
    // The default list has one entry. Coming back empty shows that an empty list is stored and not
    // taken for a missing one.
    p.protectedApps = {};
    p.workspaceShortcuts.insert(QStringLiteral("6F1C0E0A-0000-4000-8000-000000000001"),
                                Shortcut{18, Shortcut::Control, QStringLiteral("1"), true});
    p.closeApps = WorkspaceSession::CloseApps::hide;
    p.dismissedHabits = {QStringLiteral("a|b")};
    p.shakeSensitivity = ShakeDetector::Sensitivity::gentle;
    p.voice = true;
    p.spotlight = false;

    test::MemoryDefaults defaults;
    // An older document with an unknown member lies in the store first. Saving must replace it as
    // a whole, not merge into it.
    defaults.values.insert(Prefs::kDefaultsKey, QByteArray(R"({"fromTheFuture":1})"));
    Prefs::save(p, defaults);
    EXPECT_EQ(Prefs::load(defaults), p);
    const QByteArray stored = defaults.values.value(Prefs::kDefaultsKey).toByteArray();
    EXPECT_FALSE(stored.contains("fromTheFuture"));

    // A record that cannot be encoded (a size that is not a number) leaves
    // the stored document as it was.
    const QByteArray before = defaults.values.value(Prefs::kDefaultsKey).toByteArray();
    Prefs broken = p;
    // JSON has no way to write NaN, so one such member makes the whole record impossible to
    // encode.
    broken.iconSize = std::numeric_limits<double>::quiet_NaN();
    Prefs::save(broken, defaults);
    // Comparing the bytes also shows that the record was not written in part.
    EXPECT_EQ(defaults.values.value(Prefs::kDefaultsKey).toByteArray(), before);

    // Without a picture the member is left out, never written as null.
    p.backdropImage.reset();
    Prefs::save(p, defaults);
    EXPECT_FALSE(
        defaults.values.value(Prefs::kDefaultsKey).toByteArray().contains("backdropImage"));
}

// Lists the cases of an enumeration as "name=title", for example "dim=Dark", in the order allCases
// gives. On the way it checks that each stored name reads back as the case it came from.
template <typename E> QStringList namesAndTitles() {
    QStringList out;
    for (const E e : Enumeration::allCases<E>()) {
        out << Enumeration::rawValue(e) + u'=' + Enumeration::title(e);
        EXPECT_EQ(Enumeration::fromRawValue<E>(Enumeration::rawValue(e)), e);
    }
    return out;
}

TEST(PrefsTest, StoredNamesAndTitlesOfThePickers) {
    // Stored settings rely on the names; the lists are in picker order.
    using S = QStringList;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(namesAndTitles<Prefs::Corner>(),
              (S{"off=Off", "topLeft=Top left", "topRight=Top right", "bottomLeft=Bottom left",
                 "bottomRight=Bottom right"}));
    EXPECT_EQ(namesAndTitles<Prefs::Mode>(),
              (S{"fullScreen=Full screen", "compact=Compact window"}));
    EXPECT_EQ(namesAndTitles<Prefs::Style>(), (S{"glass=Liquid Glass", "classic=Classic"}));
    // The stored name and the title can differ freely, as with "dim" and "Dark". A title may be
    // reworded along with this list, but a changed name would make stored settings fall back to
    // the default.
    EXPECT_EQ(namesAndTitles<Prefs::Backdrop>(),
              (S{"blur=Blurred desktop", "dim=Dark", "image=Picture"}));
    EXPECT_EQ(namesAndTitles<Prefs::Scroll>(),
              (S{"paged=Swipe between pages", "vertical=One scrolling list"}));
    EXPECT_EQ(namesAndTitles<Prefs::SmartList>(),
              (S{"off=Off", "suggested=Suggested for now", "recent=Recently opened",
                 "mostUsed=Most used", "newest=Newest apps"}));
    EXPECT_EQ(namesAndTitles<Prefs::IconStyle>(),
              (S{"standard=Standard", "dark=Dark", "tinted=Tinted", "clear=Clear"}));
    EXPECT_EQ(namesAndTitles<ShakeDetector::Sensitivity>(),
              (S{"gentle=Gentle", "normal=Normal", "firm=Firm"}));
    EXPECT_EQ(namesAndTitles<WorkspaceSession::CloseApps>(),
              (S{"quit=Quit them", "hide=Hide them", "keep=Leave them open"}));

    // Only the exact name reads back.
    for (const QString& text : {QStringLiteral("Dim"), QStringLiteral(" dim"), QString()})
        EXPECT_EQ(Enumeration::fromRawValue<Prefs::Backdrop>(text), std::nullopt)
            << text.toStdString();
}
