/*
 * Checks how a session records what opening a workspace did, and how that record is used to close
 * it again. begin compares the workspace's apps with the running ones and sorts the result into
 * launched, hidden and quit lists. closePlan later turns those lists into steps, and remaining
 * measures the time left against the end that begin worked out. Times are passed in as arguments,
 * so the results do not hang on the clock. The JSON form and the text for a duration are checked
 * on their own.
 */
#include "core/workspaces/WorkspaceSession.h"

#include "core/base/Uuid.h"

#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;

namespace {

using Item = Workspace::Item;
using Others = Workspace::Others;
using CloseApps = WorkspaceSession::CloseApps;

// Adds a link after the apps, so the launched lists expected below also show that links are not
// counted as apps. The initialiser goes by position: items and windows stand before others,
// triggers and focusGrid after it.
Workspace workspace(const QStringList& apps, Others others) {
    Workspace w{newUuid(), QStringLiteral("W"), QStringLiteral("s"), {}, {}, others, {}, false};
    for (const QString& a : apps)
        w.items.append(Item::app(a));
    w.items.append(Item::url(QStringLiteral("https://example.com")));
    return w;
}

const QDateTime kTen = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0), QTimeZone::utc());

} // namespace

// In the first row B already runs, so only A is launched. Of the others, D is hidden already and
// Finder is exempt, which leaves C to hide. With quit, D is listed too, because being hidden
// spares an app from hiding but not from quitting.
TEST(WorkspaceSessionTest, Begin) {
    struct Row {
        const char* name;
        QStringList apps;
        Others others;
        QStringList running;
        QSet<QString> hiddenNow;
        QSet<QString> protectedApps;
        QStringList launched, hidden, quit;
    };
    const QString finder = QStringLiteral("com.apple.finder");
    const Row rows[] = {
        {"hide skips what was hidden and Finder",
         {"A", "B"},
         Others::hide,
         {"B", "C", "D", finder},
         {"D"},
         {},
         {"A"},
         {"C"},
         {}},
        {"quit quits hidden ones too",
         {"A", "B"},
         Others::quit,
         {"B", "C", "D", finder},
         {"D"},
         {},
         {"A"},
         {},
         {"C", "D"}},
        {"keep sets nothing aside", {"A"}, Others::keep, {"C", "D"}, {}, {}, {"A"}, {}, {}},
        {"all apps running launch nothing",
         {"A", "B"},
         Others::hide,
         {"A", "B"},
         {},
         {},
         {},
         {},
         {}},
        {"a workspace app missing from running counts as launched",
         {"A"},
         Others::hide,
         {"C"},
         {},
         {},
         {"A"},
         {"C"},
         {}},
        {"repeated app stands twice", {"A", "A"}, Others::keep, {}, {}, {}, {"A", "A"}, {}, {}},
        {"protected stays", {"A"}, Others::quit, {"P", "C"}, {}, {"P"}, {"A"}, {}, {"C"}},
    };
    for (const Row& row : rows) {
        const Workspace w = workspace(row.apps, row.others);
        const WorkspaceSession s = WorkspaceSession::begin(w, row.running, row.hiddenNow,
                                                           row.protectedApps, kTen, std::nullopt);
        EXPECT_EQ(s.workspace, w.id) << row.name;
        EXPECT_EQ(s.started, kTen) << row.name;
        // No minutes given means no end at all, unlike zero minutes, which gives an end equal to
        // the start.
        EXPECT_FALSE(s.ends) << row.name;
        EXPECT_EQ(s.launched, row.launched) << row.name;
        EXPECT_EQ(s.hidden, row.hidden) << row.name;
        EXPECT_EQ(s.quit, row.quit) << row.name;
    }
}

