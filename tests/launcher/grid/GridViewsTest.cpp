#include "launcher/grid/EmptyGrid.h"
#include "launcher/grid/FolderIcon.h"
#include "launcher/grid/GridArea.h"
#include "launcher/grid/HabitSuggestionBar.h"
#include "launcher/grid/SearchBar.h"
#include "launcher/grid/SmartRow.h"
#include "launcher/grid/TileGrid.h"
#include "launcher/grid/TilePainter.h"
#include "launcher/panel/LauncherPanel.h"
#include "launcher/panel/LauncherRoot.h"

#include "launcher/LauncherInput.h"
#include "launcher/LauncherState.h"
#include "launcher/ask/AskPanel.h"
#include "launcher/grid/FolderOverlay.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/PageDots.h"
#include "launcher/grid/PageGrid.h"
#include "launcher/grid/PagedGrid.h"
#include "launcher/grid/WorkspaceBar.h"
#include "launcher/search/FileSearch.h"
#include "launcher/search/SearchExtrasView.h"
#include "launcher/search/SearchResults.h"
#include "launcher/search/WindowsCard.h"
#include "launcher/search/WindowsView.h"
#include "smart/HabitCenter.h"
#include "support/FakeFileOpener.h"
#include "support/FakeMotionPreference.h"
#include "support/FakeScreenPixels.h"
#include "support/ManualAnimationDriver.h"
#include "support/ModelFixture.h"
#include "support/PictureDifference.h"
#include "support/RecordingSurfaces.h"
#include "support/Wait.h"
#include "ui/Blur.h"
#include "ui/Brand.h"
#include "ui/VisualEffect.h"

#include <QBackingStore>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;
using namespace velmora::test;

namespace {

const QUuid kFolder = QUuid::fromString(QStringLiteral("{0E9E9900-0000-4000-8000-000000000001}"));

/// A model with `count` apps "App 01"... (ids "a01"...) and a folder "Work"
/// of the last three, each app with a flat coloured icon in the icon cache.
struct GridFixture {
    ModelFixture f;
    /// What the model is asked to show is recorded.
    std::shared_ptr<RecordingSurfaces> surfaces = std::make_shared<RecordingSurfaces>();
    SurfacesScope surfacesScope{surfaces};
    LauncherState state;
    std::shared_ptr<FakeFileOpener> opener = std::make_shared<FakeFileOpener>();
    PlatformScope<FileOpener> openerScope{opener};

    explicit GridFixture(int count = 12) {
        // Launches and hides act as on the launcher's own state.
        LauncherController::shared().attach(state);
        AppModel& m = f.makeModel();
        QHash<QString, InstalledApp> apps;
        Board board;
        Folder work{kFolder, QStringLiteral("Work"), {}, QStringLiteral("#0E9E99"), {}, {}};
        for (int i = 1; i <= count; ++i) {
            const QString id = QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'));
            apps.insert(id,
                        InstalledApp{id, QStringLiteral("App %1").arg(i, 2, 10, QLatin1Char('0')),
                                     f.home.file(id + QStringLiteral(".desktop"))});
            if (i > count - 3)
                work.apps.append(id);
            else
                board.tiles.push_back(Tile::app(id));
            QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
            icon.fill(QColor::fromHsv((i * 47) % 360, 160, 230));
            IconCache::shared().store(icon, id);
        }
        board.tiles.push_back(Tile::folder(work));
        m.setApps(apps);
        m.setBoard(board);
        m.saveBoard(std::nullopt);
        state.setPresented(true);
        TilePainter::shared().clear();
    }
    AppModel& model() { return f.model(); }
    QStringList reasons() {
        QStringList list;
        for (const auto& s : f.model().store().snapshots())
            list.append(s.reason);
        return list;
    }
};

QImage grab(QWidget& w) {
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    return w.grab().toImage();
}

void save(const QImage& image, const QString& name) {
    const QString dir = QDir::temp().filePath(QStringLiteral("velmora-grid-shots"));
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name));
}

bool near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

/// A Focus filter that shows only the "Work" folder.
GridFilter workFilter() {
    GridFilter filter;
    filter.folders = {kFolder};
    return filter;
}

/// Delivers a drag event straight to the widget, past the application's drag
/// bookkeeping (no real drag is running).
void deliver(QWidget& target, QEvent& event) {
    static_cast<QObject&>(target).event(&event);
}

