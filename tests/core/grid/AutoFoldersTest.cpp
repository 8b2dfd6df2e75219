/*
 * Checks how installed apps are grouped into folders on a board: first the mapping from a category
 * to a folder title, then whole boards, then reading the category out of real bundles on disk. The
 * board tests feed a list of apps and a category lookup held in memory to the builder, and compare
 * a simplified picture of the tiles, because folder ids differ from one build to the next. The
 * last test leaves the lookup out, so the builder has to read the bundles itself. Expected lists
 * are in board order, so they check sorting as well as grouping.
 */
#include "core/grid/AutoFolders.h"

#include "support/FixtureBundles.h"
#include "support/TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AutoFoldersTest, FolderTitles) {
    const QString p = QStringLiteral("public.app-category.");
    // Each row pairs a declared category with the expected title, where nullopt means no automatic
    // folder. With the prefix taken out, "x" + p + "music" leaves "xmusic", which matches nothing,
    // while p + p + "music" leaves plain "music". Likewise "kids-games" counts as Games by its
    // ending, but "gamesx" does not.
    const std::pair<std::optional<QString>, std::optional<QString>> rows[] = {
        {std::nullopt, std::nullopt},
        {p, std::nullopt},
        {p + "developer-tools", "Developer"},
        {p + "graphics-design", "Creative"},
        {p + "photography", "Creative"},
        {"video", "Creative"}, // the prefix is not required
        {p + "business", "Productivity"},
        {p + "productivity", "Productivity"},
        {p + "utilities", "Utilities"},
        {p + "social-networking", "Social"},
        {p + "lifestyle", "Entertainment"},
        {p + "sports", "Entertainment"},
        {p + "weather", "Information"},
        {p + "books", "Information"},
        {p + "finance", "Finance"},
        {p + "medical", "Health"},
        {p + "navigation", "Travel"},
        {p + "action-games", "Games"},
        {p + "games", "Games"},
        {"games", "Games"},
        {"x" + p + "music", std::nullopt},           // the rest is compared whole
        {p + p + "music", "Entertainment"},          // every occurrence is removed
        {"Public.app-category.music", std::nullopt}, // case matters
        {p + "Music", std::nullopt},
        {p + "gamesx", std::nullopt},
        {p + "kids-games", "Games"},
        {p + "shopping", std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [category, title] : rows)
        EXPECT_EQ(AutoFolders::folderTitle(category), title)
            << category.value_or("<none>").toStdString();
}

class AutoFoldersBoardTest : public ::testing::Test {
protected:
    // Full category by bundle ID. An app without an entry here declares no category.
    QHash<QString, QString> categories;
    std::vector<InstalledApp> apps;

    // Takes the category without its prefix; an empty one stores no entry. The folder matters too,
    // since the app's path can decide its group.
    void add(const QString& id, const QString& name, const QString& category,
             const QString& folder = "/Applications") {
        apps.push_back({id, name, folder + "/" + name + ".app"});
        if (!category.isEmpty())
            categories.insert(id, "public.app-category." + category);
    }
    // Passes a lookup into the map in place of the bundle reader, so the paths in apps need not
    // exist.
    Board build(int minimum = 2) {
        return AutoFolders::board(apps, minimum, [this](const InstalledApp& app) {
            const auto it = categories.constFind(app.bundleID);
            return it == categories.constEnd() ? std::nullopt : std::optional(*it);
        });
    }
};

// What the tests compare of a tile. The folder id is left out because it is new in every build.
struct Shape {
    QString title; // empty for an app tile
    QStringList apps;
    bool operator==(const Shape&) const = default;
};

