#include "onboarding/WelcomeView.h"

#include "app/AppModel.h"
#include "controls/ShortcutRecorder.h"
#include "core/base/FileIO.h"
#include "onboarding/WelcomeHero.h"
#include "onboarding/WelcomeMotion.h"
#include "shell/WindowManager.h"
#include "support/FakeMotionPreference.h"
#include "support/FakeServices.h"
#include "support/ManualAnimationDriver.h"
#include "support/ModelFixture.h"
#include "support/RecordingSurfaces.h"
#include "support/Wait.h"
#include "ui/BrandButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kNotes = QStringLiteral("com.apple.Notes");
const QString kXcode = QStringLiteral("com.apple.dt.Xcode");
const QString kTower = QStringLiteral("com.fournova.Tower");

/// Three apps, two of them developer tools; the tour already seen so the
/// start-up opens no window of its own.
struct TourFixture : ModelFixture {
    std::shared_ptr<RecordingSurfaces> surfaces = std::make_shared<RecordingSurfaces>();
    TourFixture() {
        Prefs prefs;
        prefs.hasSeenWelcome = true;
        Prefs::save(prefs, *defaults);
        install(QStringLiteral("Notes"), kNotes,
                QStringLiteral("public.app-category.productivity"));
        install(QStringLiteral("Xcode"), kXcode,
                QStringLiteral("public.app-category.developer-tools"));
        install(QStringLiteral("Tower"), kTower,
                QStringLiteral("public.app-category.developer-tools"));
        start();
    }
};

void pressReturn(WelcomeView& view) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

} // namespace

TEST(WelcomeViewTest, FooterFollowsTheStep) {
    TourFixture f;
    struct Case {
        int step;
        bool back;
        const char* primary;
        const char* dots;
    };
    for (const Case c :
         {Case{0, false, "Continue", "Step 1 of 3"}, Case{1, true, "Continue", "Step 2 of 3"},
          Case{2, true, "Open velmora", "Step 3 of 3"}}) {
        WelcomeView view(c.step);
        view.show();
        SCOPED_TRACE(c.step);
        EXPECT_EQ(view.step(), c.step);
        EXPECT_EQ(view.backButton()->isVisible(), c.back);
        EXPECT_EQ(view.primaryButton()->text(), QString::fromUtf8(c.primary));
        EXPECT_EQ(view.dots()->accessibleName(), QString::fromUtf8(c.dots));
    }
}

TEST(WelcomeViewTest, ReturnContinuesAndBackReturns) {
    TourFixture f;
    WelcomeView view(0);
    view.show();
    pressReturn(view);
    EXPECT_EQ(view.step(), 1);
    pressReturn(view);
    EXPECT_EQ(view.step(), 2);
    EXPECT_EQ(view.primaryButton()->text(), QStringLiteral("Open velmora"));
    view.backButton()->click();
    EXPECT_EQ(view.step(), 1);
    EXPECT_EQ(view.dots()->accessibleName(), QStringLiteral("Step 2 of 3"));
    view.back();
    view.back(); // nothing before the first step
    EXPECT_EQ(view.step(), 0);
}