/// Sends a synthetic drag move and drop of `data` at `at` to `target`.
Qt::DropAction dragTo(QWidget& target, const QPointF& at, QMimeData* data, bool drop) {
    QDragMoveEvent move(at.toPoint(), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton,
                        Qt::NoModifier);
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    deliver(target, enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    deliver(target, move);
    if (!move.isAccepted())
        return Qt::IgnoreAction;
    if (!drop)
        return move.dropAction();
    QDropEvent dropEvent(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    deliver(target, dropEvent);
    return dropEvent.isAccepted() ? dropEvent.dropAction() : Qt::IgnoreAction;
}

} // namespace

TEST(GridViewsTest, RootLaysOutItsColumnBySize) {
    struct Case {
        const char* name;
        QSize size;
        bool compact;
        int top, bottom, columns;
    };
    const Case cases[] = {
        {"full 1440x1000", {1440, 1000}, false, 60, 40, 7},
        {"full 1440x500", {1440, 500}, false, 40, 28, 7},
        {"compact 980x700", {980, 700}, true, 22, 12, 6},
    };
    for (const Case& c : cases) {
        GridFixture t(60); // the first page full
        Prefs prefs = t.model().prefs();
        prefs.mode = c.compact ? Prefs::Mode::compact : Prefs::Mode::fullScreen;
        prefs.smartList = Prefs::SmartList::off;
        t.model().setPrefs(prefs);
        t.state.setCompact(c.compact);
        LauncherRoot root(t.model(), t.state);
        root.resize(c.size);
        root.finishAnimations();
        const QImage shot = grab(root);
        save(shot, QString::fromLatin1(c.name).replace(u' ', u'-') + QStringLiteral(".png"));
        EXPECT_EQ(shot.size(), c.size * shot.devicePixelRatio()) << c.name;
        EXPECT_EQ(root.searchBar().geometry().top(), c.top) << c.name;
        // Under the grid area the page dots, then the column's spacing and
        // the bottom space. The area reaches over the spacing above the
        // dots, where the last row's names may take their second line, and
        // its rows are fitted to the height above that.
        const int spacing = c.compact ? 14 : 22;
        const QRect area = root.gridArea().geometry();
        const QRect dots = root.pageDots().geometry();
        ASSERT_TRUE(root.pageDots().isVisibleTo(&root)) << c.name;
        EXPECT_EQ(area.bottom() + 1, dots.top()) << c.name;
        EXPECT_EQ(dots.bottom() + 1 + spacing + c.bottom, c.size.height()) << c.name;
        LauncherState fitted;
        fitted.fitRows(area.height() - spacing);
        EXPECT_EQ(t.state.rows(), fitted.rows()) << c.name;
        const PagedGrid& paged = root.gridArea().paged();
        double lowest = 0;
        for (const TileGrid::Cell& cell : paged.cells())
            lowest = std::max(lowest, cell.rect.bottom());
        EXPECT_GE(paged.height() - lowest, GridMetrics::kSecondLabelLine) << c.name;
        EXPECT_EQ(root.findChildren<QWidget*>().contains(&root.gridArea()), true);
        EXPECT_EQ(t.state.columns(), c.columns) << c.name;
        EXPECT_EQ(root.searchBar().capsule().width(), 280);
        // The backdrop: the dim veil of the blur look under the glass tint;
        // compact corners are clipped away.
        QImage own(c.size, QImage::Format_ARGB32_Premultiplied);
        own.fill(Qt::transparent);
        root.render(&own, {}, {}, QWidget::DrawChildren);
        const QColor corner = own.pixelColor(0, 0);
        if (c.compact) {
            EXPECT_EQ(corner.alpha(), 0) << c.name;
        } else {
            EXPECT_LT(corner.lightness(), 60) << c.name;
        }
        // The dim veil where no desktop picture was grabbed: black at 0.72,
        // then 0.28 more.
        EXPECT_NEAR(own.pixelColor(c.size.width() / 2, c.size.height() - 5).alpha(), 204, 4)
            << c.name;
    }
}

TEST(GridViewsTest, AnOpaquePanelShowsTheTranslucentLookOverBlack) {
    // Without a compositing manager the panel is opaque: every look shows
    // as the translucent panel's pixels laid over black.
    for (const bool compact : {false, true}) {
        GridFixture t;
        Prefs prefs = t.model().prefs();
        prefs.backdrop = Prefs::Backdrop::dim;
        prefs.mode = compact ? Prefs::Mode::compact : Prefs::Mode::fullScreen;
        t.model().setPrefs(prefs);
        t.state.setCompact(compact);
        const auto drawn = [&](bool translucent) {
            LauncherPanel panel(translucent);
            auto* root = new LauncherRoot(t.model(), t.state);
            panel.setContent(root);
            panel.resize(980, 700);
            root->finishAnimations();
            QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(translucent ? Qt::black : Qt::magenta);
            QPainter painter(&image);
            panel.render(&painter, {}, {}, QWidget::DrawChildren);
            return image;
        };
        const QImage opaque = drawn(false);
        if (compact) { // outside the rounded corner
            EXPECT_EQ(opaque.pixelColor(0, 0), QColor(Qt::black));
        }
        EXPECT_TRUE(opaque == drawn(true)) << compact;
    }
}

TEST(GridViewsTest, TheMovingColumnDrawsThePagedGridStraightAsItsPictureWouldShowIt) {
    GridFixture t;
    t.state.setPresented(false);
    LauncherRoot root(t.model(), t.state);
    root.resize(1100, 760);
    root.finishAnimations();
    grab(root); // shown and laid out
    ManualAnimationDriver driver;
    t.state.setPresented(true);
    // The column held halfway, the tiles' own motion (timed by the clock)
    // run to its end.
    driver.advance(150);
    ASSERT_TRUE(waitUntil([&] { return !root.gridArea().paged().openMotionRunning(); }));
    ASSERT_TRUE(root.columnEffect().moving());
    const auto shot = [&] {
        return root.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    using test::largestDifference;
    const QImage straight = shot();
    // The rows alone, asked for the picture's part beside the grid, give
    // the frame that the whole content less the grid's area gives.
    root.columnEffect().setDirect([&]() -> TileGrid* { return &root.gridArea().paged(); });
    EXPECT_TRUE(shot() == straight);
    root.columnEffect().setDirect({});
    const QImage pictured = shot();
    root.gridArea().paged().hide();
    const QImage without = shot();
    root.gridArea().paged().show();
    // The tiles are there, and as the picture shows them but for the last
    // bits: a tile's label and its shadow blend each on its own rather than
    // together, and the scale is filtered once rather than twice.
    EXPECT_GT(largestDifference(straight, without), 100);
    EXPECT_LE(largestDifference(straight, pictured), 12);
}

TEST(GridViewsTest, BackgroundClicksStepBackOneThingAtATime) {
    GridFixture t;
    LauncherRoot root(t.model(), t.state);
    root.resize(1440, 1000);
    t.state.setSelected({QStringLiteral("a01")});
    t.state.setOpenFolder(kFolder);
    root.backgroundTap();
    EXPECT_TRUE(t.state.selected().isEmpty());
    EXPECT_EQ(t.state.openFolder(), kFolder) << "only the selection is cleared";
    EXPECT_TRUE(root.folderOverlay().isVisibleTo(&root));
    root.backgroundTap();
    EXPECT_FALSE(t.state.openFolder());
    EXPECT_TRUE(t.surfaces->calls.isEmpty());
    root.backgroundTap();
    EXPECT_EQ(t.surfaces->calls, QStringList{"hideLauncher"});
}

TEST(GridViewsTest, RowsFollowSearchFolderAndSettings) {
    GridFixture t(60);
    Prefs prefs = t.model().prefs();
    prefs.showWorkspaceBar = true;
    t.model().setPrefs(prefs);
    t.model().setFocusFilter(workFilter());
    LauncherRoot root(t.model(), t.state);
    root.resize(1440, 1000);
    t.model().setShowAllApps(true);
    grab(root);
    EXPECT_TRUE(root.workspaceBar().isVisibleTo(&root)) << "a Focus filter shows the bar";
    EXPECT_TRUE(root.pageDots().isVisibleTo(&root)) << t.state.pageCount();
    t.state.setOpenFolder(kFolder);
    EXPECT_TRUE(root.pageDots().isVisibleTo(&root)) << "dots stay under the blur";
    EXPECT_GT(root.columnEffect().blur(), -1);
    t.state.setOpenFolder(std::nullopt);

    // The open windows: no page dots, and the cards span the grid's columns.
    const auto cells = root.gridArea().paged().cells();
    ASSERT_FALSE(cells.isEmpty());
    const int firstColumn =
        root.gridArea().paged().mapTo(&root, cells.first().rect.topLeft().toPoint()).x();
    WindowsView::demo() =
        QList<WindowsView::DemoEntry>{{QStringLiteral("a01"), QStringLiteral("App 01"), false, {}}};
    t.state.setShowWindows(true);
    EXPECT_FALSE(root.pageDots().isVisibleTo(&root)) << "no pages over the open windows";
    grab(root);
    const QList<WindowsCard*> cards = root.gridArea().windows().cards();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_NEAR(cards.first()->mapTo(&root, QPoint()).x(), firstColumn, 1);
    WindowsView::demo().reset();
    t.state.setShowWindows(false);
    EXPECT_TRUE(root.pageDots().isVisibleTo(&root));

    t.state.setQuery(QStringLiteral("app"));
    EXPECT_FALSE(root.pageDots().isVisibleTo(&root));
    EXPECT_FALSE(root.workspaceBar().isVisibleTo(&root));
    EXPECT_FALSE(root.smartRow().isVisibleTo(&root));
    t.state.setQuery(QString());
    prefs.scroll = Prefs::Scroll::vertical;
    t.model().setPrefs(prefs);
    EXPECT_FALSE(root.pageDots().isVisibleTo(&root)) << "never dots in vertical mode";
}

TEST(GridViewsTest, ColumnAndTilesFollowTheDesktopMotionSetting) {
    auto motion = std::make_shared<FakeMotionPreference>();
    PlatformScope<MotionPreference> motionScope{motion};
    GridFixture t;
    t.state.setPresented(false);
    LauncherRoot root(t.model(), t.state);
    const TileGrid& grid = root.gridArea().vertical();
    root.finishAnimations();
    EXPECT_DOUBLE_EQ(root.columnEffect().scale(), 1.08);
    EXPECT_EQ(grid.openMode(), OpenMotion::Mode::ripple);

    // Turned on while the launcher runs: the hidden column stays at its
    // size and the tiles only fade, whatever the motion setting.
    motion->set(true);
    EXPECT_DOUBLE_EQ(root.columnEffect().scale(), 1.0);
    EXPECT_EQ(grid.openMode(), OpenMotion::Mode::fade);
    Prefs prefs = t.model().prefs();
    prefs.moraMotion = false;
    t.model().setPrefs(prefs);
    EXPECT_EQ(grid.openMode(), OpenMotion::Mode::fade);

    // The column eases in over 0.15 s and out over 0.1 s.
    {
        ManualAnimationDriver driver;
        t.state.setPresented(true);
        driver.advance(80);
        const double midway = root.columnEffect().opacity();
        EXPECT_GT(midway, 0.5) << "an ease-out is past half at half time";
        EXPECT_LT(midway, 1.0);
        EXPECT_DOUBLE_EQ(root.columnEffect().scale(), 1.0);
        driver.advance(80);
        EXPECT_DOUBLE_EQ(root.columnEffect().opacity(), 1.0);
        t.state.setPresented(false);
        driver.advance(112);
        EXPECT_DOUBLE_EQ(root.columnEffect().opacity(), 0.0);
    }

    motion->set(false);
    EXPECT_DOUBLE_EQ(root.columnEffect().scale(), 1.08);
    EXPECT_EQ(grid.openMode(), OpenMotion::Mode::staggered);
}

TEST(GridViewsTest, HiddenColumnIsEnlargedUnlessMotionIsReduced) {
    GridFixture t;
    t.state.setPresented(false);
    LauncherRoot root(t.model(), t.state);
    root.finishAnimations();
    EXPECT_DOUBLE_EQ(root.columnEffect().scale(), 1.08);
    EXPECT_DOUBLE_EQ(root.columnEffect().opacity(), 0);
    root.setReduceMotion(true);
    EXPECT_DOUBLE_EQ(root.columnEffect().scale(), 1.0);
    t.state.setPresented(true);
    root.finishAnimations();
    EXPECT_DOUBLE_EQ(root.columnEffect().opacity(), 1);
    EXPECT_FALSE(root.columnEffect().moving()) << "at rest the column paints directly";
}

TEST(GridViewsTest, TheBlurredDesktopLooksTheSameWithItsVeilPaintedIn) {
    // A desktop of stripes, read as the shared-memory reading hands it over.
    auto screen = std::make_shared<FakeScreenPixels>();
    screen->screen = QImage(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            screen->screen.setPixel(x, y,
                                    (x / 25) % 2 ? qRgb(192, 64, 32) : qRgb(32, 96, 192 - y / 2));
    PlatformScope<ScreenPixels> scope(screen);

    GridFixture t;
    t.state.setPresented(false); // the column is not painted
    Prefs prefs = t.model().prefs();
    prefs.style = Prefs::Style::classic;
    t.model().setPrefs(prefs);
    LauncherRoot root(t.model(), t.state);
    const QRect area(20, 10, 320, 200);
    root.resize(area.size());
    ASSERT_TRUE(root.captureBackdrop(area));

    // What painting the veils over the blurred desktop at each frame gave.
    QImage blurred = Blur::blurredLarge(screen->screen.copy(area), VisualEffect::kBlurRadius,
                                        VisualEffect::kShrink);
    const auto expected = [&](bool contrast) {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.drawImage(0, 0, blurred);
        painter.fillRect(image.rect(), QColor(0, 0, 0, 71));
        if (contrast)
            painter.fillRect(image.rect(), QColor(0, 0, 0, 89));
        return image;
    };
    const auto shown = [&] {
        return root.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    // The veils go over the small blurred picture, enlarged with it: within
    // a level of rounding of painting them over the enlarged one.
    const QImage whole = shown();
    EXPECT_LE(test::largestDifference(whole, expected(false)), 1);
    // A repaint of a part makes that part as the whole repaint has it.
    const QRect part(30, 40, 90, 60);
    QImage partly(area.size(), QImage::Format_ARGB32_Premultiplied);
    partly.fill(Qt::transparent);
    root.render(&partly, part.topLeft(), QRegion(part));
    EXPECT_EQ(partly.copy(part), whole.copy(part));
    EXPECT_EQ(shown(), whole);
    // A veil that comes while shown is painted in anew, not over the old.
    root.setIncreasedContrast(true);
    EXPECT_LE(test::largestDifference(shown(), expected(true)), 1);
}

TEST(GridViewsTest, ViewPrecedence) {
    using V = GridArea::View;
    struct Case {
        const char* query;
        bool windows, vertical, empty;
        V view;
    };
    const Case cases[] = {
        {"?", true, true, true, V::ask},       {"? plan", false, false, false, V::ask},
        {"app", true, true, true, V::results}, {":smile", false, false, false, V::results},
        {"   ", true, true, true, V::windows}, {"", false, true, true, V::vertical},
        {"\t ", false, false, true, V::empty}, {"", false, false, false, V::paged},
        {" ?x", false, false, false, V::ask},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridArea::viewFor(QString::fromUtf8(c.query), c.windows, c.vertical, c.empty),
                  c.view)
            << c.query;
}

TEST(GridViewsTest, BeforeAnyAppIsKnownTheGridWaitsRatherThanOfferingToSortAnEmptyBoard) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    LauncherState state;
    GridArea area(model, state);
    EXPECT_FALSE(model.knowsApps());
    EXPECT_EQ(area.view(), GridArea::View::paged);
    // Apps known (a scan, or the apps set) and none on the board: the
    // empty board's form with its ways out.
    model.setApps({{QStringLiteral("a"), InstalledApp{QStringLiteral("a"), QStringLiteral("A"),
                                                      f.home.file(QStringLiteral("a.desktop"))}}});
    EXPECT_EQ(area.view(), GridArea::View::empty);
}

TEST(GridViewsTest, TheSearchAskAndWindowsViewsAreMadeWhenFirstShownOrPrepared) {
    GridFixture t;
    GridArea area(t.model(), t.state);
    area.resize(1440, 800);
    area.show();
    EXPECT_EQ(area.view(), GridArea::View::paged);
    EXPECT_TRUE(area.findChildren<SearchResults*>().isEmpty());
    EXPECT_TRUE(area.findChildren<AskPanel*>().isEmpty());
    EXPECT_TRUE(area.findChildren<WindowsView*>().isEmpty());

    // A question shows the Ask panel, made then and shown in the area.
    t.state.setQuery(QStringLiteral("? plan"));
    EXPECT_EQ(area.view(), GridArea::View::ask);
    ASSERT_EQ(area.findChildren<AskPanel*>().size(), 1);
    EXPECT_TRUE(area.ask().isVisibleTo(&area));
    t.state.setQuery(QString());
    EXPECT_FALSE(area.ask().isVisibleTo(&area));

    // Prepared once, each view is there once, hidden until its turn.
    area.prepareViews();
    area.prepareViews();
    EXPECT_EQ(area.findChildren<SearchResults*>().size(), 1);
    EXPECT_EQ(area.findChildren<WindowsView*>().size(), 1);
    EXPECT_FALSE(area.results().isVisibleTo(&area));
    t.state.setQuery(QStringLiteral("App 0"));
    EXPECT_EQ(area.view(), GridArea::View::results);
    EXPECT_TRUE(area.results().isVisibleTo(&area));
    EXPECT_EQ(area.findChildren<SearchResults*>().size(), 1);
}

TEST(GridViewsTest, SearchResultsNumberHitsThenPurposeMatches) {
    GridFixture t;
    GridArea area(t.model(), t.state);
    area.resize(1440, 800);
    t.state.setQuery(QStringLiteral("App 0"));
    EXPECT_EQ(area.view(), GridArea::View::results);
    const auto hits = area.results().hits().cells();
    ASSERT_FALSE(hits.isEmpty());
    EXPECT_EQ(hits.first().index, 0);
    EXPECT_FALSE(area.results().noMatch().isVisibleTo(&area));
    // The sections' titles and the files start where the first column does.
    FileSearch::shared().setResults({QUrl::fromLocalFile(QDir::homePath() + "/App 0 notes.txt")},
                                    QStringLiteral("App 0"));
    grab(area);
    SearchResults& results = area.results();
    EXPECT_TRUE(results.hitsTitle().isVisibleTo(&area));
    EXPECT_EQ(results.hitsTitle().text(), QStringLiteral("APPS"));
    const int firstColumn =
        results.hits().mapTo(&results, results.hits().cells().first().rect.topLeft().toPoint()).x();
    EXPECT_NEAR(results.hitsTitle().x() + results.hitsTitle().contentsMargins().left(), firstColumn,
                1);
    ASSERT_EQ(results.extras().fileRows().size(), 1);
    EXPECT_NEAR(results.extras().fileRows().first()->mapTo(&results, QPoint()).x(), firstColumn, 1);
    FileSearch::shared().setResults({});
    t.state.setQuery(QStringLiteral("zzqx"));
    EXPECT_TRUE(area.results().noMatch().isVisibleTo(&area));
    EXPECT_EQ(area.results().noMatchTitle().text(),
              QStringLiteral("Nothing matches \u201Czzqx\u201D"));
    t.state.setQuery(QStringLiteral("12*7"));
    EXPECT_FALSE(area.results().noMatch().isVisibleTo(&area)) << "a calculation is an answer";
    t.state.setQuery(QStringLiteral(":zzqx"));
    EXPECT_FALSE(area.results().noMatch().isVisibleTo(&area)) << "emoji search never says so";
    EXPECT_TRUE(area.results().hits().tiles().empty());
    area.results().setFileResults([](const QString&) { return true; });
    t.state.setQuery(QStringLiteral("zzqxy"));
    EXPECT_FALSE(area.results().noMatch().isVisibleTo(&area)) << "file results answer";
    t.state.setShowWindows(true);
    EXPECT_EQ(area.view(), GridArea::View::results);
    t.state.setQuery(QString());
    EXPECT_EQ(area.view(), GridArea::View::windows);
}

TEST(GridViewsTest, ALongListOfHitsBuildsItsTilesAsTheyComeIntoView) {
    GridFixture t(400);
    GridArea area(t.model(), t.state);
    area.resize(1440, 800);
    t.state.setQuery(QStringLiteral("App"));
    grab(area);
    SearchResults& results = area.results();
    PageGrid& hits = results.hits();
    const std::vector<Tile> items = t.state.currentItems();
    ASSERT_EQ(items.size(), 400u);
    // The grid makes room for every hit, and under the last row for a long
    // name's second line, and builds the first screens of them, in the
    // keyboard's order.
    EXPECT_EQ(hits.count(), 400);
    ASSERT_TRUE(hits.labels());
    EXPECT_EQ(hits.height(),
              int(std::ceil(GridMetrics::gridHeight(400, t.state.columns(), hits.iconSize(), true) +
                            TileGrid::kTop + GridMetrics::kSecondLabelLine)));
    const size_t built = hits.tiles().size();
    EXPECT_GE(built, size_t(t.state.columns()));
    EXPECT_LT(built, items.size());
    for (size_t i = 0; i < built; ++i)
        EXPECT_EQ(hits.tiles()[i].id(), items[i].id());

    // Scrolled to the middle and to the end, the view shows what a list
    // with every tile built shows.
    auto* scroll = qobject_cast<QScrollArea*>(results.parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    QScrollBar& bar = *scroll->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 2 * area.height());
    const auto shot = [&](int value) {
        bar.setValue(value);
        return grab(area);
    };
    const QImage middle = shot(bar.maximum() / 2);
    const QImage end = shot(bar.maximum());
    ASSERT_TRUE(hits.cellFor(items.back().id()).has_value());
    // The highlight moved down builds the tiles up to it, whose cell the
    // grid then finds; Enter activates the app under it.
    bar.setValue(0);
    t.state.setQuery(QStringLiteral("Ap"));
    t.state.setQuery(QStringLiteral("App"));
    grab(area);
    ASSERT_LT(hits.tiles().size(), items.size());
    t.state.setHighlight(398);
    const std::optional<TileGrid::Cell> cell = hits.cellFor(items[398].id());
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->index, 398);
    t.state.setHighlight(399);
    EXPECT_EQ(hits.tiles().size(), items.size());
    t.state.setHighlight(std::nullopt);
    EXPECT_EQ(shot(bar.maximum() / 2), middle);
    EXPECT_EQ(shot(bar.maximum()), end);
    t.state.setHighlight(399);
    QSignalSpy activated(&t.state, &LauncherState::appActivated);
    LauncherKey enter;
    enter.code = LauncherKey::returnKey;
    EXPECT_TRUE(t.state.handleKey(enter));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toString(), *items.back().asApp());
}

TEST(GridViewsTest, ClicksWithAndWithoutCtrl) {
    GridFixture t;
    PagedGrid grid(t.model(), t.state);
    grid.resize(1440, 700);
    grab(grid);
    const auto cells = grid.cells();
    ASSERT_EQ(cells.size(), 10);
    const QPoint first = cells[0].rect.center().toPoint();
    const QPoint second = cells[1].rect.center().toPoint();
    QSignalSpy activated(&t.state, &LauncherState::appActivated);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ControlModifier, first);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ControlModifier, second);
    EXPECT_EQ(t.state.selected(), (QSet<QString>{QStringLiteral("a01"), QStringLiteral("a02")}));
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ControlModifier, first);
    EXPECT_EQ(t.state.selected(), QSet<QString>{QStringLiteral("a02")});
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_TRUE(t.state.selected().isEmpty()) << "a plain click only clears the selection";
    EXPECT_TRUE(t.f.running->opened.isEmpty());
    // Ctrl on a folder is a plain click: it opens.
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ControlModifier, cells[9].rect.center().toPoint());
    EXPECT_EQ(t.state.openFolder(), kFolder);
    t.state.setOpenFolder(std::nullopt);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_EQ(t.f.running->opened.size(), 1);
    ASSERT_EQ(activated.count(), 1) << "the launch that hides the launcher";
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("a01"));
}

