// The rows under the grid: the workspace bar with its session chip, the
// page dots, and the grid's shortcuts into the model.

#include "launcher/grid/EmptyGrid.h"
#include "launcher/grid/PageDots.h"
#include "launcher/grid/SessionChip.h"
#include "launcher/grid/SmartRow.h"
#include "launcher/grid/WorkspaceBar.h"

#include "launcher/LauncherState.h"
#include "launcher/grid/AllAppsToggle.h"
#include "launcher/grid/NewWorkspaceButton.h"
#include "launcher/grid/WorkspaceChip.h"
#include "settings/SettingsView.h"
#include "support/RecordingSurfaces.h"
#include "support/WorkspaceFixture.h"
#include "ui/Brand.h"
#include "workspacesview/WorkspacesView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// What the model shows is only recorded: no window opens.
struct Headless {
    std::shared_ptr<RecordingSurfaces> surfaces = std::make_shared<RecordingSurfaces>();
    SurfacesScope scope{surfaces};
    /// The last window asked for.
    std::optional<WindowRequest> lastWindow() const {
        return surfaces->windows.isEmpty() ? std::nullopt
                                           : std::optional(surfaces->windows.constLast());
    }
};

/// Workspaces "W1"… with the apps "a" and "b" installed.
struct BarFixture : WorkspaceFixture {
    QList<Workspace> list;

    explicit BarFixture(int count) {
        knownApps({"a", "b"});
        for (int i = 1; i <= count; ++i)
            list.append(workspace(QStringLiteral("W%1").arg(i), {"a"}));
        m.setWorkspaces(list);
    }
    /// `count` installed apps, p0, p1 and so on, each a tile of the board,
    /// which is returned.
    Board fillGrid(int count) {
        QHash<QString, InstalledApp> apps;
        Board board;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("p%1").arg(i);
            apps.insert(id, InstalledApp{id, id, DeferredRunningApps::path(id)});
            board.tiles.push_back(Tile::app(id));
        }
        m.setApps(apps);
        m.setBoard(board);
        return board;
    }
    GridFilter filterTo(int i) const {
        GridFilter filter;
        filter.workspaces = {list.at(i).id};
        return filter;
    }
};

QStringList chipNames(const WorkspaceBar& bar) {
    QStringList names;
    for (const WorkspaceChip* chip : bar.chips())
        names.append(chip->workspace().name + (chip->highlighted() ? QStringLiteral("*") : ""));
    return names;
}

QImage shot(QWidget& w, const QString& name) {
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    w.adjustSize();
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(24, 24, 28));
    w.render(&image, {}, {}, QWidget::DrawChildren);
    const QString dir = QDir::temp().filePath(QStringLiteral("velmora-grid-shots"));
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name));
    return image;
}

