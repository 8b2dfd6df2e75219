// The workspace entity and the query other programs look workspaces up with.

#include "core/workspaces/WorkspaceEntity.h"

#include "core/base/FileIO.h"
#include "core/host/VelmoraPaths.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Gives each workspace a fresh random id, so two calls with the same name are still different
// workspaces. A test that looks one up by id must keep the returned object.
Workspace named(const QString& name, const QString& symbol = QStringLiteral("pencil")) {
    Workspace w;
    w.id = QUuid::createUuid();
    w.name = name;
    w.symbol = symbol;
    return w;
}

// Keeps order and repeats, so comparing the result with a list also checks the sequence and that
// no entity came twice.
QStringList names(const QList<WorkspaceEntity>& entities) {
    QStringList out;
    for (const WorkspaceEntity& e : entities)
        out.append(e.name);
    return out;
}

} // namespace

TEST(WorkspaceEntityTest, ShowsItsNameAndIsFoundByNameAndKind) {
    const Workspace writing = named(QStringLiteral("Writing"));
    const WorkspaceEntity entity = WorkspaceEntity::of(writing);
    EXPECT_EQ(entity,
              (WorkspaceEntity{writing.id, QStringLiteral("Writing"), QStringLiteral("pencil")}));
    EXPECT_EQ(WorkspaceEntity::typeDisplayName(), QStringLiteral("Workspace"));

    // The name fills both title and displayName and comes first among the keywords. The fixed kind
    // text fills both subtitle and contentDescription.
    const SearchableItem item = entity.searchableItem();
    EXPECT_EQ(item.type, SearchableItem::Type::workspace);
    EXPECT_EQ(item.id, writing.id);
    EXPECT_EQ(item.title, QStringLiteral("Writing"));
    EXPECT_EQ(item.subtitle, QStringLiteral("velmora workspace"));
    EXPECT_EQ(item.symbol, QStringLiteral("pencil"));
    EXPECT_EQ(item.displayName, QStringLiteral("Writing"));
    EXPECT_EQ(item.contentDescription, QStringLiteral("velmora workspace"));
    EXPECT_EQ(item.keywords, QStringList({"Writing", "workspace", "velmora"}));
}

// The query is handed neither a path nor a list, so the workspaces reach it through the file saved
// at VelmoraPaths::workspaces().
TEST(WorkspaceEntityTest, QueryAnswersFromTheFileInItsOrder) {
    test::TempHome home;
    const Workspace writing = named(QStringLiteral("Writing"));
    const Workspace coding = named(QStringLiteral("Coding"));
    ASSERT_TRUE(Workspace::save({writing, coding}, VelmoraPaths::workspaces()));
    WorkspaceQuery query;

    // Matching ignores case and works both ways round: "writ" is part of the name "Writing", while
    // "Open my Writing workspace" contains the whole name. "Drawing" merely shares "ing" with the
    // names, so it finds nothing.
    const struct {
        const char* text;
        QStringList found;
    } matching[] = {
        {"writ", {"Writing"}},
        {"WRIT", {"Writing"}},
        {"Open my Writing workspace", {"Writing"}},
        {"ing", {"Writing", "Coding"}},
        {"", {}},
        {"Drawing", {}},
    };
    for (const auto& row : matching)
        EXPECT_EQ(names(query.entities(QString::fromUtf8(row.text))), row.found) << row.text;

    // File order, each once; unknown ids add nothing.
    EXPECT_EQ(
        names(query.entities(QList<QUuid>{coding.id, writing.id, coding.id, QUuid::createUuid()})),
        QStringList({"Writing", "Coding"}));
    EXPECT_EQ(names(query.suggestedEntities()), QStringList({"Writing", "Coding"}));

    // A changed file is read again, also when it is replaced within the same
    // second by one of the same size.
    const Workspace drawing = named(QStringLiteral("Drawing"));
    // "Drawing" is as long as "Writing", so the file keeps its size. The query object is the same
    // one as above, so a list it had kept from the first read would show up here.
    ASSERT_TRUE(Workspace::save({drawing, coding}, VelmoraPaths::workspaces()));
    EXPECT_EQ(names(query.suggestedEntities()), QStringList({"Drawing", "Coding"}));
}

TEST(WorkspaceEntityTest, MissingOrUnreadableFileGivesNothing) {
    const struct {
        const char* name;
        // No value means that no file is written at all, which differs from a file with bad
        // content.
        std::optional<QByteArray> content;
    } rows[] = {
        {"missing", std::nullopt},
        {"not JSON", QByteArray("[{")},
        {"an object", QByteArray("{}")},
        {"a workspace without a name",
         QByteArray(R"([{"id":"11111111-1111-1111-1111-111111111111"}])")},
    };
    for (const auto& row : rows) {
        // A new home for each row keeps one row's file from being read by the next.
        test::TempHome home;
        if (row.content) {
            ASSERT_TRUE(FileIO::writeAtomically(VelmoraPaths::workspaces(), *row.content));
        }
        WorkspaceQuery query;
        EXPECT_TRUE(query.suggestedEntities().isEmpty()) << row.name;
        EXPECT_TRUE(query.entities(QStringLiteral("a")).isEmpty()) << row.name;
        EXPECT_TRUE(query.entities(QList<QUuid>{QUuid::createUuid()}).isEmpty()) << row.name;
    }
}