TEST(GridViewsTest, DropsOnTilesAndTheBackgroundEditTheBoard) {
    GridFixture t;
    PagedGrid grid(t.model(), t.state);
    grid.resize(1440, 700);
    grab(grid);
    const auto cells = grid.cells();
    const QRectF a02 = cells[1].rect;
    const auto tile = [&](const char* id, std::optional<QUuid> folder = {}) {
        return TileDrag::mimeData(Tile::app(QString::fromLatin1(id)), folder, t.model().apps());
    };
    struct Case {
        const char* name;
        const char* dragged;
        std::optional<QUuid> from;
        QPointF at;
        std::optional<DropZone> zone;
        const char* reason;
    };
    const Case cases[] = {
        {"after a02", "a05", {}, {a02.right() - 5, a02.center().y()}, DropZone::after, "Moved"},
        {"before a02", "a07", {}, {a02.left() + 5, a02.center().y()}, DropZone::before, "Moved"},
        {"onto a02", "a03", {}, a02.center(), DropZone::center, "Made a folder"},
        {"out of the folder", "a12", kFolder, {700, 650}, std::nullopt, "Moved out of folder"},
        {"to the end", "a01", {}, {700, 650}, std::nullopt, "Moved to end"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMimeData> data(tile(c.dragged, c.from));
        ASSERT_NE(dragTo(grid, c.at, data.get(), false), Qt::IgnoreAction) << c.name;

        const auto under = grid.cellAt(c.at);
        EXPECT_EQ(under ? grid.dropZone(under->tile.id()) : std::nullopt, c.zone) << c.name;
        t.f.clock->advance(1); // each history file gets its own time
        EXPECT_EQ(dragTo(grid, c.at, data.get(), true), Qt::MoveAction) << c.name;
        EXPECT_EQ(t.reasons().value(0), QString::fromLatin1(c.reason)) << c.name;
        EXPECT_FALSE(grid.dropZone(QStringLiteral("app:a02"))) << "a drop clears the zone";
    }

    // Dropped where the pointer is: an app out of the folder in the gap
    // between two tiles stands between them; past the page's last tile it
    // goes after that tile.
    {
        GridFixture fresh;
        PagedGrid onPage(fresh.model(), fresh.state);
        onPage.resize(1440, 700);
        grab(onPage);
        const QRectF second = onPage.cells()[1].rect;
        const QPointF gap(second.right() + 9, second.center().y());
        ASSERT_FALSE(onPage.cellAt(gap));
        EXPECT_EQ(onPage.slotAt(gap), 2);
        EXPECT_EQ(onPage.slotAt({700, 650}), int(fresh.model().board().tiles.size()));
        std::unique_ptr<QMimeData> data(
            TileDrag::mimeData(Tile::app(QStringLiteral("a11")), kFolder, fresh.model().apps()));
        EXPECT_EQ(dragTo(onPage, gap, data.get(), true), Qt::MoveAction);
        const std::vector<Tile>& tiles = fresh.model().board().tiles;
        ASSERT_GE(tiles.size(), 3u);
        EXPECT_EQ(tiles[1].id(), QStringLiteral("app:a02"));
        EXPECT_EQ(tiles[2].id(), QStringLiteral("app:a11"));
        EXPECT_EQ(fresh.reasons().value(0), QStringLiteral("Moved out of folder"));
    }

    // Tiles of another program are refused; files open with the app.
    QMimeData foreign;
    foreign.setData(TileDrag::kMimeType, "|app:a04");
    EXPECT_EQ(dragTo(grid, grid.cells()[0].rect.center(), &foreign, true), Qt::IgnoreAction);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
    const auto cellsNow = grid.cells();
    const auto target = *std::find_if(cellsNow.begin(), cellsNow.end(),
                                      [](const TileGrid::Cell& c) { return c.tile.asApp(); });
    t.surfaces->calls.clear();
    EXPECT_EQ(dragTo(grid, target.rect.center(), &files, true), Qt::CopyAction);
    ASSERT_EQ(t.opener->opened.size(), 2);
    EXPECT_EQ(t.opener->opened[0].second, t.model().apps().value(*target.tile.asApp()).url);
    EXPECT_EQ(t.surfaces->calls, QStringList{"hideLauncher"});
}

TEST(GridViewsTest, PageEdgesTurnAfterARestQuickTurnsKeepTilesAndFilesOnFoldersAreRefused) {
    GridFixture t(200);
    PagedGrid grid(t.model(), t.state);
    grid.resize(1440, 700);
    grab(grid);
    ASSERT_GE(t.state.pageCount(), 6);
    std::unique_ptr<QMimeData> data(TileDrag::mimeData(Tile::app("a01"), {}, t.model().apps()));
    EXPECT_EQ(dragTo(grid, {10, 300}, data.get(), false), Qt::IgnoreAction)
        << "the strip refuses the drop";
    EXPECT_TRUE(grid.edgeTimer().isActive());
    EXPECT_EQ(grid.edgeTimer().interval(), 600);
    QDragLeaveEvent leave;
    deliver(grid, leave);
    EXPECT_FALSE(grid.edgeTimer().isActive()) << "leaving cancels the turn";
    dragTo(grid, {1435, 300}, data.get(), false);
    ASSERT_TRUE(grid.edgeTimer().isActive());
    QMetaObject::invokeMethod(const_cast<QTimer*>(&grid.edgeTimer()), "timeout");
    EXPECT_EQ(t.state.page(), 1);

    // Pages in view: the current one and its neighbours, the strip still
    // on the page before.
    EXPECT_EQ(grid.pagesInView(), (QList<int>{0, 1, 2}));

    // Three more turns before the strip has moved: it still shows the
    // first page, four behind the current one, and draws it rather than
    // nothing.
    t.state.go(2);
    t.state.go(3);
    t.state.go(4);
    ASSERT_NEAR(grid.pageX(0), 0, 1440 * 0.25) << t.state.dragOffset();
    QSet<int> columnsShown;
    for (const TileGrid::Cell& cell : grid.cells())
        if (cell.rect.right() > 0 && cell.rect.left() < grid.width())
            columnsShown.insert(int(cell.rect.left()));
    EXPECT_GE(columnsShown.size(), t.state.columns()) << "a blank frame";
    EXPECT_TRUE(grid.pagesInView().contains(0));
    EXPECT_TRUE(grid.pagesInView().contains(5)) << "the current page's neighbours stay";

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    GridFixture small;
    PagedGrid one(small.model(), small.state);
    one.resize(1440, 700);
    grab(one);
    const auto folder = one.cells().last();
    ASSERT_TRUE(folder.tile.asFolder());
    EXPECT_EQ(dragTo(one, folder.rect.center(), &files, true), Qt::IgnoreAction);
    EXPECT_FALSE(one.dropZone(folder.tile.id()));
}

TEST(GridViewsTest, ArrivingIconsRepaintTheirCellsOnceAFrame) {
    GridFixture t(80);
    PagedGrid grid(t.model(), t.state);
    grid.resize(1440, 700);
    grab(grid);
    ASSERT_GE(t.state.pageCount(), 3);

    // The index finds each app where the layout puts it, on every page: its
    // own cell or its folder's; nothing for pages out of view.
    for (int page = 0; page < t.state.pageCount(); ++page) {
        t.state.setPage(page);
        for (const QString& id : t.model().apps().keys()) {
            const QList<QRectF> laidOut = grid.TileGrid::appRects({id});
            EXPECT_EQ(grid.appRects({id}), laidOut) << "page " << page << " " << id.toStdString();
        }
    }
    t.state.setPage(0);
    EXPECT_TRUE(grid.appRects({QStringLiteral("a80")}).isEmpty()) << "in the folder, last page";

    // Three pictures arrive together: one repaint, and it shows them.
    int paints = 0;
    struct Counter : QObject {
        int* paints;
        explicit Counter(int* p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                ++*paints;
            return false;
        }
    } counter(&paints);
    grid.installEventFilter(&counter);
    QCoreApplication::processEvents();
    paints = 0;
    QImage blue(128, 128, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    for (const char* id : {"a01", "a02", "a80"})
        IconCache::shared().store(blue, QString::fromLatin1(id));
    ASSERT_TRUE(waitUntil([&] { return paints > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1);
    QImage shot(1440, 700, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::black);
    grid.render(&shot, {}, {}, QWidget::DrawChildren);
    const QRectF icon = TilePainter::iconRect(grid.cells().first().rect, 88);
    EXPECT_TRUE(near(shot.pixelColor(icon.center().toPoint()), Qt::blue));
}

TEST(GridViewsTest, TheTilesMotionRepaintsOnlyWhereTilesMovedAndEndsAsAWholeRepaint) {
    // Each frame of the tiles' own motion repaints where the moving tiles
    // were and are; after the last one the window must hold what a whole
    // repaint draws, with nothing left of a pose on the way.
    GridFixture t(24);
    t.state.setPresented(false);
    QWidget window;
    window.resize(1200, 720);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(QColor(20, 30, 40)));
    auto* grid = new PagedGrid(t.model(), t.state, &window);
    grid->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.backingStore() != nullptr; }));
    const auto shown = [&] {
        const auto* image = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
        return image ? image->convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
    };
    const auto whole = [&] {
        return window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const auto largestDifference = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size())
            return 256;
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                largest =
                    std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
            }
        return largest;
    };
    struct Recorder : QObject {
        QList<QRegion> frames;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                frames.append(static_cast<QPaintEvent*>(e)->region());
            return false;
        }
    } recorder;
    grid->installEventFilter(&recorder);
    const QPoint corner(grid->width() - 5, grid->height() - 5);
    const QPoint lastTile = grid->cells().last().rect.center().toPoint();
    for (const bool presented : {true, false}) {
        QCoreApplication::processEvents();
        recorder.frames.clear();
        t.state.setPresented(presented);
        ASSERT_TRUE(waitUntil([&] { return !grid->openMotionRunning(); })) << presented;
        QCoreApplication::processEvents();
        // After the first frame, which paints all, the frames paint the
        // tiles and never the empty part of the grid.
        ASSERT_GT(recorder.frames.size(), 2) << presented;
        QRegion later;
        for (qsizetype i = 1; i < recorder.frames.size(); ++i)
            later += recorder.frames.at(i);
        EXPECT_FALSE(later.contains(corner)) << presented;
        EXPECT_TRUE(later.contains(lastTile)) << presented;
        EXPECT_LE(largestDifference(shown(), whole()), 1) << presented;
    }
}

