// Tiles as assistive technologies see them: one button per cell, named by
// its spoken title, with its badge, selection and highlight, and a press
// that activates it.

#include "launcher/grid/TileGrid.h"

#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/PagedGrid.h"
#include "support/ModelFixture.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QUuid kFolder = QUuid::fromString(QStringLiteral("{0E9E9900-0000-4000-8000-0000000000A1}"));

// Builds the board both tests index into: Mail, Maps and Notes as top-level tiles 0 to 2, and the
// folder Work, holding Code and Draw, as tile 3. A new tile added ahead of these shifts the
// numbers used in the tests below.
struct A11yFixture {
    ModelFixture f;
    LauncherState state;

    A11yFixture() {
        // Launches act as on the launcher's own state.
        LauncherController::shared().attach(state);
        AppModel& m = f.makeModel();
        QHash<QString, InstalledApp> apps;
        Board board;
        Folder work{kFolder, QStringLiteral("Work"), {}, {}, {}, {}};
        for (const char* name : {"Mail", "Maps", "Notes", "Code", "Draw"}) {
            const QString id = QStringLiteral("org.example.") + QLatin1String(name);
            apps.insert(id, InstalledApp{id, QLatin1String(name),
                                         f.home.file(id + QStringLiteral(".desktop"))});
            // Only the ids ending in Code or Draw go into the folder, and the size check stops it
            // at two apps. The spoken title "Folder Work, 2 apps" depends on that count.
            if (work.apps.size() < 2 && (id.endsWith(u"Code") || id.endsWith(u"Draw")))
                work.apps.append(id);
            else
                board.tiles.push_back(Tile::app(id));
        }
        // Added after the loop, so the folder is the last tile wherever its apps stand in the
        // list.
        board.tiles.push_back(Tile::folder(work));
        m.setApps(apps);
        m.setBoard(board);
        state.setPresented(true);
    }
};

} // namespace

TEST(TileAccessibleTest, EachCellIsANamedButtonWithItsStates) {
    A11yFixture t;
    t.f.model().setBadges({{QStringLiteral("org.example.Mail"), QStringLiteral("12345")}});
    t.state.setSelected({QStringLiteral("org.example.Maps")});
    // The highlight is a cell index, not an app id: 2 is Notes, the row expected to be focused.
    // Maps is selected instead, so the two states can't be mistaken for each other.
    t.state.setHighlight(2);
    // Declared after the fixture, so the grid is destroyed before the model and state it was
    // given.
    PagedGrid grid(t.f.model(), t.state);
    grid.resize(1440, 500);
    // Qt then treats the widget as shown, with its layout done, without putting a window on the
    // screen.
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    // Three apps and one folder. The two apps inside the folder add no cells of their own.
    ASSERT_EQ(list->childCount(), 4);

    struct Row {
        const char* name;
        const char* description;
        bool selected;
        bool focused;
    };
    // In board order, since the row number is also the child index.
    const Row rows[] = {
        {"Open Mail", "12345 notifications", false, false}, // the full entry, not the bullet
        {"Open Maps", "", true, false},
        {"Open Notes", "", false, true},
        {"Folder Work, 2 apps", "", false, false},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        QAccessibleInterface* cell = list->child(i);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->isValid());
        EXPECT_EQ(cell->role(), QAccessible::Button);
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(cell->text(QAccessible::Description), QString::fromUtf8(rows[i].description));
        // QAccessible::State packs its flags into one-bit integer fields; the cast gives them the
        // same type as the expected value.
        EXPECT_EQ(bool(cell->state().selected), rows[i].selected);
        EXPECT_EQ(bool(cell->state().focused), rows[i].focused);
        EXPECT_EQ(cell->parent(), list);
        EXPECT_EQ(list->indexOfChild(cell), i);
        EXPECT_EQ(list->child(i), cell) << "the same cell keeps its interface";
        // Hit testing finds the cell at its own centre.
        EXPECT_EQ(list->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    EXPECT_EQ(list->focusChild(), list->child(2));

    // Badges off: no notifications are spoken.
    Prefs prefs = t.f.model().prefs();
    prefs.showBadges = false;
    t.f.model().setPrefs(prefs);
    // The badge text is still set in the model, so the empty description comes from the preference
    // alone. The interface obtained before the change has to reflect it.
    EXPECT_EQ(list->child(0)->text(QAccessible::Description), QString());
}

TEST(TileAccessibleTest, PressActivatesEvenWithASelection) {
    A11yFixture t;
    t.state.setSelected({QStringLiteral("org.example.Maps")});
    PagedGrid grid(t.f.model(), t.state);
    grid.resize(1440, 500);
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_TRUE(list);

    // The folder opens although apps are selected; a click would only have
    // cleared the selection.
    QAccessibleActionInterface* folder = list->child(3)->actionInterface();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    folder->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(t.state.openFolder(), kFolder);
    EXPECT_FALSE(t.state.selected().isEmpty());

    // An app is launched.
    list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The list holds exactly one path, so the earlier press on the folder launched nothing.
    EXPECT_EQ(t.f.running->opened,
              QStringList{t.f.home.file(QStringLiteral("org.example.Mail.desktop"))});

    // A cell whose tile left the board is no longer valid.
    QAccessibleInterface* mail = list->child(0);
    // Edits a copy and hands it back through setBoard, which is how the grid gets to learn that
    // the tile is gone.
    Board board = t.f.model().board();
    board.tiles.erase(board.tiles.begin());
    t.f.model().setBoard(board);
    // The pointer was taken before the tile left, so the interface object has to outlive its tile
    // for this call to be possible.
    EXPECT_FALSE(mail->isValid());
    EXPECT_EQ(list->childCount(), 3);
}
