// The open-folder panel: its measures, its tiles, its look and the saving
// of an edited title.

#include "launcher/grid/FolderOverlay.h"
#include "launcher/panel/LauncherRoot.h"

#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/FolderGrid.h"
#include "launcher/grid/FolderStyleButton.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TileDrag.h"
#include "launcher/grid/TilePainter.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QUuid kFolder = QUuid::fromString(QStringLiteral("{F01DE700-0000-4000-8000-000000000001}"));

/// Apps "a01"… installed, a top-level "a01" and a folder "Work" holding the
/// others; `hidden` of them hidden, `missing` not installed.
struct PanelFixture {
    ModelFixture f;
    LauncherState state;

    explicit PanelFixture(int inFolder = 5, QStringList hidden = {}, QStringList missing = {}) {
        AppModel& m = f.makeModel();
        QHash<QString, InstalledApp> apps;
        Board board;
        Folder work{kFolder, QStringLiteral("Work"), {}, std::nullopt, {}, {}};
        for (int i = 1; i <= inFolder + 1; ++i) {
            const QString id = QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'));
            if (!missing.contains(id))
                apps.insert(id, InstalledApp{id, QStringLiteral("App %1").arg(i),
                                             f.home.file(id + QStringLiteral(".desktop"))});
            if (i == 1)
                board.tiles.push_back(Tile::app(id));
            else
                work.apps.append(id);
            QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
            icon.fill(QColor::fromHsv((i * 53) % 360, 170, 230));
            IconCache::shared().store(icon, id);
        }
        board.tiles.push_back(Tile::folder(work));
        for (const QString& id : hidden)
            board.hidden.insert(id);
        m.setApps(apps);
        m.setBoard(board);
        m.saveBoard(std::nullopt);
        state.setPresented(true);
        TilePainter::shared().clear();
    }
    AppModel& model() { return f.model(); }
    QString folderTitle() {
        const auto folder = model().board().folder(kFolder);
        return folder ? folder->title : QString();
    }
};

void showOffscreen(QWidget& w) {
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

void save(const QImage& image, const QString& name) {
    const QString dir = QDir::temp().filePath(QStringLiteral("velmora-grid-shots"));
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name));
}

} // namespace

TEST(FolderOverlayTest, SizingTable) {
    struct Case {
        const char* name;
        int count;
        double icon;
        bool labels;
        QSizeF maxSize;
        int columns, rows;
        double width, gridHeight;
    };
    const Case cases[] = {
        {"one app", 1, 72, true, {1440, 900}, 3, 1, 476, 138},
        {"two apps", 2, 72, true, {1440, 900}, 3, 1, 476, 138},
        {"nothing shown", 0, 72, true, {1440, 900}, 3, 0, 476, 16},
        {"nine apps", 9, 72, true, {1440, 900}, 3, 3, 476, 382},
        {"nine, just wide enough", 9, 72, true, {596, 900}, 3, 3, 476, 382},
        {"nine, narrow", 9, 72, true, {500, 900}, 3, 3, 380, 382},
        // 330 of room: two whole rows of 97 with 22 between, and the padding.
        {"nine, short", 9, 72, true, {1440, 600}, 3, 3, 476, 232},
        {"nine without labels", 9, 72, false, {1440, 900}, 3, 3, 476, 310},
        {"ten apps", 10, 72, true, {1440, 900}, 4, 3, 608, 382},
        {"forty apps", 40, 72, true, {1440, 1900}, 6, 7, 872, 870},
        {"forty, capped height", 40, 72, true, {1440, 900}, 6, 7, 872, 470},
        {"forty, capped, no labels", 40, 72, false, {1440, 900}, 6, 7, 872, 464},
        {"less room than a row", 9, 72, true, {1440, 150}, 3, 3, 476, 82.5},
        {"narrower than the margins", 9, 72, true, {100, 900}, 3, 3, 0, 382},
        {"no room at all", 9, 72, true, {0, 0}, 3, 3, 0, 0},
    };
    for (const Case& c : cases) {
        const auto m = FolderOverlay::metrics(c.count, c.icon, c.labels, c.maxSize);
        EXPECT_EQ(m.columns, c.columns) << c.name;
        EXPECT_EQ(m.rows, c.rows) << c.name;
        EXPECT_DOUBLE_EQ(m.panelWidth, c.width) << c.name;
        EXPECT_DOUBLE_EQ(m.gridHeight, c.gridHeight) << c.name;
    }

    // The compact window's icon size drives every measure in compact mode.
    Prefs prefs;
    prefs.iconSize = 96;
    prefs.compactIconSize = 60;
    prefs.showLabels = true;
    prefs.mode = Prefs::Mode::compact;
    const auto compact = FolderOverlay::metrics(9, prefs, {1440, 900});
    EXPECT_DOUBLE_EQ(compact.panelWidth, 3 * (60 + 60) + 80);
    EXPECT_DOUBLE_EQ(compact.gridHeight, 3 * (60 + 50) + 16);
    prefs.mode = Prefs::Mode::fullScreen;
    EXPECT_DOUBLE_EQ(FolderOverlay::metrics(9, prefs, {1440, 900}).panelWidth, 3 * (96 + 60) + 80);
}