TEST(GridViewsTest, WhileTheTilesMoveARenamedTileCoversItsNewLabel) {
    // A frame's repaint covers where each tile's look paints: a name that
    // changes while the tiles move must be measured anew, not taken from the
    // look the tile had at the frame before.
    const QString longName = QStringLiteral("A name long enough for a second line");
    const struct {
        const char* what;
        std::function<void(AppModel&)> rename;
    } renames[] = {
        {"renamed on the board",
         [&](AppModel& model) {
             Board board = model.board();
             board.renames.insert(QStringLiteral("a01"), longName);
             model.setBoard(board);
         }},
        {"renamed by its app",
         [&](AppModel& model) {
             QHash<QString, InstalledApp> apps = model.apps();
             apps[QStringLiteral("a01")].name = longName;
             model.setApps(apps);
         }},
    };
    for (const auto& rename : renames) {
        SCOPED_TRACE(rename.what);
        GridFixture t;
        PagedGrid grid(t.model(), t.state);
        grid.resize(1200, 720);
        grab(grid);
        // The closing motion starts with every tile in place: each covers
        // what its look paints, the first tile's first.
        t.state.setPresented(false);
        ASSERT_TRUE(grid.openMotionRunning());
        const QList<QRect> before = grid.paintedRects();
        ASSERT_EQ(before.size(), grid.cells().size());
        rename.rename(t.model());
        const QList<QRect> after = grid.paintedRects();
        ASSERT_EQ(after.size(), before.size());
        // The label's second line reaches lower; the other tiles are as they were.
        EXPECT_TRUE(after.first().contains(before.first()));
        EXPECT_GT(after.first().bottom(), before.first().bottom());
        EXPECT_EQ(after.mid(1), before.mid(1));
    }
}