TEST(WelcomeViewTest, StartStepOptionsArrangeTheBoard) {
    TourFixture f;
    AppModel& model = f.model();
    WelcomeView view(1);
    view.show();
    EXPECT_EQ(view.stepWidget()->findChild<QLabel*>(QStringLiteral("count"))->text(),
              QStringLiteral("3 apps found on this computer."));

    // Category folders keep what is hidden and renamed, drop custom pictures.
    Board board = model.board();
    board.hidden.insert(kNotes);
    board.renames.insert(kXcode, QStringLiteral("Apple IDE"));
    board.icons.insert(kTower, QStringLiteral("/tmp/tower.png"));
    model.setBoard(board);
    view.choose(WelcomeView::kAuto);
    EXPECT_EQ(view.chose(), WelcomeView::kAuto);
    EXPECT_TRUE(model.board().hidden.contains(kNotes));
    EXPECT_EQ(model.board().renames.value(kXcode), QStringLiteral("Apple IDE"));
    EXPECT_TRUE(model.board().icons.isEmpty());
    EXPECT_TRUE(topLevel(model.board()).contains(QStringLiteral("folder:Developer")));
    EXPECT_EQ(historyReasons(model).value(0), QStringLiteral("Auto folders"));

    // A to Z dissolves the folders and sorts by custom names.
    f.clock->advance(60);
    view.choose(WelcomeView::kAZ);
    EXPECT_EQ(topLevel(model.board()), QStringList({kXcode, kNotes, kTower}));
    EXPECT_EQ(historyReasons(model).value(0), QStringLiteral("Sorted A\u2013Z"));
    // Again on a board already sorted: marked, but nothing saved.
    const int saved = int(historyReasons(model).size());
    f.clock->advance(60);
    view.choose(WelcomeView::kAZ);
    EXPECT_EQ(view.chose(), WelcomeView::kAZ);
    EXPECT_EQ(historyReasons(model).size(), saved);

    // No old layout on this computer: the import changes nothing and the
    // mark stays where it was.
    view.choose(WelcomeView::kImport);
    EXPECT_EQ(view.chose(), WelcomeView::kAZ);
    EXPECT_EQ(topLevel(model.board()), QStringList({kXcode, kNotes, kTower}));

    // Leaving the step and coming back shows no mark.
    view.next();
    view.back();
    EXPECT_EQ(view.chose(), std::nullopt);
}

// This desktop never had Launchpad: the first option imports another
// launcher's backup or export instead, and is marked once the grid took it.
TEST(WelcomeViewTest, TheImportOptionTakesAnotherLaunchersLayoutHere) {
    TourFixture f;
    const auto optionTitle = [] {
        WelcomeView view(1);
        QStringList texts;
        for (const QLabel* label : view.stepWidget()
                                       ->findChild<QPushButton*>(WelcomeView::kImport)
                                       ->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    };
    EXPECT_TRUE(optionTitle().contains(QStringLiteral("Import a layout from another launcher")));

    WelcomeView view(1);
    view.show();
    const QString backup = f.home.file(QStringLiteral("grid.json"));
    ASSERT_TRUE(FileIO::writeAtomically(backup, "[\"com.fournova.Tower\", \"com.apple.Notes\"]"));
    f.dialogs->answers = {QString(), backup};
    view.choose(WelcomeView::kImport); // the chooser cancelled: nothing
    EXPECT_EQ(view.chose(), std::nullopt);
    view.choose(WelcomeView::kImport);
    EXPECT_EQ(view.chose(), WelcomeView::kImport);
    EXPECT_EQ(topLevel(f.model().board()), QStringList({kTower, kNotes, kXcode}));
    EXPECT_TRUE(f.dialogs->alerts.isEmpty());

    // Where the other platform's layout database is found, it is offered.
    const QString database =
        f.home.systemRoot() +
        QStringLiteral("/private/var/folders/xy/abc/0/com.apple.dock.launchpad/"
                       "db/db");
    ASSERT_TRUE(FileIO::writeAtomically(database, "not read here"));
    EXPECT_TRUE(optionTitle().contains(QStringLiteral("Import my old Launchpad layout")));
}

TEST(WelcomeViewTest, OpenStepWritesTheSettings) {
    TourFixture f;
    AppModel& model = f.model();
    WelcomeView view(2);
    view.show();
    QWidget* step = view.stepWidget();
    auto* f4 = step->findChild<QCheckBox*>(QStringLiteral("f4"));
    ASSERT_TRUE(f4);
    f4->setChecked(!model.prefs().f4Key);
    EXPECT_EQ(model.prefs().f4Key, f4->isChecked());
    auto* corner = step->findChild<QComboBox*>(QStringLiteral("corner"));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->count(), 5);
    corner->setCurrentIndex(3);
    emit corner->activated(3);
    EXPECT_EQ(model.prefs().hotCorner, Prefs::Corner::bottomLeft);

    // Clearing the shortcut while recording stores Alt+Space again.
    Prefs prefs = model.prefs();
    prefs.toggleShortcut = Shortcut{49, Shortcut::Control, QStringLiteral("Space"), false};
    model.setPrefs(prefs);
    auto* recorder = step->findChild<ShortcutRecorder*>(QStringLiteral("recorder"));
    ASSERT_TRUE(recorder);
    recorder->click();
    ASSERT_TRUE(recorder->recording());
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(recorder->window()->windowHandle(), &del);
    EXPECT_EQ(model.prefs().toggleShortcut,
              (Shortcut{49, Shortcut::Option, QStringLiteral("Space"), false}));
}

