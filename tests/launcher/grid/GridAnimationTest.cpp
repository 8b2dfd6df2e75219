// The moving looks of the grid, driven by a hand-moved animation clock: a
// tile's hover and drop looks, and the open-folder panel coming and going.

#include "launcher/grid/FolderTransition.h"
#include "launcher/grid/HabitSuggestionBar.h"
#include "launcher/grid/TileGrid.h"
#include "launcher/grid/TileMotion.h"
#include "launcher/grid/TilePainter.h"
#include "launcher/panel/LauncherRoot.h"

#include "launcher/LauncherState.h"
#include "launcher/grid/FolderOverlay.h"
#include "launcher/grid/PagedGrid.h"
#include "support/ManualAnimationDriver.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QUuid kFolder = QUuid::fromString(QStringLiteral("{0E9E9900-0000-4000-8000-0000000000F1}"));

/// Six apps on the board and a folder "Work" of two more.
struct MotionFixture {
    ModelFixture f;
    LauncherState state;

    MotionFixture() {
        AppModel& m = f.makeModel();
        QHash<QString, InstalledApp> apps;
        Board board;
        Folder work{kFolder, QStringLiteral("Work"), {}, {}, {}, {}};
        for (int i = 1; i <= 8; ++i) {
            const QString id = QStringLiteral("m%1").arg(i);
            apps.insert(id, InstalledApp{id, QStringLiteral("App %1").arg(i),
                                         f.home.file(id + QStringLiteral(".desktop"))});
            if (i > 6)
                work.apps.append(id);
            else
                board.tiles.push_back(Tile::app(id));
            QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
            icon.fill(QColor::fromHsv(i * 40, 160, 230));
            IconCache::shared().store(icon, id);
        }
        board.tiles.push_back(Tile::folder(work));
        m.setApps(apps);
        m.setBoard(board);
        state.setPresented(true);
    }
};

void moveMouse(QWidget& w, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
}

} // namespace

TEST(GridAnimationTest, TilePosesFollowTheSpringFromWhereTheyAre) {
    ManualAnimationDriver clock;
    TileMotion motion;
    const Spring spring = TileMotion::kSpring;
    const auto at = [&](const char* id, bool hover, std::optional<DropZone> zone) {
        return motion.pose(QString::fromLatin1(id), hover, zone);
    };

    // Hover: from scale 1 towards 1.05 along the spring, overshooting a
    // little (damping 0.7), the shadow mixing in alongside.
    motion.change(QStringLiteral("a"), false, std::nullopt, true, std::nullopt);
    clock.advance(0);
    EXPECT_DOUBLE_EQ(at("a", true, std::nullopt).scale, 1.0);
    clock.advance(96);
    const TilePose early = at("a", true, std::nullopt);
    EXPECT_NEAR(early.scale, 1 + 0.05 * spring.value(0.096), 0.002);
    EXPECT_NEAR(early.shadow, spring.value(0.096), 0.04);

    // A drag arrives mid-way: on towards 1.12 with the ring, from the pose
    // the cell reached, overshooting a little (damping 0.7) before it rests.
    motion.change(QStringLiteral("a"), true, std::nullopt, true, DropZone::center);
    clock.advance(0);
    EXPECT_NEAR(at("a", true, DropZone::center).scale, early.scale, 0.005);
    clock.advance(48);
    const TilePose midway = at("a", true, DropZone::center);
    EXPECT_GT(midway.scale, early.scale);
    EXPECT_LT(midway.scale, 1.12);
    EXPECT_GT(midway.ring, 0.0);
    double peak = 1;
    for (int i = 0; i < 20; ++i) {
        clock.advance(16);
        peak = std::max(peak, at("a", true, DropZone::center).scale);
    }
    EXPECT_GT(peak, 1.12);
    clock.advance(int(spring.settleTime() * 1000));
    EXPECT_FALSE(motion.moving());
    EXPECT_EQ(at("a", true, DropZone::center), TilePose::resting(true, DropZone::center));

    // An insert bar fades out on the side it stood on.
    motion.change(QStringLiteral("b"), false, std::nullopt, false, DropZone::after);
    motion.finish();
    motion.change(QStringLiteral("b"), false, DropZone::after, false, std::nullopt);
    clock.advance(48);
    const TilePose fading = at("b", false, std::nullopt);
    EXPECT_EQ(fading.barSide, DropZone::after);
    EXPECT_GT(fading.bar, 0.0);
    EXPECT_LT(fading.bar, 1.0);
}