TEST(GridViewsTest, PainterShelfDropsThePicturesDrawnLongestAgo) {
    QPixmap picture(4, 4); // 64 bytes
    picture.fill(Qt::red);
    const qint64 each = 64;
    PixmapShelf shelf(200 * each);
    for (int i = 0; i < 1000; ++i) {
        shelf.insert(QString::number(i), picture);
        ASSERT_NE(shelf.find(QStringLiteral("0")), nullptr) << "drawn at every step: kept, " << i;
        ASSERT_LE(shelf.bytes(), 200 * each);
    }
    EXPECT_GE(shelf.size(), PixmapShelf::kKeep);
    EXPECT_EQ(shelf.find(QStringLiteral("1")), nullptr) << "drawn once, long ago";
    EXPECT_NE(shelf.find(QStringLiteral("999")), nullptr);
    shelf.removePrefixed(QStringLiteral("99"));
    EXPECT_EQ(shelf.find(QStringLiteral("999")), nullptr);
    EXPECT_EQ(shelf.bytes(), shelf.size() * each);
}

TEST(GridViewsTest, TileLooksInPixels) {
    GridFixture t;
    t.model().setBadges({{QStringLiteral("a01"), QStringLiteral("12345")}});
    t.model().setRunning({QStringLiteral("a01")});
    t.state.setHintsMode(true);
    t.state.setHintBuffer(QStringLiteral("AS"));
    t.state.setHighlight(1);
    PagedGrid grid(t.model(), t.state);
    grid.resize(1440, 500);
    QImage shot(1440, 500, QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(20, 20, 24));
    grab(grid);
    grid.render(&shot, {}, {}, QWidget::DrawChildren);
    save(shot, QStringLiteral("tiles.png"));
    const auto cells = grid.cells();
    const QRectF icon0 = TilePainter::iconRect(cells[0].rect, 88);
    // The badge: red, its top-right corner 6 right and 4 above the icon's.
    EXPECT_TRUE(near(shot.pixelColor(QPoint(int(icon0.right()) - 4, int(icon0.top()) + 2)),
                     TilePainter::badgeRed()));
    // Hints that begin with the typed letter stay yellow, the others grey.
    const auto hintPixel = [&](int i) {
        const QRectF icon = TilePainter::iconRect(cells[i].rect, 88);
        return shot.pixelColor(
            QPoint(int(icon.center().x()) - 14, int(icon.center().y() - 0.42 * 88)));
    };
    ASSERT_EQ(LauncherState::hint(1), QStringLiteral("AS"));
    EXPECT_TRUE(near(hintPixel(1), TilePainter::hintYellow()));
    EXPECT_TRUE(near(hintPixel(0), TilePainter::hintGrey()))
        << LauncherState::hint(0).toStdString();
    // The running dot sits in the gap under the icon.
    const QColor dot = shot.pixelColor(QPoint(int(icon0.center().x()), int(icon0.bottom()) + 5));
    EXPECT_GT(dot.lightness(), 180);
    EXPECT_EQ(TilePainter::badgeText(QStringLiteral("1234")), QStringLiteral("1234"));
    EXPECT_EQ(TilePainter::badgeText(QStringLiteral("12345")), QString(QChar(0x2022)));
}