TEST(WelcomeViewTest, FinishMarksSeenClosesAndShowsTheLauncherLater) {
    TourFixture f;
    AppModel& model = f.model();
    Prefs prefs = model.prefs();
    prefs.hasSeenWelcome = false;
    model.setPrefs(prefs);
    const SurfacesScope scope(f.surfaces);
    model.setPersist(false);
    const int writes = f.defaults->writes;

    WelcomeView view(2);
    view.show();
    pressReturn(view);
    EXPECT_TRUE(model.prefs().hasSeenWelcome);
    EXPECT_EQ(f.defaults->writes, writes);
    EXPECT_EQ(f.surfaces->calls, QStringList({"closeWindow:welcome"}));
    EXPECT_TRUE(waitUntil([&] { return f.surfaces->shown; }));
    EXPECT_EQ(f.surfaces->calls, QStringList({"closeWindow:welcome", "showLauncher"}));
}

TEST(WelcomeViewTest, TheTourWindowShowsTheTour) {
    TourFixture f;
    f.model().openWelcome();
    EXPECT_TRUE(qobject_cast<WelcomeView*>(WindowManager::content(WindowManager::ID::welcome)));
    WindowManager::close(WindowManager::ID::welcome);
}

TEST(WelcomeHeroTest, TilesAreFunctionsOfTime) {
    using namespace WelcomeHero;
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        // At the start: shrunken and transparent; scattered and tilted
        // unless motion is reduced.
        const TileFrame first = tile(7, 0, reduce);
        EXPECT_DOUBLE_EQ(first.scale, 0.4);
        EXPECT_DOUBLE_EQ(first.opacity, 0);
        EXPECT_DOUBLE_EQ(first.rotation, reduce ? 0 : 89);
        EXPECT_DOUBLE_EQ(first.dx, reduce ? 0 : -60);
        EXPECT_DOUBLE_EQ(first.dy, reduce ? 0 : 0);
        EXPECT_DOUBLE_EQ(tile(0, 0, reduce).dy, reduce ? 0 : -60);
        // Long after: every tile in place, the key tile slightly larger.
        for (int i = 0; i < kTiles; ++i) {
            const TileFrame last = tile(i, 60, reduce);
            EXPECT_NEAR(last.scale, i == kKeyTile ? 1.12 : 1.0, 1e-6);
            EXPECT_NEAR(last.opacity, 1, 1e-6);
            EXPECT_NEAR(last.rotation, 0, 1e-4);
            EXPECT_NEAR(last.dx, 0, 1e-4);
            EXPECT_NEAR(last.dy, 0, 1e-4);
        }
    }
    // The tiles start one after another from the moment the step shows:
    // tile 17 has not moved when tile 0 has.
    EXPECT_GT(tile(0, 0.05, false).opacity, 0);
    EXPECT_DOUBLE_EQ(tile(17, 0.3, false).opacity, 0);
    EXPECT_DOUBLE_EQ(tile(17, 0.595, false).opacity, 0);
    EXPECT_GT(tile(17, 0.595 + 0.05, false).opacity, 0);
}