TEST(GridAnimationTest, HoverAndDropLooksOfTheGridMove) {
    ManualAnimationDriver clock;
    MotionFixture t;
    PagedGrid grid(t.f.model(), t.state);
    grid.resize(1440, 500);
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();
    QCoreApplication::processEvents();
    const auto cells = grid.cells();
    ASSERT_GE(cells.size(), 2);
    const QString first = cells[0].tile.id();

    moveMouse(grid, cells[0].rect.center());
    EXPECT_EQ(grid.hovered(), first);
    EXPECT_TRUE(grid.motion().moving());
    clock.advance(1000);
    EXPECT_FALSE(grid.motion().moving());
    EXPECT_DOUBLE_EQ(grid.motion().pose(first, true, std::nullopt).scale, 1.05);

    // The pointer moves on: the first cell springs back, the second up.
    moveMouse(grid, cells[1].rect.center());
    clock.advance(32);
    EXPECT_LT(grid.motion().pose(first, false, std::nullopt).scale, 1.05);
    EXPECT_GT(grid.motion().pose(cells[1].tile.id(), true, std::nullopt).scale, 1.0);
}

TEST(GridAnimationTest, FolderPanelScalesInAndOutWithItsSprings) {
    ManualAnimationDriver clock;
    MotionFixture t;
    LauncherRoot root(t.f.model(), t.state);
    root.resize(1440, 1000);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.show();
    QCoreApplication::processEvents();
    FolderTransition& motion = root.folderTransition();

    // Opening: the panel is there at once, scaling up from 0.6 and fading in
    // along the spring of response 0.38 s.
    t.state.setOpenFolder(kFolder);
    EXPECT_TRUE(root.folderOverlay().isVisible());
    EXPECT_TRUE(motion.entering());
    EXPECT_DOUBLE_EQ(motion.scale(), FolderTransition::kEnterScale);
    EXPECT_DOUBLE_EQ(motion.opacity(), 0.0);
    clock.advance(112);
    const double p = FolderTransition::kSpring.value(0.112);
    EXPECT_NEAR(motion.scale(), 0.6 + 0.4 * p, 0.01);
    clock.advance(2000);
    EXPECT_FALSE(motion.entering());
    EXPECT_DOUBLE_EQ(motion.scale(), 1.0);
    EXPECT_DOUBLE_EQ(motion.opacity(), 1.0);

    // A click on the background: the panel is hidden at once and its picture
    // leaves, shrinking to 0.85 and fading along the click's 0.32 s spring.
    root.backgroundTap();
    EXPECT_FALSE(t.state.openFolder());
    EXPECT_TRUE(root.folderOverlay().isHidden());
    EXPECT_TRUE(motion.leaving());
    EXPECT_TRUE(motion.stand()->isVisible());
    EXPECT_TRUE(motion.stand()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The picture keeps the panel's rounded corners clear.
    clock.advance(0);
    const QImage leaving = root.grab().toImage();
    leaving.save(QDir::temp().filePath(QStringLiteral("velmora-folder-leaving.png")));
    const QPoint corner = motion.stand()->geometry().topLeft() + QPoint(2, 2);
    EXPECT_LT(leaving.pixelColor(corner).lightness(), 80);
    clock.advance(112);
    const double q = FolderTransition::kBackgroundSpring.value(0.112);
    EXPECT_NEAR(motion.scale(), 1 - 0.15 * q, 0.01);
    EXPECT_NEAR(motion.opacity(), std::clamp(1 - q, 0.0, 1.0), 0.02);
    clock.advance(2000);
    EXPECT_FALSE(motion.leaving());
    EXPECT_FALSE(motion.stand()->isVisible());

    // Closed otherwise (Escape, a launch), it leaves along the 0.38 s spring.
    t.state.setOpenFolder(kFolder);
    clock.advance(2000);
    t.state.setOpenFolder(std::nullopt);
    clock.advance(112);
    EXPECT_NEAR(motion.scale(), 1 - 0.15 * FolderTransition::kSpring.value(0.112), 0.01);
}