TEST(FolderOverlayTest, ShowsInstalledVisibleAppsNumberedFromZero) {
    PanelFixture t(6, {QStringLiteral("a03")}, {QStringLiteral("a05")});
    Prefs prefs = t.model().prefs();
    prefs.iconSize = 72;
    prefs.showLabels = true;
    t.model().setPrefs(prefs);
    t.state.setHintsMode(true);
    t.state.setHighlight(1);
    LauncherRoot root(t.model(), t.state);
    root.resize(1440, 900);
    t.state.setOpenFolder(kFolder);
    showOffscreen(root);
    root.finishAnimations();
    FolderOverlay& panel = root.folderOverlay();
    ASSERT_TRUE(panel.isVisibleTo(&root));
    EXPECT_EQ(panel.shown(), (QStringList{"a02", "a04", "a06", "a07"}));
    EXPECT_EQ(t.model().board().folder(kFolder)->apps.size(), 6) << "left out, not taken out";
    EXPECT_EQ(panel.titleField().text(), QStringLiteral("Work"));
    EXPECT_EQ(panel.titleField().placeholderText(), QStringLiteral("Folder name"));

    // Four apps: three columns, two rows; the card is the panel width wide.
    EXPECT_EQ(panel.currentMetrics().columns, 3);
    EXPECT_EQ(panel.card().width(), 476);
    EXPECT_EQ(panel.scrollArea().height(), 2 * 122 + 16);
    const auto cells = panel.grid().cells();
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].index, 0);
    EXPECT_EQ(cells[3].index, 3);
    EXPECT_EQ(cells[1].rect.left() - cells[0].rect.right(), 16) << "16 between columns";
    EXPECT_EQ(cells[3].rect.top() - cells[0].rect.bottom(), 22) << "22 between rows";
    EXPECT_EQ(cells[0].rect.width(), 72 + 44);
    EXPECT_EQ(panel.grid().inFolder(), kFolder);
    EXPECT_EQ(panel.card().center(), QRect(0, 0, 1440, 900).center());

    QImage shot(root.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(20, 20, 24));
    root.render(&shot, {}, {}, QWidget::DrawChildren);
    save(shot, QStringLiteral("folder-panel.png"));
    // The card is lighter than the dimmed launcher around it, also behind
    // its tiles; its border, white at 0.18 inside the edge, lighter still.
    const QRect card = panel.card();
    const QColor inside = shot.pixelColor(card.left() + 14, card.center().y());
    const QColor behindTiles = shot.pixelColor(card.right() - 40, card.bottom() - 110);
    const QColor outside = shot.pixelColor(card.left() - 60, card.center().y());
    EXPECT_GT(inside.lightness(), outside.lightness() + 20);
    EXPECT_NEAR(behindTiles.lightness(), inside.lightness(), 6) << "the grid is transparent";
    const QColor border = shot.pixelColor(card.center().x(), card.top());
    EXPECT_GT(border.lightness(), inside.lightness() + 10);
    // The shadow, black at 0.45, falls 20 below the card: on a light ground
    // it darkens under the card more than beside it.
    QImage alone(root.size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(QColor(220, 220, 220));
    panel.render(&alone, {}, {}, QWidget::DrawChildren);
    const int belowY = card.bottom() + 20;
    EXPECT_LT(alone.pixelColor(card.center().x(), belowY).lightness() + 30,
              alone.pixelColor(card.center().x(), card.top() - 20).lightness());

    // A tiny launcher leaves no card rather than an inverted one.
    root.resize(90, 90);
    EXPECT_EQ(panel.card().width(), 0);
    root.grab();
}

TEST(FolderOverlayTest, ClicksOnTheCardKeepItOpenOutsideCloseIt) {
    PanelFixture t;
    LauncherRoot root(t.model(), t.state);
    root.resize(1440, 900);
    t.state.setOpenFolder(kFolder);
    showOffscreen(root);
    FolderOverlay& panel = root.folderOverlay();
    const QRect card = panel.card();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(card.left() + 12, card.bottom() - 12));
    EXPECT_EQ(t.state.openFolder(), kFolder) << "the card's own surface";
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(card.left() - 30, card.top()));
    EXPECT_FALSE(t.state.openFolder()) << "the background around it";
    EXPECT_FALSE(panel.isVisibleTo(&root));
}

