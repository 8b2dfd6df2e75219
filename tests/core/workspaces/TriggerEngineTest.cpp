/*
 * Checks which workspaces the trigger engine selects for a moment in time, a set of display names,
 * a Focus name or a link. The first three return a list in the order of the workspaces passed in,
 * naming a workspace once even if several of its triggers match. A link yields at most one
 * workspace. The engine gets its input as arguments, so the tests need no clock, screen or running
 * Focus, although display matching also depends on the default locale.
 */
#include "core/workspaces/TriggerEngine.h"

#include "core/base/Uuid.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

using Trigger = Workspace::Trigger;

// Every call makes a new id, so two workspaces with the same name can still be told apart.
Workspace ws(const QString& name, QList<Trigger> triggers = {}) {
    return Workspace{
        newUuid(),           name, QStringLiteral("s"), {}, {}, Workspace::Others::keep,
        std::move(triggers), false};
}

// Keeps the order of the list, so comparing the names also checks the order of the results.
QStringList names(const QList<Workspace>& list) {
    QStringList out;
    for (const Workspace& w : list)
        out.append(w.name);
    return out;
}

const QTimeZone kBerlin("Europe/Berlin");

// A local time in Berlin, as the UTC moment the engine receives.
QDateTime berlin(int y, int mo, int d, int h, int mi, int s = 0) {
    // The result is in UTC, so the engine has to convert it back with the zone it is given: 09:00
    // on 2 March becomes 08:00 UTC.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), kBerlin).toUTC();
}

} // namespace