bool near(QColor a, QColor b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(BottomRowsTest, WorkspaceBarFollowsFilterSessionAndAllApps) {
    struct Case {
        const char* name;
        int workspaces;
        bool filter; ///< a Focus filter keeping only W2
        bool showAll;
        int open;       ///< index of the open workspace, -1 for none
        bool focusGrid; ///< the open workspace limits the grid
        QString focusText;
        QStringList chips; ///< "*" marks the highlighted chip
        bool session, toggle;
    };
    const Case cases[] = {
        {"two workspaces", 2, false, false, -1, false, "", {"W1", "W2"}, false, false},
        {"a filter, no workspace", 0, true, false, -1, false, "Focus filter", {}, false, true},
        {"a filter", 3, true, false, -1, false, "Focus filter", {"W2"}, false, true},
        {"a paused filter",
         3,
         true,
         true,
         -1,
         false,
         "Focus filter paused",
         {"W1", "W2", "W3"},
         false,
         true},
        {"open W1", 2, false, false, 0, false, "", {"W1*", "W2"}, true, false},
        {"open W1 with its grid", 2, false, false, 0, true, "", {"W1*", "W2"}, true, true},
        {"open W1, not offered", 3, true, false, 0, false, "Focus filter", {"W2"}, true, true},
    };
    for (const Case& c : cases) {
        BarFixture t(c.workspaces);
        if (c.open >= 0) {
            Workspace w = t.list.at(c.open);
            w.focusGrid = c.focusGrid;
            t.list[c.open] = w;
            t.m.setWorkspaces(t.list);
            t.m.setActiveWorkspace(w.id);
        }
        if (c.filter) {
            GridFilter filter;
            filter.workspaces = {c.workspaces > 1 ? t.list.at(1).id : QUuid::createUuid()};
            t.m.setFocusFilter(filter);
        }
        t.m.setShowAllApps(c.showAll);
        WorkspaceBar bar(t.m.grid(), t.m.workspaceLibrary(), t.m.navigation());
        EXPECT_EQ(bar.focusText(), c.focusText) << c.name;
        EXPECT_EQ(chipNames(bar), c.chips) << c.name;
        EXPECT_EQ(!bar.sessionChip()->isHidden(), c.session) << c.name;
        EXPECT_EQ(!bar.allAppsToggle()->isHidden(), c.toggle) << c.name;
        EXPECT_EQ(bar.allAppsToggle()->isChecked(), c.showAll) << c.name;
        EXPECT_FALSE(bar.newButton().isHidden()) << c.name;
    }
}

TEST(BottomRowsTest, WorkspaceChipsActAndNameTheirKeys) {
    BarFixture t(10);
    Headless headless;
    WorkspaceBar bar(t.m.grid(), t.m.workspaceLibrary(), t.m.navigation());
    ASSERT_EQ(bar.chips().size(), 10);
    EXPECT_EQ(WorkspaceChip::tooltip(QStringLiteral("W1"), 0), QStringLiteral("Open W1 (Ctrl+1)"));
    EXPECT_EQ(WorkspaceChip::tooltip(QStringLiteral("W9"), 8), QStringLiteral("Open W9 (Ctrl+9)"));
    EXPECT_EQ(WorkspaceChip::tooltip(QStringLiteral("W10"), 9), QStringLiteral("Open W10"));
    // A name that looks like markup is shown as written.
    const QString tip = WorkspaceChip::plainTooltip(QStringLiteral("Open <b>R&D</b>"));
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;R&amp;D&lt;/b&gt;")));

    // A click opens the workspace untimed and hides the launcher; the chip
    // of the open workspace turns to the accent colour.
    bar.chips().at(1)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(t.m.activeWorkspace(), t.list.at(1).id);
    ASSERT_TRUE(t.m.session());
    EXPECT_FALSE(t.m.session()->ends);
    EXPECT_GE(headless.surfaces->calls.count(QStringLiteral("hideLauncher")), 1);
    EXPECT_EQ(chipNames(bar).at(1), QStringLiteral("W2*"));
    const QImage image = shot(bar, QStringLiteral("workspace-bar.png"));
    const auto fill = [&](int i) {
        const QRect r = bar.chips().at(i)->geometry();
        return image.pixelColor(r.left() + 6, r.center().y());
    };
    EXPECT_TRUE(near(fill(1), Brand::accent())) << fill(1).name().toStdString();
    EXPECT_TRUE(near(fill(0), QColor(24 + 28, 24 + 28, 28 + 27), 8)) << "white at 0.12";

    // Clicking the open workspace's chip opens it again.
    DeferredRunningApps::settle();
    t.desk->log.clear();
    bar.chips().at(1)->click();
    EXPECT_EQ(t.m.activeWorkspace(), t.list.at(1).id);
    EXPECT_TRUE(t.desk->log.contains(QStringLiteral("activate a")))
        << t.desk->log.join(u',').toStdString();

    // The context menu edits the workspace; "+" opens the window with no
    // workspace asked for.
    const auto menu = bar.chips().at(2)->contextMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Edit workspace\u2026"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(headless.lastWindow(), WindowRequest::workspaces(t.list.at(2).id));
    bar.newButton().click();
    EXPECT_EQ(headless.lastWindow(), WindowRequest::workspaces());
    EXPECT_EQ(bar.newButton().accessibleName(), QStringLiteral("New workspace"));
    EXPECT_EQ(t.m.workspaces().size(), 10) << "the button creates nothing";

    // Deleting the open workspace: no chip is highlighted, no session chip.
    QList<Workspace> rest = t.list;
    rest.removeAt(1);
    t.m.setWorkspaces(rest);
    t.m.setActiveWorkspace(std::nullopt);
    EXPECT_FALSE(chipNames(bar).join(QString()).contains(u'*'));
    EXPECT_TRUE(bar.sessionChip()->isHidden());
}

TEST(BottomRowsTest, AllAppsToggleFlipsTheFlagBothWays) {
    BarFixture t(3);
    t.m.setFocusFilter(t.filterTo(2));
    WorkspaceBar bar(t.m.grid(), t.m.workspaceLibrary(), t.m.navigation());
    EXPECT_EQ(chipNames(bar), QStringList{"W3"});
    bar.allAppsToggle()->click();
    EXPECT_TRUE(t.m.showAllApps());
    EXPECT_EQ(bar.focusText(), QStringLiteral("Focus filter paused"));
    EXPECT_EQ(chipNames(bar), (QStringList{"W1", "W2", "W3"}));
    EXPECT_EQ(bar.allAppsToggle()->toolTip(), QStringLiteral("Ctrl+0"));
    // One of the chips: their height and look.
    const auto chips = bar.findChildren<WorkspaceChip*>();
    ASSERT_FALSE(chips.isEmpty());
    EXPECT_EQ(bar.allAppsToggle()->height(), chips.first()->height());
    EXPECT_EQ(bar.allAppsToggle()->font(), chips.first()->font());
    bar.allAppsToggle()->click();
    EXPECT_FALSE(t.m.showAllApps());
    EXPECT_EQ(chipNames(bar), QStringList{"W3"});
}

TEST(BottomRowsTest, SessionChipShowsTheTimeLeftAndCloses) {
    struct Case {
        const char* name;
        std::optional<double> secondsLeft; ///< none: untimed
        const char* text;
    };
    const Case cases[] = {
        {"untimed", std::nullopt, ""},
        {"25 minutes just started", 1499.5, "24 m"},
        {"90 minutes just started", 5399.5, "1 h 29 m"},
        {"one hour", 3600, "1 h 0 m"},
        {"an hour and 59 s", 3659, "1 h 0 m"},
        {"59 seconds", 59, "under 1 m"},
        {"past its end", -30, "under 1 m"},
    };
    for (const Case& c : cases) {
        BarFixture t(1);
        WorkspaceSession session;
        session.workspace = t.list.at(0).id;
        session.started = t.clock->now();
        if (c.secondsLeft)
            session.ends = t.clock->now().addMSecs(qint64(*c.secondsLeft * 1000));
        t.m.setWorkspaces(t.list);
        t.m.setSession(session);
        t.m.setActiveWorkspace(session.workspace);
        SessionChip chip(t.m.workspaceLibrary());
        EXPECT_EQ(chip.remainingText(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(chip.closeText(), QStringLiteral("Close W1")) << c.name;
    }

    // The 30-second redraw runs only while the chip is on screen and
    // follows the clock.
    BarFixture t(1);
    WorkspaceSession session;
    session.workspace = t.list.at(0).id;
    session.started = t.clock->now();
    session.ends = t.clock->now().addSecs(25 * 60);
    t.m.setSession(session);
    t.m.setActiveWorkspace(session.workspace);
    SessionChip chip(t.m.workspaceLibrary());
    EXPECT_FALSE(chip.timer().isActive());
    const QImage image = shot(chip, QStringLiteral("session-chip.png"));
    EXPECT_TRUE(chip.timer().isActive());
    EXPECT_EQ(chip.timer().interval(), 30000);
    EXPECT_EQ(chip.remainingText(), QStringLiteral("25 m"));
    t.clock->advance(31);
    QMetaObject::invokeMethod(const_cast<QTimer*>(&chip.timer()), "timeout");
    EXPECT_EQ(chip.remainingText(), QStringLiteral("24 m"));
    EXPECT_TRUE(near(image.pixelColor(3, image.height() / 2), QColor(24 + 23, 24 + 23, 28 + 23), 8))
        << "white at 0.10 on the capsule";
    chip.hide();
    EXPECT_FALSE(chip.timer().isActive());

    // A workspace that is not saved is named by the word "workspace".
    t.m.setWorkspaces({});
    EXPECT_EQ(chip.closeText(), QStringLiteral("Close workspace"));
    t.m.setWorkspaces(t.list);

    // Closing ends the timed session at once with the ordinary toast.
    ModelFixture::clearToast();
    chip.closeButton().click();
    EXPECT_FALSE(t.m.session());
    EXPECT_FALSE(t.m.activeWorkspace());
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("W1 closed"));
    EXPECT_TRUE(t.sounds->played.isEmpty());
}

TEST(BottomRowsTest, PageDotsGoToTheirPageAndReadAsButtons) {
    BarFixture t(0);
    Board board = t.fillGrid(5 * 35);
    LauncherState state;
    state.setColumns(7);
    state.setRows(5);
    PageDots dots(state);
    ASSERT_EQ(state.pageCount(), 5);
    ASSERT_EQ(dots.dots().size(), 5);
    const QImage image = shot(dots, QStringLiteral("page-dots.png"));
    EXPECT_EQ(dots.sizeHint(), QSize(5 * 7 + 4 * 9 + 16, 23));
    const auto centre = [&](int i) { return dots.dotRect(i).center().toPoint(); };
    EXPECT_GT(image.pixelColor(centre(0)).lightness(), 220) << "white at 0.95";
    EXPECT_NEAR(image.pixelColor(centre(1)).lightness(), 24 + int(0.35 * 231), 12);

    // Clicks: on a dot, beside it within reach, nearer to one of two.
    struct Click {
        QPoint at;
        int page;
    };
    const Click clicks[] = {
        {centre(2), 2},
        {centre(0), 0},
        {centre(4) + QPoint(10, 0), 4},
        {centre(3) + QPoint(0, -10), 3},
        {centre(1) + QPoint(6, 0), 1},
        {centre(2) - QPoint(6, 0), 2},
    };
    for (const Click& c : clicks) {
        QWidget* hit = dots.childAt(c.at);
        ASSERT_TRUE(hit) << c.at.x();
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&dots, c.at));
        state.stepStrip();
        EXPECT_EQ(state.page(), c.page) << c.at.x();
    }
    // A click on the bright dot changes nothing: no highlight is cleared.
    state.setHighlight(3);
    dots.dots().at(2)->click();
    EXPECT_EQ(state.highlight(), 3);

    // Accessibility: "Page 3 of 5", a button, selected on the current page;
    // its press action shows that page.
    QAccessibleInterface* third = QAccessible::queryAccessibleInterface(dots.dots().at(2));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->text(QAccessible::Name), QStringLiteral("Page 3 of 5"));
    EXPECT_EQ(third->role(), QAccessible::Button);
    EXPECT_TRUE(third->state().selected);
    QAccessibleInterface* fifth = QAccessible::queryAccessibleInterface(dots.dots().at(4));
    EXPECT_FALSE(fifth->state().selected);
    ASSERT_TRUE(fifth->actionInterface());
    fifth->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(state.page(), 4);
    EXPECT_TRUE(fifth->state().selected);

    // A smaller grid: the dots follow the count.
    board.tiles.resize(2 * 35);
    t.m.setBoard(board);
    dots.refresh();
    EXPECT_EQ(dots.dots().size(), 2);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dots.dots().at(1))->text(QAccessible::Name),
              QStringLiteral("Page 2 of 2"));
}