TEST(FolderOverlayTest, TitleEditsSaveOnceWithTheirReason) {
    PanelFixture t;
    LauncherRoot root(t.model(), t.state);
    root.resize(1440, 900);
    t.state.setOpenFolder(kFolder);
    showOffscreen(root);
    QLineEdit& field = root.folderOverlay().titleField();

    // Blank and unchanged titles save nothing, neither submitted nor closed.
    for (const char* typed : {"   ", "\t", "Work", " Work "}) {
        field.setText(QString::fromUtf8(typed));
        QTest::keyClick(&field, Qt::Key_Return);
        EXPECT_EQ(t.folderTitle(), QStringLiteral("Work")) << typed;
    }
    EXPECT_TRUE(historyReasons(t.model()).isEmpty());

    // Submitting renames without the outer spaces, once.
    field.setText(QStringLiteral("  Games \t"));
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(t.folderTitle(), QStringLiteral("Games"));
    EXPECT_EQ(historyReasons(t.model()), QStringList{"Renamed folder"});

    // Typing, then closing by the background, saves as the panel closes,
    // once, though the panel then also goes with the launcher.
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("Play"));
    t.f.clock->advance(1);
    root.backgroundTap();
    QCoreApplication::processEvents();
    root.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(t.folderTitle(), QStringLiteral("Play"));
    EXPECT_EQ(historyReasons(t.model()), (QStringList{"Renamed folder", "Renamed folder"}));

    // The next opening shows the saved title; an ignored blank is forgotten.
    root.show();
    t.state.setOpenFolder(kFolder);
    field.setText(QStringLiteral("  "));
    t.state.setOpenFolder(std::nullopt);
    QCoreApplication::processEvents();
    t.state.setOpenFolder(kFolder);
    EXPECT_EQ(field.text(), QStringLiteral("Play"));
    EXPECT_EQ(historyReasons(t.model()).size(), 2);

    // A board change while the panel is open keeps what is typed.
    field.setText(QStringLiteral("Half typed"));
    Board board = t.model().board();
    board.hidden.insert(QStringLiteral("a02"));
    t.model().setBoard(board);
    EXPECT_EQ(field.text(), QStringLiteral("Half typed"));
}

TEST(FolderOverlayTest, BreakingUpWhileEditingSavesOnlyTheBreakUp) {
    PanelFixture t;
    LauncherRoot root(t.model(), t.state);
    root.resize(1440, 900);
    t.state.setOpenFolder(kFolder);
    showOffscreen(root);
    QLineEdit& field = root.folderOverlay().titleField();
    field.setText(QStringLiteral("Edited"));

    // What the style menu's "Break up folder" does: close the panel, then
    // dissolve the folder and save, in one turn of the event loop.
    t.state.setOpenFolder(std::nullopt);
    Board board = t.model().board();
    board.dissolveFolder(kFolder);
    t.model().setBoard(board);
    t.model().saveBoard(QStringLiteral("Broke up Work"));
    QCoreApplication::processEvents();

    EXPECT_EQ(historyReasons(t.model()), QStringList{"Broke up Work"});
    EXPECT_FALSE(t.model().board().folder(kFolder));
    EXPECT_FALSE(root.folderOverlay().isVisibleTo(&root));
}

TEST(FolderOverlayTest, StyleButtonAsksForTheMenuOfTheShownFolder) {
    PanelFixture t;
    LauncherRoot root(t.model(), t.state);
    root.resize(1440, 900);
    t.state.setOpenFolder(kFolder);
    showOffscreen(root);
    FolderOverlay& panel = root.folderOverlay();
    // The launcher answers the request with a real menu, whose loop would
    // block the test: only the request itself is checked here.
    ASSERT_TRUE(QObject::disconnect(&panel, &FolderOverlay::styleMenuRequested, &root, nullptr));
    std::optional<QUuid> asked;
    QObject::connect(&panel, &FolderOverlay::styleMenuRequested,
                     [&](const QUuid& id, const QPoint&) { asked = id; });
    panel.styleButton().click();
    EXPECT_EQ(asked, kFolder);
    EXPECT_EQ(panel.styleButton().text(), QStringLiteral("Folder style"));
    EXPECT_EQ(panel.hint().text(),
              QStringLiteral("Drag an app out of this panel to take it out of the folder"));
}

TEST(FolderOverlayTest, TheTitleFieldKeepsItsEditingKeys) {
    PanelFixture t;
    FolderOverlay panel(t.model(), t.state);
    const QWidget& field = panel.titleField();
    QLineEdit search;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool toField;
    };
    const Case cases[] = {
        {Qt::Key_Return, {}, true},
        {Qt::Key_Enter, {}, true},
        {Qt::Key_Left, {}, true},
        {Qt::Key_Tab, {}, true},
        {Qt::Key_A, {}, true},
        {Qt::Key_Escape, {}, false},
        {Qt::Key_1, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(LauncherController::keyGoesToField(key, &field), c.toField) << c.key;
        EXPECT_FALSE(LauncherController::keyGoesToField(key, &search)) << "the search field";
    }
    EXPECT_FALSE(LauncherController::keyGoesToField(
        QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier), nullptr));
}