TEST(TriggerEngineTest, Scheduled) {
    // Weekdays count from Sunday as 1, so 2 to 6 are Monday to Friday. Qt's own dayOfWeek() starts
    // with Monday as 1, so the two numberings must not be mixed.
    const Trigger weekdaysNine = Trigger::schedule({2, 3, 4, 5, 6}, 9, 0);
    const QList<Workspace> list{
        ws("A", {weekdaysNine, Trigger::schedule({2}, 9, 0)}), // both match: listed once
        ws("B", {Trigger::display("x"), Trigger::schedule({1}, 9, 0)}),
        ws("C", {Trigger::focus("x"), weekdaysNine}),
        ws("Empty", {Trigger::schedule({}, 9, 0)}),
        ws("Sunday late", {Trigger::schedule({1}, 23, 30)}),
        ws("DST", {Trigger::schedule({1}, 3, 0)}),
    };
    // A schedule matches throughout its minute: both 09:00:00 and 09:00:59 count, and 09:01 no
    // longer does.
    struct Row {
        const char* name;
        QDateTime at;
        QStringList expected;
    };
    // 2 March 2026 is a Monday; Berlin is UTC+1 in March before the 29th.
    const Row rows[] = {
        {"Monday 09:00:00", berlin(2026, 3, 2, 9, 0, 0), {"A", "C"}},
        {"Monday 09:00:59", berlin(2026, 3, 2, 9, 0, 59), {"A", "C"}},
        {"Monday 09:01", berlin(2026, 3, 2, 9, 1), {}},
        {"Sunday 09:00", berlin(2026, 3, 1, 9, 0), {"B"}},
        {"Sunday 23:30 local is Sunday although UTC is 22:30",
         berlin(2026, 3, 1, 23, 30),
         {"Sunday late"}},
        {"after the spring change 03:00 exists and matches", berlin(2026, 3, 29, 3, 0), {"DST"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(names(TriggerEngine::scheduled(list, row.at, kBerlin)), row.expected) << row.name;

    // The same moment read in UTC is an hour earlier and matches nothing.
    EXPECT_TRUE(
        TriggerEngine::scheduled(list, berlin(2026, 3, 2, 9, 0), QTimeZone::utc()).isEmpty());
    // A default QDateTime is invalid and must match no schedule.
    EXPECT_TRUE(TriggerEngine::scheduled(list, QDateTime(), kBerlin).isEmpty());
}

TEST(TriggerEngineTest, Displays) {
    const QList<Workspace> list{
        ws("Dell", {Trigger::display("DELL")}),
        ws("Long", {Trigger::display("Dell U2723QE monitor")}),
        ws("Empty", {Trigger::display("")}),
        ws("Focus only", {Trigger::focus("Dell")}),
        ws("LG", {Trigger::focus("x"), Trigger::display("lg"), Trigger::display("LG")}),
    };
    // The trigger text must occur in the display name, ignoring case, and not the other way round:
    // "DELL" is found in "Dell U2723QE", but the longer "Dell U2723QE monitor" is not.
    EXPECT_EQ(names(TriggerEngine::displays(list, {"Built-in Retina Display", "Dell U2723QE"})),
              (QStringList{"Dell"}));
    // The LG display is named first, yet Dell leads the result, because the order follows the
    // workspaces.
    EXPECT_EQ(names(TriggerEngine::displays(list, {"LG UltraFine", "DELL P2419H"})),
              (QStringList{"Dell", "LG"}));
    EXPECT_TRUE(TriggerEngine::displays(list, {}).isEmpty());
    // An empty trigger text matches nothing, not even a display whose name is empty too.
    EXPECT_TRUE(TriggerEngine::displays(list, {""}).isEmpty());
}

TEST(TriggerEngineTest, DisplaysFollowTheLocaleCaseRules) {
    // A default-constructed QLocale takes on the current default, which is kept here to be put
    // back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // In Turkish the capital of "i" is "İ", so "İZMIR" lower-cases to "izmır".
    const QList<Workspace> list{ws("Izmir", {Trigger::display("izmir")})};
    // Turkish rules turn "İZMİR" into "izmir". The general Unicode mapping would leave a combining
    // dot after each "i", and the text would not be found. EXPECT_EQ also matters here: an ASSERT
    // would return on failure and leave the Turkish locale set for later tests.
    EXPECT_EQ(names(TriggerEngine::displays(list, {"İZMİR Display"})), QStringList{"Izmir"});
    QLocale::setDefault(saved);
}

TEST(TriggerEngineTest, Focus) {
    const QList<Workspace> list{
        ws("Upper", {Trigger::focus("DEEP WORK")}),
        ws("Trailing", {Trigger::focus("Deep work ")}),
        ws("Prefix", {Trigger::focus("Deep")}),
        ws("Display", {Trigger::display("Deep work")}),
        ws("Twice", {Trigger::focus("deep work"), Trigger::focus("Deep Work")}),
    };
    // Focus names must match in full apart from case, unlike display names. "Deep" is only a part
    // and "Deep work " has an extra space, so both stay out.
    EXPECT_EQ(names(TriggerEngine::focus(list, "Deep work")), (QStringList{"Upper", "Twice"}));
    EXPECT_TRUE(TriggerEngine::focus(list, "").isEmpty());
}

TEST(TriggerEngineTest, WorkspaceLinks) {
    Workspace coding = ws("Coding");
    Workspace deep = ws("Deep Work");
    Workspace slash = ws("Clients/Acme");
    Workspace percent = ws("100% Focus");
    Workspace accent = ws("Été");
    Workspace empty = ws("");
    const QString codingId = uuidText(coding.id);
    // The workspace with the empty name makes an empty key visible: such links find it, while
    // links that are refused or match nothing give nullopt.
    const QList<Workspace> list{coding, deep, slash, percent, accent, empty};
    struct Row {
        QString link;
        std::optional<QString> expected;
    };
    // Scheme and host must match in case, the name need not. The name is decoded twice:
    // "Deep%2520Work" becomes "Deep%20Work" and then "Deep Work". With "100%25%20Focus" the first
    // pass gives "100% Focus", whose bare percent sign cannot be decoded again. A literal percent
    // sign therefore has to be encoded twice, as "100%2525%20Focus" shows.
    const Row rows[] = {
        {"velmora://workspace/Coding", "Coding"},
        {"velmora://workspace/coding", "Coding"},
        {"VELMORA://workspace/Coding", std::nullopt},
        {"velmora://Workspace/Coding", std::nullopt},
        {"other://workspace/Coding", std::nullopt},
        {"velmora:workspace/Coding", std::nullopt},
        {"velmora://open/Coding", std::nullopt},
        {"velmora://workspace/Deep%20Work", "Deep Work"},
        {"velmora://workspace/Deep%2520Work", "Deep Work"}, // decoded twice
        {"velmora://workspace/Deep%20Work?x=1#frag", "Deep Work"},
        {"velmora://workspace/Clients/Acme", "Clients/Acme"},
        {"velmora://workspace/%C3%89t%C3%A9", "Été"},
        {"velmora://workspace/100%25%20Focus", ""}, // second decoding fails: empty key
        {"velmora://workspace/100%2525%20Focus", "100% Focus"},
        {"velmora://workspace", ""},
        {"velmora://workspace/", ""},
        {"velmora://workspace/" + codingId.toLower(), "Coding"},
        {"velmora://workspace/" + codingId, "Coding"},
        {"velmora://workspace/Nothing", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto found = TriggerEngine::workspace(row.link, list);
        EXPECT_EQ(found ? std::optional<QString>(found->name) : std::nullopt, row.expected)
            << row.link.toStdString();
    }
    // Without a workspace named "" the empty key finds nothing.
    EXPECT_FALSE(TriggerEngine::workspace("velmora://workspace/", {coding}));

    // An earlier workspace named like a later one's UUID wins.
    Workspace later = ws("Later");
    // The name is the lower-case UUID while the link carries the form from uuidText, so the match
    // relies on names being compared without case.
    Workspace impostor = ws(uuidText(later.id).toLower());
    const auto found =
        TriggerEngine::workspace("velmora://workspace/" + uuidText(later.id), {impostor, later});
    // The result is dereferenced next, so the test must stop here if nothing was found.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, impostor.id);
}