TEST(WelcomeHeroTest, OnlyTransparentPixelsLieAroundTheUsedPartOfEachPicture) {
    // A tilted tile is drawn from the used part alone: the pixels outside
    // it, and its rim, must be fully transparent, whatever the pixel ratio.
    for (const double ratio : {1.0, 1.25, 2.0, 3.0}) {
        const WelcomeHero::Pictures pictures(ratio);
        for (int i = 0; i < WelcomeHero::kTiles; ++i) {
            const QImage& picture = pictures.picture(i);
            const QRect used = pictures.used(i);
            ASSERT_FALSE(used.isEmpty()) << ratio << " " << i;
            ASSERT_TRUE(picture.rect().contains(used)) << ratio << " " << i;
            const QRect inside = used.adjusted(1, 1, -1, -1);
            int shown = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    // The rim is the used part's outermost pixels, except
                    // where the part reaches the picture's own edge.
                    const bool edge =
                        x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1;
                    const bool rim = used.contains(x, y) && !inside.contains(x, y) && !edge;
                    const int alpha = qAlpha(picture.pixel(x, y));
                    if (!used.contains(x, y) || rim)
                        ASSERT_EQ(alpha, 0) << ratio << " " << i << " at " << x << "," << y;
                    else if (alpha != 0)
                        ++shown;
                }
            // The shadow's empty margin is left out: the part is smaller.
            EXPECT_LT(used.width() * used.height(), picture.width() * picture.height())
                << ratio << " " << i;
            EXPECT_GT(shown, 0);
        }
    }
}

TEST(WelcomeHeroTest, TheTextFadesInAndRisesThenRests) {
    using namespace WelcomeHero;
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        const TextFrame start = text(0, reduce);
        EXPECT_DOUBLE_EQ(start.opacity, 0);
        EXPECT_DOUBLE_EQ(start.dy, 12);
        // From the rest time on every frame is the last one, exactly: a
        // repaint after it would show nothing new.
        const double rest = restTime(reduce);
        for (const double t : {rest, rest + 1, 1e6}) {
            EXPECT_EQ(text(t, reduce).opacity, 1);
            EXPECT_EQ(text(t, reduce).dy, 0);
            for (int i = 0; i < kTiles; ++i) {
                EXPECT_EQ(tile(i, t, reduce).scale, i == kKeyTile ? 1.12 : 1.0);
                EXPECT_EQ(tile(i, t, reduce).rotation, 0);
            }
        }
        // Just before it, the last tile has not quite come to rest.
        EXPECT_NE(tile(kTiles - 1, rest - 0.05, reduce).scale, 1.0);
    }
    // The spring waits a tenth of a second; reduced motion eases in at once
    // and is done after 0.2 s.
    EXPECT_DOUBLE_EQ(text(0.09, false).opacity, 0);
    EXPECT_GT(text(0.2, false).opacity, 0);
    EXPECT_GT(text(0.05, true).opacity, 0);
    EXPECT_GT(text(0.05, true).dy, 0);
    EXPECT_EQ(text(0.2, true).opacity, 1);
    EXPECT_LT(restTime(false), 2.5);
}