// Every tile of an open folder takes the pointer over its icon, at every
// icon size the settings offer, with and without labels: the widget under
// the icon's centre is the folder's grid, and the grid finds that tile
// there (a right-click there opens its menu).
TEST(FolderOverlayTest, EveryTileIsHitAtItsIconAtEveryIconSize) {
    PanelFixture t(12);
    LauncherRoot root(t.model(), t.state);
    root.resize(1280, 800);
    t.state.setOpenFolder(kFolder);
    showOffscreen(root);
    FolderOverlay& panel = root.folderOverlay();
    FolderGrid& grid = panel.grid();
    for (const bool labels : {true, false}) {
        for (double size = LookRange::fullScreen.minIconSize;
             size <= LookRange::fullScreen.maxIconSize; size += 4) {
            SCOPED_TRACE(QStringLiteral("%1 pt, labels %2").arg(size).arg(labels).toStdString());
            Prefs prefs = t.model().prefs();
            prefs.iconSize = size;
            prefs.showLabels = labels;
            t.model().setPrefs(prefs);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            root.finishAnimations();
            ASSERT_TRUE(panel.isVisibleTo(&root));
            const QRect viewport(grid.parentWidget()->mapTo(&root, QPoint(0, 0)),
                                 grid.parentWidget()->size());
            // Scrolled to the end, the last row's names show a second line.
            double lowest = 0;
            for (const TileGrid::Cell& cell : grid.cells())
                lowest = std::max(lowest, cell.rect.bottom());
            if (labels) {
                EXPECT_GE(grid.height() - lowest, GridMetrics::kSecondLabelLine);
            }
            int hit = 0;
            for (const TileGrid::Cell& cell : grid.cells()) {
                const QRect tile(grid.mapTo(&root, cell.rect.toAlignedRect().topLeft()),
                                 cell.rect.toAlignedRect().size());
                // A tile is shown whole or not at all (reached by scrolling):
                // none is cut across, where its centre may lie outside.
                if (!viewport.intersects(tile))
                    continue;
                EXPECT_TRUE(viewport.contains(tile))
                    << "tile " << cell.index << " is cut at the panel's edge";
                const QRectF icon = TilePainter::iconRect(cell.rect, size);
                const QPoint centre = grid.mapTo(&root, icon.center().toPoint());
                ++hit;
                QWidget* under = root.childAt(centre);
                EXPECT_EQ(under, &grid)
                    << "tile " << cell.index << " at " << centre.x() << "," << centre.y()
                    << " is under " << (under ? under->metaObject()->className() : "nothing");
                const auto found = grid.cellAt(grid.mapFrom(&root, centre));
                ASSERT_TRUE(found);
                EXPECT_EQ(found->index, cell.index);
            }
            EXPECT_GE(hit, 3) << "the first row is always in view";
        }
    }
}

// A tile of the open folder dragged out of the card closes the folder, so
// that the grid under it takes the drag and the drop lands where the pointer
// is; over the card it stays open, and another folder's tile closes nothing.
TEST(FolderOverlayTest, DraggingATileOutOfTheCardClosesTheFolder) {
    PanelFixture t;
    LauncherRoot root(t.model(), t.state);
    root.resize(1440, 900);
    t.state.setOpenFolder(kFolder);
    showOffscreen(root);
    root.finishAnimations();
    FolderOverlay& panel = root.folderOverlay();
    const QRect card = panel.card();
    const auto move = [&](const QPoint& at, const std::optional<QUuid>& from) {
        std::unique_ptr<QMimeData> data(
            TileDrag::mimeData(Tile::app(QStringLiteral("a03")), from, t.model().apps()));
        QDragMoveEvent event(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject&>(panel).event(&event);
        return event.isAccepted();
    };
    EXPECT_TRUE(move(QPoint(card.center().x(), card.top() + 10), kFolder)) << "over the card";
    EXPECT_EQ(t.state.openFolder(), kFolder);
    const QPoint outside(card.left() - 40, card.center().y());
    EXPECT_FALSE(move(outside, QUuid::createUuid())) << "another folder's tile";
    EXPECT_EQ(t.state.openFolder(), kFolder);
    EXPECT_FALSE(move(outside, kFolder)) << "the launcher under it takes the drag";
    EXPECT_FALSE(t.state.openFolder());
    EXPECT_FALSE(panel.isVisibleTo(&root));
}