TEST(GridViewsTest, DropRingAndFolderPlate) {
    GridFixture t;
    PagedGrid grid(t.model(), t.state);
    grid.resize(1440, 500);
    grab(grid);
    const auto cells = grid.cells();
    std::unique_ptr<QMimeData> data(TileDrag::mimeData(Tile::app("a05"), {}, t.model().apps()));
    dragTo(grid, cells[1].rect.center(), data.get(), false);
    grid.finishMotion(); // the ring fades in with the drop look's spring
    QImage shot(1440, 500, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::black);
    grid.render(&shot, {}, {}, QWidget::DrawChildren);
    save(shot, QStringLiteral("drop-ring.png"));
    // The ring, S + 10 wide, 2 pt inside its edge, white at 0.8, outside
    // the 1.12-scaled icon's corner radius.
    const QRectF icon = TilePainter::iconRect(cells[1].rect, 88);
    const QPointF top(icon.center().x(), icon.center().y() - 49 + 1);
    const QColor ring = shot.pixelColor(top.toPoint());
    EXPECT_GT(ring.lightness(), 150) << ring.name().toStdString();

    // The folder plate, without a picture, in its colour at 0.55 over black.
    const QRectF folderIcon = TilePainter::iconRect(cells.last().rect, 88);
    const QColor plate = shot.pixelColor(
        QPoint(int(folderIcon.left() + 0.08 * 88 + 4), int(folderIcon.center().y())));
    EXPECT_NEAR(plate.green(), int(158 * 0.55 + 255 * 0.07 * 0.45), 18)
        << plate.name().toStdString();
    EXPECT_NEAR(FolderIcon::plateSide(88), 73.92, 1e-9);
    EXPECT_NEAR(FolderIcon::cornerRadius(88), 17.7408, 1e-9);
    EXPECT_NEAR(FolderIcon::miniSide(88), 17.0016, 1e-9);
    const auto four = FolderIcon::miniRects(4, 88, {0, 0});
    EXPECT_EQ(four.size(), 4);
    EXPECT_EQ(four[3].left(), four[0].left()) << "a short last row starts at the left";
    EXPECT_EQ(FolderIcon::miniRects(12, 88, {0, 0}).size(), 9);
    Folder plain;
    EXPECT_EQ(FolderIcon::plateFill(plain).alpha(), 56); // white at 0.22
    plain.color = QStringLiteral("#FFF");
    const QColor unparsed = FolderIcon::plateFill(plain);
    EXPECT_EQ(unparsed.rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(unparsed.alpha(), 140); // white at 0.55
}

TEST(GridViewsTest, SearchBarFollowsTheQuery) {
    GridFixture t;
    QStringList searched;
    SearchBar bar(t.model(), t.state);
    QObject::disconnect(&bar, &SearchBar::fileQueryChanged, nullptr, nullptr);
    QObject::connect(&bar, &SearchBar::fileQueryChanged,
                     [&](const QString& q) { searched.append(q); });
    grab(bar);
    QTest::keyClicks(&bar.field(), QStringLiteral("a"));
    EXPECT_EQ(t.state.query(), QStringLiteral("a"));
    EXPECT_EQ(t.state.highlight(), 0);
    EXPECT_TRUE(bar.clearButton().isVisibleTo(&bar));
    QTest::keyClick(&bar.field(), Qt::Key_Backspace);
    EXPECT_EQ(t.state.highlight(), std::nullopt);
    EXPECT_FALSE(bar.clearButton().isVisibleTo(&bar)) << "no trailing item";
    bar.askButton().click();
    EXPECT_EQ(t.state.query(), QStringLiteral("? "));
    EXPECT_EQ(bar.askButton().symbolColor(), Brand::teal());
    EXPECT_EQ(searched.last(), QString()) << "no file search for a question";
    // A question widens the capsule so that a sentence shows whole.
    EXPECT_EQ(bar.capsule().width(), SearchBar::kAskCapsuleWidth);
    const QString question = QStringLiteral("? set me up for a client call");
    t.state.setQuery(question);
    EXPECT_GT(bar.field().width(), bar.field().fontMetrics().horizontalAdvance(question) + 8);
    EXPECT_EQ(bar.windowsSwitch().geometry().right() + 1, bar.width());
    bar.askButton().click();
    EXPECT_EQ(t.state.query(), QString());
    EXPECT_EQ(bar.capsule().width(), SearchBar::kCapsuleWidth);
    t.state.setQuery(QStringLiteral("notes"));
    EXPECT_EQ(searched.last(), QStringLiteral("notes"));
    t.state.setHintsMode(true);
    EXPECT_FALSE(bar.clearButton().isVisibleTo(&bar));
    EXPECT_EQ(bar.hintText(), QStringLiteral("Type a hint"));
    t.state.setHintBuffer(QStringLiteral("AS"));
    EXPECT_EQ(bar.hintText(), QStringLiteral("AS"));
    const QImage shot = grab(bar);
    save(shot, QStringLiteral("search-bar.png"));
    EXPECT_TRUE(near(shot.pixelColor(QPoint(int(bar.capsule().right()) - 20, shot.height() / 2)),
                     TilePainter::hintYellow(), 40));
    bar.clearButton().click();
    bar.windowsSwitch().click();
    EXPECT_TRUE(t.state.showWindows());
    EXPECT_EQ(bar.windowsSwitch().toolTip(), QStringLiteral("Show apps"));
}

// The icon style reaches every icon of the grid: the apps in a folder's
// preview and in the suggestions row are tinted as the app tiles are (the
// folder's plate keeps its own colour). Tinted, icons of different colours
// take one hue.
TEST(GridViewsTest, TheIconStyleTintsFolderPreviewsAndTheSuggestionsRow) {
    GridFixture t;
    // The spread of the hues at `points` of `image`, in degrees.
    const auto hueSpread = [](const QImage& image, const QList<QPoint>& points) {
        int low = 360;
        int high = 0;
        for (const QPoint& at : points) {
            const int hue = image.pixelColor(at).hsvHue();
            low = std::min(low, hue);
            high = std::max(high, hue);
        }
        return high - low;
    };
    const auto spreads = [&](Prefs::IconStyle style) {
        Prefs p = t.model().prefs();
        p.iconStyle = style;
        t.model().setPrefs(p);
        TilePainter::shared().clear();
        PagedGrid grid(t.model(), t.state);
        grid.resize(1440, 500);
        grab(grid);
        QImage shot(1440, 500, QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::black);
        grid.render(&shot, {}, {}, QWidget::DrawChildren);
        const QRectF folder = TilePainter::iconRect(grid.cells().last().rect, 88);
        QList<QPoint> minis;
        for (const QRectF& mini : FolderIcon::miniRects(3, 88, folder.center()))
            minis.append(mini.center().toPoint());
        // Two suggestions of different colours.
        QList<QPoint> centres;
        QImage row(200, 60, QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::black);
        for (const char* id : {"a01", "a05"}) {
            SmartRowItem item(t.model().catalog(), t.model().navigation(), Settings::shared(),
                              QString::fromLatin1(id), 48);
            const QPoint at(centres.size() * 100, 0);
            item.render(&row, at);
            centres.append(at + QPoint(24, 24));
        }
        return std::pair{hueSpread(shot, minis), hueSpread(row, centres)};
    };
    const auto [folderStandard, rowStandard] = spreads(Prefs::IconStyle::standard);
    const auto [folderTinted, rowTinted] = spreads(Prefs::IconStyle::tinted);
    EXPECT_GT(folderStandard, 60);
    EXPECT_GT(rowStandard, 60);
    EXPECT_LT(folderTinted, 15);
    EXPECT_LT(rowTinted, 15);
}

TEST(GridViewsTest, SmartRowAndEmptyGrid) {
    GridFixture t;
    Prefs prefs = t.model().prefs();
    prefs.smartList = Prefs::SmartList::recent;
    t.model().setPrefs(prefs);
    SmartRow row(t.model().catalog(), t.model().grid(), t.model().navigation(), Settings::shared());
    EXPECT_EQ(row.title(), QStringLiteral("RECENTLY OPENED"));
    EXPECT_NEAR(row.iconSide(), 48.4, 1e-9);
    prefs.mode = Prefs::Mode::compact;
    t.model().setPrefs(prefs);
    EXPECT_NEAR(row.iconSide(), 35.2, 1e-9);

    // An empty board under a Focus filter: "Show all apps" switches to the
    // empty-board form instead of leaving the same form on screen.
    t.model().setBoard(Board{});
    t.model().setFocusFilter(workFilter());
    EmptyGrid empty(t.model().grid(), t.model().workspaceLibrary(), t.model().navigation());
    EXPECT_EQ(empty.title(), QStringLiteral("Nothing to show right now"));
    auto* show = empty.findChild<QAbstractButton*>(QStringLiteral("showAllApps"));
    ASSERT_TRUE(show);
    show->click();
    EXPECT_TRUE(t.model().showAllApps());
    EXPECT_TRUE(t.model().focusFilter()) << "the filter stays set";
    EXPECT_EQ(empty.title(), QStringLiteral("No apps on the grid"));
    EXPECT_TRUE(empty.findChild<QAbstractButton*>(QStringLiteral("sortIntoFolders")));
    const QImage shot = grab(empty);
    save(shot, QStringLiteral("empty.png"));
}

TEST(GridViewsTest, HabitBarOffersTheFirstSuggestionOverTheGridAndUnderAnOpenFolder) {
    GridFixture t;
    LauncherRoot root(t.model(), t.state);
    root.resize(1440, 1000);
    grab(root);
    const HabitSuggestionBar& bar = root.habitBar();
    EXPECT_FALSE(bar.isVisibleTo(&root));

    const HabitDetector::Habit first{{"a01", "a02", "a03"}, 4, 550, {2, 3}};
    const HabitDetector::Habit second{{"a04", "a05", "a06"}, 3, 1080, {2}};
    HabitCenter::shared().setSuggestions({first, second});
    EXPECT_TRUE(bar.isVisibleTo(&root));
    EXPECT_EQ(bar.habit(), first);
    save(grab(root), QStringLiteral("habit-bar-in-launcher.png"));
    // Between the grid and the workspace bar.
    EXPECT_GT(bar.geometry().top(), root.gridArea().geometry().top());

    t.state.setQuery(QStringLiteral("app"));
    EXPECT_FALSE(bar.isVisibleTo(&root));
    t.state.setQuery(QString());
    EXPECT_TRUE(bar.isVisibleTo(&root));
    // An open folder leaves the column under its panel as it was.
    grab(root);
    const QRect gridArea = root.gridArea().geometry();
    t.state.setOpenFolder(kFolder);
    EXPECT_TRUE(bar.isVisibleTo(&root));
    grab(root);
    EXPECT_EQ(root.gridArea().geometry(), gridArea);
    t.state.setOpenFolder(std::nullopt);
    HabitCenter::shared().setSuggestions({second});
    EXPECT_TRUE(bar.isVisibleTo(&root));
    EXPECT_EQ(bar.habit(), second);
    HabitCenter::shared().setSuggestions({});
    EXPECT_FALSE(bar.isVisibleTo(&root));
}

TEST(GridViewsTest, HabitBarShowsFourIconsTheLineAndSavesOrDismisses) {
    GridFixture t;
    const HabitDetector::Habit six{{"a01", "a02", "a03", "a04", "a05", "a06"}, 3, 550, {2}};
    HabitSuggestionBar bar;
    bar.setHabit(six);
    const QString time = HabitCenter::shared().timeText(six);
    EXPECT_EQ(bar.iconApps(), QStringList({"a01", "a02", "a03", "a04"}));
    EXPECT_EQ(bar.text(),
              QStringLiteral("You often open App 01, App 02 and 4 more around ") + time);
    EXPECT_EQ(bar.timedButton().text(), QString::fromUtf8("…and open it at ") + time);
    EXPECT_EQ(bar.saveButton().toolTip(), QStringLiteral("Ctrl+Shift+S"));
    EXPECT_EQ(bar.closeButton().accessibleName(), QStringLiteral("Not now"));
    EXPECT_EQ(bar.closeButton().sizeHint(), QSize(22, 22));
    bar.resize(bar.sizeHint());
    grab(bar);
    QImage onDark(bar.size(), QImage::Format_ARGB32_Premultiplied);
    onDark.fill(QColor(40, 44, 60));
    bar.render(&onDark, {}, {}, QWidget::DrawChildren);
    save(onDark, QStringLiteral("habit-bar.png"));

    bar.saveButton().click();
    ASSERT_EQ(t.model().workspaces().size(), 1);
    EXPECT_TRUE(t.model().workspaces()[0].triggers.isEmpty());
    bar.timedButton().click();
    ASSERT_EQ(t.model().workspaces().size(), 2);
    EXPECT_EQ(t.model().workspaces()[1].name, QStringLiteral("Morning setup 2"));
    EXPECT_EQ(t.model().workspaces()[1].triggers.size(), 1);
    bar.closeButton().click();
    EXPECT_EQ(t.model().prefs().dismissedHabits, QStringList{six.id()});
}