TEST(WelcomeMotionTest, StepsSlideAcrossOrOnlyFade) {
    using namespace WelcomeMotion;
    struct Case {
        bool forward;
        bool reduce;
        double inFrom; ///< where the new step starts
        double outTo;  ///< where the old step ends
    };
    for (const Case c : {Case{true, false, 640, -640}, Case{false, false, -640, 640},
                         Case{true, true, 0, 0}, Case{false, true, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "forward " << c.forward << " reduce " << c.reduce);
        EXPECT_EQ(entering(0, c.forward, c.reduce, 640), (StepPose{c.inFrom, 0}));
        EXPECT_EQ(leaving(0, c.forward, c.reduce, 640), (StepPose{0, 1}));
        for (const double t : {duration(), 1e6}) {
            EXPECT_EQ(entering(t, c.forward, c.reduce, 640), (StepPose{0, 1}));
            EXPECT_EQ(leaving(t, c.forward, c.reduce, 640), (StepPose{c.outTo, 0}));
        }
        // Under way both travel the same way, side by side, and cross-fade.
        const StepPose in = entering(0.08, c.forward, c.reduce, 640);
        const StepPose out = leaving(0.08, c.forward, c.reduce, 640);
        EXPECT_GT(in.opacity, 0.2);
        EXPECT_LT(in.opacity, 0.9);
        EXPECT_NEAR(in.opacity + out.opacity, 1, 1e-9);
        EXPECT_NEAR(in.dx - out.dx, c.inFrom, 1e-9);
        if (!c.reduce) {
            EXPECT_LT(std::abs(in.dx), 640 * 0.9);
        }
    }
    EXPECT_LT(duration(), 1.0);
}

TEST(WelcomeMotionTest, TheWideDotPassesToTheNewStep) {
    using namespace WelcomeMotion;
    const auto widths = [](const std::vector<DotPose>& dots) {
        std::vector<double> out;
        for (const DotPose& d : dots)
            out.push_back(d.width);
        return out;
    };
    EXPECT_EQ(widths(dots(3, 0, 0, 0)), (std::vector<double>{22, 7, 7}));
    EXPECT_EQ(widths(dots(3, 0, 1, 0)), (std::vector<double>{22, 7, 7}));
    EXPECT_EQ(widths(dots(3, 2, 1, duration())), (std::vector<double>{7, 22, 7}));
    const std::vector<DotPose> rest = dots(3, 1, 2, 1e6);
    EXPECT_EQ(widths(rest), (std::vector<double>{7, 7, 22}));
    EXPECT_EQ(rest[1].x, 13);
    EXPECT_EQ(rest[2].x, 26);
    EXPECT_EQ(rest[2].accent, 1);
    EXPECT_EQ(rest[1].accent, 0);
    // Half-way the old dot has shrunk and lost colour as much as the new one
    // has grown and taken it, and they never overlap.
    const std::vector<DotPose> mid = dots(3, 0, 1, 0.08);
    EXPECT_GT(mid[0].width, 7);
    EXPECT_GT(mid[1].width, 7);
    EXPECT_NEAR(mid[0].width + mid[1].width, 29, 1e-9);
    EXPECT_NEAR(mid[0].accent + mid[1].accent, 1, 1e-9);
    EXPECT_DOUBLE_EQ(mid[1].x, mid[0].width + 6);
}

TEST(WelcomeViewTest, AStepChangeMovesThenComesToRest) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        TourFixture f;
        auto motion = std::make_shared<FakeMotionPreference>();
        motion->reduce = reduce;
        const PlatformScope<MotionPreference> motionScope{motion};
        ManualAnimationDriver clock;
        WelcomeView view(0);
        view.show();

        // The first step assembles, then stops repainting.
        auto* hero = qobject_cast<HeroStep*>(view.stepWidget());
        ASSERT_TRUE(hero);
        clock.advance(0);
        EXPECT_TRUE(hero->moving());
        EXPECT_EQ(hero->words()->y(), 12);
        clock.advance(int(WelcomeHero::restTime(reduce) * 1000) + 50);
        EXPECT_FALSE(hero->moving());
        EXPECT_EQ(hero->words()->y(), 0);
        EXPECT_FALSE(hero->words()->graphicsEffect()->isEnabled());

        // Continue: the old step leaves as a picture while the new one comes
        // in from the right, or only fades in with reduced motion.
        view.next();
        clock.advance(80);
        EXPECT_TRUE(view.changing());
        ASSERT_TRUE(view.leavingStep());
        QWidget* start = view.stepWidget();
        if (reduce) {
            EXPECT_EQ(start->x(), 0);
        } else {
            EXPECT_GT(start->x(), 0);
        }
        EXPECT_TRUE(start->graphicsEffect());
        clock.advance(int(WelcomeMotion::duration() * 1000) + 50);
        EXPECT_FALSE(view.changing());
        EXPECT_FALSE(view.leavingStep());
        EXPECT_EQ(start->pos(), QPoint(0, 0));
        EXPECT_FALSE(start->graphicsEffect());

        // Back: in from the left, and the illustration assembles anew.
        view.back();
        clock.advance(80);
        hero = qobject_cast<HeroStep*>(view.stepWidget());
        ASSERT_TRUE(hero);
        if (reduce) {
            EXPECT_EQ(hero->x(), 0);
        } else {
            EXPECT_LT(hero->x(), 0);
        }
        EXPECT_TRUE(hero->moving());
        // A click during a change ends it first: nothing is left over.
        view.next();
        view.next();
        EXPECT_EQ(view.step(), 2);
        clock.advance(int(WelcomeMotion::duration() * 1000) + 50);
        EXPECT_FALSE(view.changing());
        EXPECT_FALSE(view.leavingStep());
        EXPECT_EQ(view.stepWidget()->pos(), QPoint(0, 0));
    }
}
