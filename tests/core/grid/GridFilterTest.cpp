/*
 * Checks how a GridFilter narrows a board of tiles and a list of workspaces, how strictly it reads
 * its JSON form, and how it is kept in LocalUserDefaults. The filtering tests share one fixture
 * board and turn results into short strings and id lists, so a whole grid compares in one line.
 * The storage tests each work in a fresh temporary folder. The last one also runs on a manual
 * clock, because the key under which a damaged value is set aside contains the current time in
 * milliseconds.
 */
#include "core/grid/GridFilter.h"

#include "core/base/Clock.h"
#include "core/base/Json.h"
#include "core/base/Uuid.h"
#include "platform/local/LocalUserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Each workspace ends with a URL item after its apps, so the filter has to pass over items that
// are not apps. All share the name "W", which leaves the id as the way to tell them apart.
Workspace workspace(const QUuid& id, const QStringList& apps) {
    Workspace w;
    w.id = id;
    w.name = QStringLiteral("W");
    for (const QString& app : apps)
        w.items.append(Workspace::Item::app(app));
    w.items.append(Workspace::Item::url(QStringLiteral("https://example.com")));
    return w;
}

// Title and emoji get fixed, non-empty values so that a test can prove they survive when the
// filter shortens the app list.
Tile folder(const QUuid& id, const QStringList& apps) {
    Folder f;
    f.id = id;
    f.title = QStringLiteral("F");
    f.apps = apps;
    f.emoji = QStringLiteral("*");
    return Tile::folder(f);
}

// What the grid shows, as "app" or "Title[apps]" per tile.
QStringList shown(const std::vector<Tile>& tiles) {
    QStringList out;
    for (const Tile& tile : tiles) {
        // asApp() gives null for a folder tile, which is why the other branch may use asFolder()
        // without a check.
        if (const QString* app = tile.asApp())
            out.append(*app);
        else
            out.append(uuidText(tile.asFolder()->id).left(1) + "[" +
                       tile.asFolder()->apps.join(",") + "]");
    }
    return out;
}

class GridFilterTest : public ::testing::Test {
protected:
    // Folder ids start with F, E and D so the shown lists stay readable.
    QUuid f = *parseUuid("F0000000-0000-0000-0000-000000000001");
    QUuid e = *parseUuid("E0000000-0000-0000-0000-000000000002");
    QUuid d = *parseUuid("D0000000-0000-0000-0000-000000000003");
    QUuid w1 = *parseUuid("10000000-0000-0000-0000-0000000000A1");
    QUuid w2 = *parseUuid("20000000-0000-0000-0000-0000000000A2");
    QUuid w3 = *parseUuid("30000000-0000-0000-0000-0000000000A3");
    // Belongs to no workspace in the list below, like a choice whose workspace was deleted after
    // the filter was made.
    QUuid gone = *parseUuid("90000000-0000-0000-0000-0000000000FF");
    // No tile on the board holds Z, so choosing w3 offers a workspace without adding anything to
    // the grid.
    QList<Workspace> all = {workspace(w1, {"A", "B"}), workspace(w2, {"C"}), workspace(w3, {"Z"})};
    // X is in no workspace, so its presence tells a whole folder F from a reduced one. Folder D
    // holds only C and should vanish whenever C is not allowed.
    std::vector<Tile> board = {Tile::app("A"),        Tile::app("C"),   folder(f, {"A", "X"}),
                               folder(e, {"A", "C"}), folder(d, {"C"}), Tile::app("B")};

    // Keeps the order of the list, so comparing the result also checks the order in which
    // workspaces are offered.
    QList<QUuid> ids(const QList<Workspace>& list) {
        QList<QUuid> out;
        for (const auto& w : list)
            out.append(w.id);
        return out;
    }
};

TEST_F(GridFilterTest, ANameAloneIsEmptyAndFiltersNothing) {
    const GridFilter filter{"Work", {}, {}, std::nullopt};
    EXPECT_TRUE(filter.isEmpty());
    EXPECT_EQ(filter.tiles(board, all), board);
    EXPECT_EQ(filter.offeredWorkspaces(all), all);
    // No value means that apps are not limited at all, which differs from an empty set that would
    // let none through.
    EXPECT_EQ(filter.allowedApps(all), std::nullopt);
}