TEST(WorkspaceSessionTest, TimedSessionRemaining) {
    const Workspace w = workspace({"com.apple.Safari"}, Others::hide);
    const auto s = WorkspaceSession::begin(w, {"x.y"}, {}, {}, kTen, 25);
    EXPECT_EQ(s.launched, QStringList{"com.apple.Safari"});
    EXPECT_EQ(s.hidden, QStringList{"x.y"});
    ASSERT_TRUE(s.ends);
    // Minutes become seconds: 25 * 60 = 1500.
    EXPECT_EQ(*s.ends, kTen.addSecs(1500));
    EXPECT_EQ(s.remaining(kTen), 1500.0);
    // After 24 minutes and 30 seconds, 1470 of the 1500 seconds are used, which leaves 30.
    EXPECT_EQ(s.remaining(kTen.addSecs(24 * 60 + 30)), 30.0);
    EXPECT_EQ(s.remaining(kTen.addSecs(1500)), 0.0);
    // Past the end the result stays at zero and does not go negative. An invalid time gives zero
    // as well.
    EXPECT_EQ(s.remaining(kTen.addSecs(4000)), 0.0);
    EXPECT_EQ(s.remaining(QDateTime()), 0.0);

    const auto zero = WorkspaceSession::begin(w, {}, {}, {}, kTen, 0);
    EXPECT_EQ(zero.ends, kTen);
    EXPECT_EQ(zero.remaining(kTen), 0.0);
    // A negative length is not raised to zero: -5 minutes puts the end 300 seconds before the
    // start.
    const auto negative = WorkspaceSession::begin(w, {}, {}, {}, kTen, -5);
    EXPECT_EQ(negative.ends, kTen.addSecs(-300));

    const auto untimed = WorkspaceSession::begin(w, {}, {}, {}, kTen, std::nullopt);
    // An untimed session gives no value, so callers can tell "no limit" from "time is up", which
    // is 0.
    EXPECT_FALSE(untimed.remaining(kTen));
}

// The choice moves only the launched apps: into the plan's first list to quit them, into its
// second to hide them, or into neither. The session's hidden and quit lists are passed on
// unchanged in all three plans.
TEST(WorkspaceSessionTest, ClosePlan) {
    const WorkspaceSession s{newUuid(), kTen, std::nullopt, {"L1", "L2"}, {"H"}, {"Q"}};
    using Plan = WorkspaceSession::ClosePlan;
    EXPECT_EQ(s.closePlan(CloseApps::quit), (Plan{{"L1", "L2"}, {}, {"H"}, {"Q"}}));
    EXPECT_EQ(s.closePlan(CloseApps::hide), (Plan{{}, {"L1", "L2"}, {"H"}, {"Q"}}));
    EXPECT_EQ(s.closePlan(CloseApps::keep), (Plan{{}, {}, {"H"}, {"Q"}}));

    EXPECT_EQ(Enumeration::allCases<CloseApps>(),
              (QList<CloseApps>{CloseApps::quit, CloseApps::hide, CloseApps::keep}));
    for (const CloseApps c : Enumeration::allCases<CloseApps>())
        EXPECT_EQ(Enumeration::fromRawValue<CloseApps>(Enumeration::rawValue(c)), c);
    // Raw values are case-sensitive, so a capital letter gives no value.
    EXPECT_FALSE(Enumeration::fromRawValue<CloseApps>(QStringLiteral("Keep")));
}

TEST(WorkspaceSessionTest, JsonRoundTripAndEquality) {
    // The extra 250 milliseconds make the round trip fail if times were written in whole seconds.
    WorkspaceSession s{newUuid(), kTen.addMSecs(250), kTen.addSecs(60), {"a"}, {}, {"q"}};
    EXPECT_EQ(WorkspaceSession::fromJson(s.toJson()), s);
    s.ends.reset();
    // An untimed session leaves the member out instead of writing null.
    EXPECT_FALSE(s.toJson().toObject().contains(QStringLiteral("ends")));
    EXPECT_EQ(WorkspaceSession::fromJson(s.toJson()), s);
    WorkspaceSession other = s;
    other.hidden = {"h"};
    EXPECT_NE(other, s);
    QJsonObject broken = s.toJson().toObject();
    // Unlike "ends", the "quit" list is required: without it the whole session is refused.
    broken.remove(QStringLiteral("quit"));
    EXPECT_FALSE(WorkspaceSession::fromJson(broken));
}

// Parts of a minute are dropped, not rounded: 61.9 gives "1 m". Hours do not roll over into days:
// 90061 is 25 * 3600 + 61, so "25 h 1 m". Negative values and NaN read as under a minute.
TEST(WorkspaceSessionTest, Duration) {
    struct Row {
        double seconds;
        const char* text;
    };
    const Row rows[] = {
        {0, "under 1 m"},
        {59, "under 1 m"},
        {59.99, "under 1 m"},
        {-120, "under 1 m"},
        {60, "1 m"},
        {61.9, "1 m"},
        {3599, "59 m"},
        {3600, "1 h 0 m"},
        {3659, "1 h 0 m"},
        {5400, "1 h 30 m"},
        {90061, "25 h 1 m"},
        {std::numeric_limits<double>::quiet_NaN(), "under 1 m"},
        {-std::numeric_limits<double>::infinity(), "under 1 m"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WorkspaceSession::duration(row.seconds), QString::fromLatin1(row.text))
            << row.seconds;
    // Only the ending is checked for infinity, so the number shown is left open.
    EXPECT_TRUE(WorkspaceSession::duration(std::numeric_limits<double>::infinity()).endsWith(" m"));
}