std::vector<Shape> shape(const Board& board) {
    std::vector<Shape> out;
    for (const Tile& tile : board.tiles) {
        if (const Folder* folder = tile.asFolder())
            out.push_back({folder->title, folder->apps});
        else
            out.push_back({QString(), {*tile.asApp()}});
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Shape; without it a failed comparison would not print readable tiles.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << "{" << s.title.toStdString() << ": " << s.apps.join(",").toStdString() << "}";
}

// Groups of one stay below the minimum of 2, so no folder appears. The loose apps sort as alpha,
// Beta, Zed, which shows that letter case is ignored: by character code Beta would come before
// alpha.
TEST_F(AutoFoldersBoardTest, EmptyAndAllDifferent) {
    EXPECT_TRUE(build().tiles.empty());
    add("z", "Zed", "finance");
    add("a", "alpha", "music");
    add("b", "Beta", "");
    const Board board = build();
    EXPECT_EQ(shape(board), (std::vector<Shape>{{"", {"a"}}, {"", {"b"}}, {"", {"z"}}}));
    EXPECT_TRUE(board.hidden.isEmpty() && board.renames.isEmpty() && board.icons.isEmpty());
}

TEST_F(AutoFoldersBoardTest, LooseAppsFirstThenFoldersByTitle) {
    add("x", "Xcode", "developer-tools");
    add("m", "Money", "finance");
    add("b", "BBEdit", "developer-tools");
    add("t", "Terminal", "developer-tools", "/System/Applications/Utilities");
    add("p", "Photos", "photography");
    add("s", "Sketch", "graphics-design");
    // Terminal declares developer-tools but lives in a Utilities folder,
    // alone there, so it stays loose.
    EXPECT_EQ(shape(build()), (std::vector<Shape>{
                                  {"", {"m"}},
                                  {"", {"t"}},
                                  {"Creative", {"p", "s"}},
                                  {"Developer", {"b", "x"}},
                              }));
    // Two in Utilities and Creative: Creative still comes first.
    add("d", "Disk Utility", "", "/Applications/Utilities");
    // Disk Utility declares no category, yet its path puts it with Terminal, and the group of two
    // now reaches the minimum. Terminal therefore leaves the loose apps.
    EXPECT_EQ(shape(build()), (std::vector<Shape>{
                                  {"", {"m"}},
                                  {"Creative", {"p", "s"}},
                                  {"Developer", {"b", "x"}},
                                  {"Utilities", {"d", "t"}},
                              }));
}

// The minimum is inclusive: three music apps make a folder at 3 but not at 4. Inside the folder
// the order is App 1, App 2, App 10, so the ids read c, b, a.
TEST_F(AutoFoldersBoardTest, MinimumDecidesWhetherAGroupBecomesAFolder) {
    add("a", "App 10", "music");
    add("b", "App 2", "music");
    add("c", "App 1", "music");
    add("n", "App 3", "");
    EXPECT_EQ(shape(build(3)),
              (std::vector<Shape>{{"", {"n"}}, {"Entertainment", {"c", "b", "a"}}}));
    // One app short: all loose, sorted by name with numbers by value.
    EXPECT_EQ(shape(build(4)),
              (std::vector<Shape>{{"", {"c"}}, {"", {"b"}}, {"", {"n"}}, {"", {"a"}}}));
}

TEST_F(AutoFoldersBoardTest, TwoBuildsDifferOnlyInFolderIds) {
    add("x", "Xcode", "developer-tools");
    add("b", "BBEdit", "developer-tools");
    add("y", "Yarn", "games");
    // "racing-games" and "games" must land in one group. Otherwise Yarn and Wii would be loose
    // tiles at the front, and the asFolder() results used below at indexes 0 and 1 would be null.
    add("w", "Wii", "racing-games");
    const Board first = build();
    const Board second = build();
    EXPECT_EQ(shape(first), shape(second));
    EXPECT_NE(first.tiles[0].asFolder()->id, second.tiles[0].asFolder()->id);
    EXPECT_FALSE(first.tiles[0].asFolder()->id.isNull());
    EXPECT_NE(first.tiles[0].asFolder()->id, first.tiles[1].asFolder()->id);
    EXPECT_FALSE(first.tiles[0].asFolder()->color || first.tiles[0].asFolder()->emoji ||
                 first.tiles[0].asFolder()->cover);
}

TEST(AutoFoldersCategoryTest, ReadsTheDeclaredCategoryFromTheBundle) {
    test::TempHome home;
    const QString folder = home.systemRoot() + "/Applications";
    test::FixtureApp music = test::fixtureApp("Music", "com.example.music");
    music.category = "public.app-category.music";
    music.binary = true;
    test::FixtureApp odd = test::fixtureApp("Odd", "com.example.odd");
    // A number where a string is expected has to read as no category.
    odd.extra.insert("LSApplicationCategoryType", 12);
    // Writes the bundle on each call and uses the path it returns, so the category is read from a
    // bundle on disk.
    const auto at = [&](const test::FixtureApp& app) {
        return InstalledApp{app.bundleID, app.name, test::writeBundle(folder, app)};
    };
    EXPECT_EQ(AutoFolders::category(at(music)), QStringLiteral("public.app-category.music"));
    EXPECT_EQ(AutoFolders::category(at(odd)), std::nullopt);
    EXPECT_EQ(AutoFolders::category(InstalledApp{"gone", "Gone", folder + "/Gone.app"}),
              std::nullopt);

    // The default category function reads bundles.
    test::FixtureApp more = test::fixtureApp("More Music", "com.example.more");
    more.category = "public.app-category.entertainment";
    const Board board = AutoFolders::board({at(music), at(odd), at(more)}, 2);
    // Stops here on a wrong count, since the next lines index both tiles. Music and entertainment
    // share the title Entertainment, and "More Music" sorts before "Music"; the app without a
    // usable category stays loose in front.
    ASSERT_EQ(board.tiles.size(), 2u);
    EXPECT_EQ(*board.tiles[0].asApp(), QStringLiteral("com.example.odd"));
    EXPECT_EQ(board.tiles[1].asFolder()->apps,
              (QStringList{"com.example.more", "com.example.music"}));
}

} // namespace
} // namespace velmora
