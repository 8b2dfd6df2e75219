/*
 * Checks the layout tree of pages, apps and folders: how it counts, when two layouts are equal,
 * and how it is written to and read from JSON. Decoding is tested item by item, including which
 * error text a refused item leaves behind, because callers can tell a wrong number of item keys
 * from other damage.
 */
#include "core/grid/Layout.h"
#include "core/base/Json.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The id doubles as the title, so tests that do not care about titles stay short.
LayoutItem app(const char* id) {
    return LayoutItem::app(QString::fromUtf8(id), QString::fromUtf8(id));
}

// Takes value() of the parse result directly, so the text must be well-formed JSON. Only the item
// rules are under test here.
std::optional<LayoutItem> decodeItem(const QByteArray& json, QString* error = nullptr) {
    return LayoutItem::fromJson(Json::parse(json).value(), error);
}

} // namespace

TEST(LayoutTest, CountsAppsEverywhereAndFoldersOnlyOnPages) {
    EXPECT_EQ(Layout{}.appCount(), 0);
    EXPECT_EQ(Layout{}.folderCount(), 0);
    EXPECT_EQ((Layout{{{}, {}}}).appCount(), 0);
    EXPECT_EQ((Layout{{{}, {}}}).folderCount(), 0);

    // Five apps spread over two folder pages, so a count that looked at the first page alone would
    // give 3.
    const LayoutItem folder = LayoutItem::folder(
        QStringLiteral("Work"), {{app("a"), app("b"), app("c")}, {app("d"), app("e")}});
    EXPECT_EQ(folder.appCount(), 5);
    const Layout layout{{{folder}, {app("f")}}};
    EXPECT_EQ(layout.appCount(), 6);
    EXPECT_EQ(layout.folderCount(), 1);

    // One app plus the five in the inner folder makes 6. The folder count stays 1 because only
    // folders directly on a page are counted, not those inside other folders.
    const LayoutItem outer = LayoutItem::folder(QStringLiteral("Outer"), {{app("x"), folder}});
    const Layout nested{{{outer}}};
    EXPECT_EQ(nested.appCount(), 6);
    EXPECT_EQ(nested.folderCount(), 1);
}

TEST(LayoutTest, EqualityComparesEveryPayloadExactly) {
    EXPECT_NE(LayoutItem::app(QStringLiteral("a"), QStringLiteral("A")),
              LayoutItem::app(QStringLiteral("a"), QStringLiteral("B")));
    EXPECT_NE(LayoutItem::folder(QStringLiteral("F"), {}),
              LayoutItem::folder(QStringLiteral("f"), {}));
    // A trailing empty page makes a layout different, so empty pages must not be dropped when
    // comparing or saving.
    EXPECT_NE((Layout{{{app("a")}}}), (Layout{{{app("a")}, {}}}));
    EXPECT_EQ((Layout{{{app("a")}}}), (Layout{{{app("a")}}}));
}

TEST(LayoutTest, JsonRoundTripKeepsPagesFoldersAndTitles) {
    // Covers the shapes that are easily lost on the way: a folder within a folder, an empty page
    // in the middle and an app with an empty title.
    const Layout layout{
        {{app("com.a"),
          LayoutItem::folder(
              QStringLiteral("Tools"),
              {{app("com.b")}, {LayoutItem::folder(QStringLiteral("In"), {{app("com.c")}})}})},
         {},
         {LayoutItem::app(QStringLiteral("com.d"), QString())}}};
    const QByteArray text = Json::encodeCompact(layout.toJson()).value();
    EXPECT_TRUE(
        text.startsWith(R"({"pages":[[{"app":{"bundleID":"com.a","title":"com.a"}},{"folder":)"))
        << text.constData();
    EXPECT_EQ(Layout::fromJson(Json::parse(text).value()).value(), layout);
}

TEST(LayoutTest, ItemDecodingFollowsTheKeyedRules) {
    struct Row {
        const char* name;
        QByteArray json;
        bool ok;
        bool keyCountError;
    };
    // Exactly one of the keys "app" and "folder" must be present. Other keys beside it are
    // ignored, so {"app":…,"x":1} is accepted, while both or neither give the key count error.
    // Keys are case-sensitive, which makes "App" count as neither.
    const Row rows[] = {
        {"app", R"({"app":{"bundleID":"a","title":"A"}})", true, false},
        {"app and another key", R"({"app":{"bundleID":"a","title":"A"},"x":1})", true, false},
        {"app with an extra payload key", R"({"app":{"bundleID":"a","title":"A","n":2}})", true,
         false},
        {"both cases", R"({"app":{"bundleID":"a","title":"A"},"folder":{"title":"","pages":[]}})",
         false, true},
        {"no case", R"({"App":{"bundleID":"a","title":"A"}})", false, true},
        {"empty object", R"({})", false, true},
        {"app without title", R"({"app":{"bundleID":"a"}})", false, false},
        {"title in other case", R"({"app":{"bundleID":"a","Title":"A"}})", false, false},
        {"title of wrong type", R"({"app":{"bundleID":"a","title":3}})", false, false},
        {"folder without pages", R"({"folder":{"title":"F"}})", false, false},
        {"folder page not an array", R"({"folder":{"title":"F","pages":[{}]}})", false, false},
        {"folder with bad inner item", R"({"folder":{"title":"F","pages":[[{"x":{}}]]}})", false,
         true},
        {"not an object", R"(["app"])", false, false},
    };
    for (const Row& row : rows) {
        QString error;
        EXPECT_EQ(decodeItem(row.json, &error).has_value(), row.ok) << row.name;
        // The folder with a bad inner item expects this error as well, so the inner item's message
        // has to be passed up unchanged.
        if (row.keyCountError) {
            EXPECT_EQ(error, Json::kInvalidKeyCount) << row.name;
        } else if (!row.ok) {
            EXPECT_FALSE(error.isEmpty()) << row.name;
        }
    }
    // The outer object follows the same rules: its key is case-sensitive, and one bad item refuses
    // the whole layout.
    EXPECT_FALSE(Layout::fromJson(Json::parse(R"({"Pages":[]})").value()).has_value());
    EXPECT_FALSE(Layout::fromJson(Json::parse(R"({"pages":[[1]]})").value()).has_value());
}
