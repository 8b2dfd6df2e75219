// The folder entity and the query over the stored layout's folders.

#include "core/grid/FolderEntity.h"

#include "core/base/FileIO.h"
#include "core/grid/BoardStore.h"
#include "core/host/VelmoraPaths.h"
#include "support/BoardText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::folder;

namespace {

// Reduces entities to their names in the order given, so a comparison checks the order as well as
// the selection.
QStringList names(const QList<FolderEntity>& entities) {
    QStringList out;
    for (const FolderEntity& e : entities)
        out.append(e.name);
    return out;
}

} // namespace

// App tiles give no entity, and the folders keep the order they have on the grid.
TEST(FolderEntityTest, OneEntityPerFolderTileInGridOrder) {
    test::TempHome home;
    const Folder tools = folder(QStringLiteral("Tools"), {"a", "b", "c"});
    const Folder media = folder(QStringLiteral("Media"), {"d"});
    Board board;
    board.tiles = {Tile::app(QStringLiteral("x")), Tile::folder(tools),
                   Tile::app(QStringLiteral("y")), Tile::folder(media)};
    // FolderEntity::all() and the query take no board, so they read what is stored at this path.
    // The save has to come before them.
    BoardStore(VelmoraPaths::layout(), VelmoraPaths::layoutHistory(), 60).save(board, std::nullopt);

    const QList<FolderEntity> all = FolderEntity::all();
    // The last value is the number of apps in the folder: 3 for a, b, c and 1 for d.
    EXPECT_EQ(all, (QList<FolderEntity>{{tools.id, QStringLiteral("Tools"), 3},
                                        {media.id, QStringLiteral("Media"), 1}}));
    EXPECT_EQ(FolderEntity::of(board), all);
    EXPECT_EQ(FolderEntity::typeDisplayName(), QStringLiteral("Folder"));
    EXPECT_EQ(all[0].subtitle(), QStringLiteral("velmora folder · 3 apps"));
    const SearchableItem item = all[0].searchableItem();
    EXPECT_EQ(item.type, SearchableItem::Type::folder);
    EXPECT_EQ(item.title, QStringLiteral("Tools"));
    EXPECT_EQ(item.subtitle, QStringLiteral("velmora folder · 3 apps"));
    EXPECT_EQ(item.symbol, QStringLiteral("folder"));
    EXPECT_EQ(item.contentDescription, QStringLiteral("velmora folder"));
    EXPECT_EQ(item.keywords, QStringList({"Tools", "folder", "velmora"}));

    FolderQuery query;
    // A folder matches when its name contains the text, whatever the letter case: "too" is found
    // in "Tools" but not in "Media". Empty text would be contained in every name, yet it returns
    // nothing.
    const struct {
        const char* text;
        QStringList found;
    } matching[] = {
        {"too", {"Tools"}},
        {"TOOLS", {"Tools"}},
        // One way only: a longer text never matches a folder's name.
        {"Tools for work", {}},
        {"", {}},
    };
    for (const auto& row : matching)
        EXPECT_EQ(names(query.entities(QString::fromUtf8(row.text))), row.found) << row.text;
    // The ids are asked for as media, tools and an unknown one. The answer follows the grid, not
    // the request, and leaves the unknown id out without an error.
    EXPECT_EQ(names(query.entities(QList<QUuid>{media.id, tools.id, QUuid::createUuid()})),
              QStringList({"Tools", "Media"}));
    EXPECT_EQ(names(query.suggestedEntities()), QStringList({"Tools", "Media"}));
}

// A layout that cannot be read counts as one without folders, so callers get empty lists and need
// no error handling.
TEST(FolderEntityTest, MissingOrUnreadableLayoutGivesNothing) {
    const struct {
        const char* name;
        // No value means that no file is written, which differs from a file with empty content.
        std::optional<QByteArray> content;
    } rows[] = {
        {"missing", std::nullopt},
        {"not JSON", QByteArray("{\"tiles\":")},
        {"a list", QByteArray("[]")},
    };
    for (const auto& row : rows) {
        // Made anew for each row, so the "missing" case does not find a layout left by another
        // row.
        test::TempHome home;
        if (row.content) {
            ASSERT_TRUE(FileIO::writeAtomically(VelmoraPaths::layout(), *row.content));
        }
        FolderQuery query;
        EXPECT_TRUE(FolderEntity::all().isEmpty()) << row.name;
        EXPECT_TRUE(query.suggestedEntities().isEmpty()) << row.name;
        // Uses a text that is not empty, because empty text gives nothing even with a good layout
        // and would prove nothing here.
        EXPECT_TRUE(query.entities(QStringLiteral("a")).isEmpty()) << row.name;
    }
}