TEST(BottomRowsTest, HundredsOfPageDotsShrinkIntoTheColumn) {
    BarFixture t(0);
    t.fillGrid(175);
    LauncherState state;
    state.setColumns(1);
    state.setRows(1);
    // Placed as the launcher's column places them: centred, at most as wide
    // as the column.
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* dots = new PageDots(state);
    layout->addWidget(dots, 0, Qt::AlignHCenter);
    column.resize(800, 40);
    column.show();
    ASSERT_EQ(dots->dots().size(), 175);
    ASSERT_LE(dots->width(), 800);
    state.go(174);
    state.stepStrip();

    // Every page keeps its dot, in order, apart and within the row.
    EXPECT_GT(dots->diameter(), 2);
    EXPECT_LT(dots->diameter(), PageDots::kDot);
    for (int i = 0; i < 175; ++i) {
        const QRectF dot = dots->dotRect(i);
        EXPECT_GE(dot.left(), 0) << i;
        EXPECT_LE(dot.right(), dots->width()) << i;
        if (i > 0) {
            EXPECT_GT(dot.left(), dots->dotRect(i - 1).right()) << i;
        }
    }
    // The last page's dot is bright, and a click on a dot still reaches it.
    const QImage image = dots->grab().toImage();
    const QPoint last = dots->dotRect(174).center().toPoint();
    EXPECT_GT(image.pixelColor(last).lightness(), 200);
    const QPoint middle = dots->dotRect(90).center().toPoint();
    QWidget* hit = dots->childAt(middle);
    ASSERT_TRUE(hit);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(dots, middle));
    state.stepStrip();
    EXPECT_EQ(state.page(), 90);
}