TEST_F(GridFilterTest, TilesAndWorkspacesForEachKindOfChoice) {
    struct Row {
        const char* name;
        GridFilter filter;
        QStringList tiles;
        QList<QUuid> offered;
    };
    // The filter fields are name, folders, workspaces and the single workspace. With W1 alone, A
    // and B are allowed: tile C goes, F loses X, E loses C, and D would be empty and is dropped. A
    // folder chosen itself stays whole, hence F[A,X] when F and W1 are combined. A single
    // workspace overrides the other choices, so F is missing under W2 although it was chosen.
    const Row rows[] = {
        {"only folder F", {"", {f}, {}, std::nullopt}, {"F[A,X]"}, {w1, w2, w3}},
        {"only workspace W1 (A, B)",
         {"", {}, {w1}, std::nullopt},
         {"A", "F[A]", "E[A]", "B"},
         {w1}},
        {"folder F and workspace W1",
         {"", {f}, {w1}, std::nullopt},
         {"A", "F[A,X]", "E[A]", "B"},
         {w1}},
        {"single workspace W2 with folder F chosen too",
         {"", {f}, {}, w2},
         {"C", "E[C]", "D[C]"},
         {w2}},
        {"single workspace that no longer exists", {"", {}, {}, gone}, {}, {}},
        {"one chosen workspace gone, the other shown",
         {"", {}, {gone, w2}, std::nullopt},
         {"C", "E[C]", "D[C]"},
         {w2}},
        {"all chosen workspaces gone", {"", {}, {gone}, std::nullopt}, {}, {}},
        {"workspaces in list order, not choice order",
         {"", {}, {w3, w1}, std::nullopt},
         {"A", "F[A]", "E[A]", "B"},
         {w1, w3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Choices whose workspaces are all gone still count as a filter. The grid then shows
        // nothing instead of falling back to everything.
        EXPECT_FALSE(row.filter.isEmpty());
        EXPECT_EQ(shown(row.filter.tiles(board, all)), row.tiles);
        EXPECT_EQ(ids(row.filter.offeredWorkspaces(all)), row.offered);
    }
    // Reduced folders keep everything but their app list.
    const auto reduced = GridFilter{"", {}, {w1}, std::nullopt}.tiles(board, all);
    // Under W1 the grid is A, F[A], E[A], B, so index 1 is folder F after losing X.
    EXPECT_EQ(reduced[1].asFolder()->emoji, QStringLiteral("*"));
    EXPECT_EQ(reduced[1].asFolder()->title, QStringLiteral("F"));
}

TEST_F(GridFilterTest, JsonFormAndStrictReading) {
    // The text comes out with sorted keys and upper-case ids, and an unset single workspace leaves
    // no key behind.
    const GridFilter filter{"", {f}, {w1, w2}, std::nullopt};
    EXPECT_EQ(Json::encodeCompact(filter.toJson()).value(),
              QByteArray(R"({"folders":["F0000000-0000-0000-0000-000000000001"],"name":"",)"
                         R"("workspaces":["10000000-0000-0000-0000-0000000000A1",)"
                         R"("20000000-0000-0000-0000-0000000000A2"]})"));
    const GridFilter single{"x", {}, {}, w3};
    EXPECT_EQ(GridFilter::fromJson(single.toJson()), single);

    struct Row {
        const char* json;
        bool ok;
    };
    // The name and both lists are required with the right types, and one bad list element rejects
    // the whole filter. The single workspace may be absent or null but not malformed. Unknown keys
    // are ignored and lower-case ids are accepted.
    const Row rows[] = {
        {R"({"name":"","folders":[],"workspaces":[]})", true},
        {R"({"workspaces":[],"folders":["f0000000-0000-0000-0000-000000000001"],"name":"a",)"
         R"("onlyWorkspace":null,"other":1})",
         true},
        {R"({"name":"","workspaces":[]})", false},
        {R"({"name":"","folders":[]})", false},
        {R"({"folders":[],"workspaces":[]})", false},
        {R"({"name":1,"folders":[],"workspaces":[]})", false},
        {R"({"name":"","folders":"","workspaces":[]})", false},
        {R"({"name":"","folders":["not a uuid"],"workspaces":[]})", false},
        {R"({"name":"","folders":[7],"workspaces":[]})", false},
        {R"({"name":"","folders":[],"workspaces":[],"onlyWorkspace":"nope"})", false},
        {R"({"name":"","folders":[],"workspaces":[],"onlyWorkspace":5})", false},
        {R"([])", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GridFilter::fromJson(Json::parse(row.json).value()).has_value(), row.ok)
            << row.json;
}

TEST_F(GridFilterTest, SaveAndLoadThroughUserDefaults) {
    QTemporaryDir dir;
    LocalUserDefaults defaults(dir.filePath("defaults.json"));
    EXPECT_EQ(GridFilter::load(defaults), std::nullopt);

    const GridFilter filter{"Focus", {f}, {w1}, w2};
    GridFilter::save(filter, defaults);
    // A second defaults object on the same path has to read the file, so this proves the filter
    // reached the disk and not just memory.
    EXPECT_EQ(GridFilter::load(LocalUserDefaults(dir.filePath("defaults.json"))), filter);
    EXPECT_FALSE(defaults.data(GridFilter::kDefaultsKey)->contains(' '));

    // A filter with only a name is empty, so saving it removes the stored value just as saving no
    // filter does.
    GridFilter::save(GridFilter{"only a name", {}, {}, std::nullopt}, defaults);
    EXPECT_FALSE(defaults.value(GridFilter::kDefaultsKey).isValid());
    // Stores a real filter again, so that the next save has something to remove.
    GridFilter::save(filter, defaults);
    GridFilter::save(std::nullopt, defaults);
    EXPECT_FALSE(defaults.value(GridFilter::kDefaultsKey).isValid());
}

// A stored value that does not decode reads as no filter and stays in place;
// the next save keeps it under its own key before replacing it.
TEST_F(GridFilterTest, AnUnreadableStoredValueIsKeptAside) {
    // The clock stands still unless advanced, so the test can work out the exact key that save()
    // will use.
    auto clock = std::make_shared<ManualClock>();
    ClockScope clockScope(clock);
    QTemporaryDir dir;
    LocalUserDefaults defaults(dir.filePath("defaults.json"));
    const QString aside = GridFilter::kDefaultsKey + ".unreadable-" +
                          QString::number(clock->now().toMSecsSinceEpoch());

    // Valid JSON without the required folders list, so it parses but is refused as a filter.
    const QByteArray damaged(R"({"name":"","workspaces":[]})");
    defaults.setValue(GridFilter::kDefaultsKey, damaged);
    EXPECT_EQ(GridFilter::load(defaults), std::nullopt);
    EXPECT_EQ(defaults.data(GridFilter::kDefaultsKey), damaged);
    // Clearing the filter also has to set the damaged value aside first, or the only copy would be
    // lost.
    GridFilter::save(std::nullopt, defaults);
    EXPECT_EQ(defaults.data(aside), damaged);
    EXPECT_FALSE(defaults.value(GridFilter::kDefaultsKey).isValid());

    // A value that is not data at all is kept as it was.
    clock->advance(1);
    // The clock has moved on, so this key differs from the first one and the earlier copy is not
    // overwritten.
    const QString aside2 = GridFilter::kDefaultsKey + ".unreadable-" +
                           QString::number(clock->now().toMSecsSinceEpoch());
    defaults.setValue(GridFilter::kDefaultsKey, QStringLiteral("text"));
    const GridFilter filter{"", {f}, {}, std::nullopt};
    GridFilter::save(filter, defaults);
    EXPECT_EQ(defaults.value(aside2), QVariant(QStringLiteral("text")));
    EXPECT_EQ(GridFilter::load(defaults), filter);

    // A readable value is simply replaced.
    clock->advance(1);
    GridFilter::save(GridFilter{"", {e}, {}, std::nullopt}, defaults);
    // No key for the current time may appear, because the value being replaced could be read.
    EXPECT_FALSE(defaults
                     .value(GridFilter::kDefaultsKey + ".unreadable-" +
                            QString::number(clock->now().toMSecsSinceEpoch()))
                     .isValid());
}

} // namespace
} // namespace velmora