TEST(BottomRowsTest, GridShortcutsReachTheModel) {
    BarFixture t(0);
    Headless headless;
    // "Layout history…" opens the settings on Backup & History.
    t.m.setBoard(Board{});
    EmptyGrid empty(t.m.grid(), t.m.workspaceLibrary(), t.m.navigation());
    auto* history = empty.findChild<QAbstractButton*>(QStringLiteral("layoutHistory"));
    ASSERT_TRUE(history);
    history->click();
    EXPECT_EQ(headless.lastWindow(), WindowRequest::settings(SettingsTab::backup));
    EXPECT_EQ(headless.surfaces->calls, QStringList{"hideLauncher"});

    // A smart-row app launches, then the launcher hides, even when nothing
    // could be opened.
    headless.surfaces->calls.clear();
    SmartRowItem known(t.m.catalog(), t.m.navigation(), Settings::shared(), QStringLiteral("a"),
                       48);
    known.click();
    SmartRowItem unknown(t.m.catalog(), t.m.navigation(), Settings::shared(),
                         QStringLiteral("gone"), 48);
    unknown.click();
    DeferredRunningApps::settle();
    EXPECT_EQ(t.desk->log.filter(QStringLiteral("open")), QStringList{"open a active"});
    EXPECT_EQ(headless.surfaces->calls, QStringList({"hideLauncher", "hideLauncher"}));
}
