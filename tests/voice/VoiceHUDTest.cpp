#include "voice/VoiceHUD.h"

#include "modes/StandIns.h"
#include "smart/VoiceCommander.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeScreens.h"
#include "support/FakeServices.h"
#include "support/Wait.h"
#include "ui/Toast.h"
#include "voice/VoiceHUDView.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using State = VoiceCommander::State;

class VoiceHUDTest : public ::testing::Test {
protected:
    std::shared_ptr<test::FakeScreens> screens = std::make_shared<test::FakeScreens>();
    std::shared_ptr<test::FakeOverlayWindows> overlays =
        std::make_shared<test::FakeOverlayWindows>();
    PlatformScope<Screens> screensScope{screens};
    PlatformScope<OverlayWindows> overlaysScope{overlays};
    Shared<VoiceCommander>::Scope commanderScope;
    Shared<VoiceHUD>::Scope hudScope;
    VoiceHUD& hud = VoiceHUD::shared();
    VoiceCommander& commander = VoiceCommander::shared();

    void SetUp() override {
        // A laptop screen and a taller one to its right (bottom-left
        // coordinates, the menu bar on the first).
        screens->list = {{"Main", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)},
                         {"Side", QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1050)}};
        screens->mouse = {700, 450};
    }

    /// The view drawn offscreen as it would be in the panel.
    static QImage render(VoiceHUDView& view) {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
};

// A toast shown while the panel is up (a workspace opened by voice) stacks
// below it rather than over it, both being at the top centre, and goes back
// up once the panel has gone.
TEST_F(VoiceHUDTest, AToastStacksBelowThePanel) {
    hud.show();
    const QRect panel = hud.panel()->geometry();
    ASSERT_EQ(panel, QRect(540, 49, 360, 72));
    Toast::show(QStringLiteral("Opened Writing"), QStringLiteral("square.grid.2x2"), 30);
    ToastView* toast = Toast::currentPanel();
    ASSERT_NE(toast, nullptr);
    const int below = panel.bottom() + 1 + Toast::kStackGap;
    ASSERT_TRUE(test::waitUntil([&] { return toast->y() == below; })) << toast->y();
    EXPECT_FALSE(toast->geometry().intersects(panel));

    // The panel shows again over a toast already up: the toast makes room.
    hud.panel()->hide();
    ASSERT_TRUE(test::waitUntil([&] { return toast->y() == panel.top(); })) << toast->y();
    hud.show();
    ASSERT_TRUE(test::waitUntil([&] { return toast->y() == below; })) << toast->y();
    toast->hide();
}

TEST(ToastStackTest, AToastMovesBelowEveryWindowItMeets) {
    const QRect toast(500, 49, 200, 40);
    struct Case {
        const char* name;
        QList<QRect> taken;
        int top;
    };
    for (const Case& c : {
             Case{"nothing there", {}, 49},
             Case{"beside it", {QRect(0, 49, 300, 72)}, 49},
             Case{"over it", {QRect(540, 49, 360, 72)}, 49 + 72 + Toast::kStackGap},
             // Moved below the first, it meets the second, listed first.
             Case{"two stacked",
                  {QRect(500, 129, 200, 30), QRect(540, 49, 360, 72)},
                  129 + 30 + Toast::kStackGap},
         }) {
        SCOPED_TRACE(c.name);
        const QRect placed = Toast::clearOf(toast, c.taken);
        EXPECT_EQ(placed.top(), c.top);
        EXPECT_EQ(placed.size(), toast.size());
        EXPECT_EQ(placed.left(), toast.left());
    }
}

TEST_F(VoiceHUDTest, ThePanelIsPlacedOnThePointersScreenAtEveryShow) {
    hud.show();
    ASSERT_NE(hud.panel(), nullptr);
    EXPECT_TRUE(hud.panel()->isVisible());
    // Centred; its top 24 points below the top of the visible frame.
    EXPECT_EQ(hud.panel()->geometry(), QRect(540, 49, 360, 72));
    EXPECT_EQ(overlays->everywhere, QList<quint64>{quint64(hud.panel()->winId())});

    screens->mouse = {2000, 300};
    hud.show();
    EXPECT_EQ(hud.panel()->geometry(), QRect(2220, -126, 360, 72));
    screens->mouse = {10, 10};
    hud.show();
    EXPECT_EQ(hud.panel()->geometry(), QRect(540, 49, 360, 72));
    EXPECT_EQ(overlays->everywhere.size(), 1); // one panel, kept
    EXPECT_TRUE(hud.panel()->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(hud.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(hud.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

TEST_F(VoiceHUDTest, HidesWaitAndAShowCancelsThePendingOne) {
    hud.show();
    hud.hide(1.6);
    hud.hide(0.5); // only the later one counts
    EXPECT_EQ(hud.hideTimer().interval(), 500);
    hud.show(); // a new utterance: the panel stays
    EXPECT_FALSE(hud.hideTimer().isActive());
    EXPECT_TRUE(hud.panel()->isVisible());
    hud.hide(1.6);
    test::fireTimer(hud.hideTimer());
    EXPECT_FALSE(hud.panel()->isVisible());
}

TEST_F(VoiceHUDTest, HeadlessItShowsNothingButStillCancelsAPendingHide) {
    const Shared<VoiceHUD>::Scope headlessScope(std::make_shared<Modes::HeadlessVoiceHUD>());
    VoiceHUD& headless = VoiceHUD::shared();
    headless.hide(1.6);
    headless.show();
    EXPECT_FALSE(headless.hideTimer().isActive());
    EXPECT_EQ(headless.panel(), nullptr);
    headless.hide(1.6);
    test::fireTimer(headless.hideTimer());
    EXPECT_EQ(headless.panel(), nullptr);
}

TEST_F(VoiceHUDTest, WithoutACompositorThePanelIsAnOpaqueCardOfItsOwnShape) {
    overlays->composited = false;
    hud.show();
    ASSERT_NE(hud.panel(), nullptr);
    EXPECT_FALSE(hud.panel()->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(hud.view()->opaque());
    const QRect card = hud.view()->cardRect().toRect();
    EXPECT_NEAR(hud.panel()->mask().boundingRect().width(), VoiceHUDView::kCardWidth, 1);
    EXPECT_TRUE(hud.panel()->mask().contains(card.center()));
    EXPECT_FALSE(hud.panel()->mask().contains(QPoint(2, 2)));
    // The mask follows the card when the content grows.
    commander.setHeard(QStringLiteral("velmora, open Safari"));
    EXPECT_TRUE(hud.panel()->mask().contains(hud.view()->cardRect().toRect().center()));
    EXPECT_GT(hud.view()->cardRect().height(), card.height());

    QImage image = render(*hud.view());
    EXPECT_EQ(qAlpha(image.pixel(hud.view()->cardRect().center().toPoint())), 255);
}

TEST_F(VoiceHUDTest, TheCardShowsEachStage) {
    VoiceHUDView view;
    const struct {
        State state;
        QString heard;
        QString title;
    } cases[] = {
        {State::idle(), {}, QStringLiteral("Getting ready\u2026")},
        {State::starting(), {}, QStringLiteral("Getting ready\u2026")},
        {State::listening(), QStringLiteral("velmora, open Safari"),
         QStringLiteral("Listening\u2026 let go when you're done")},
        {State::working(), QStringLiteral("velmora, open Safari"), QStringLiteral("Working\u2026")},
        {State::done(QStringLiteral("Opening Safari")), QStringLiteral("velmora, open Safari"),
         QStringLiteral("Opening Safari")},
        {State::failed(QStringLiteral("Didn't catch that")),
         {},
         QStringLiteral("Didn't catch that")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        commander.setState(c.state);
        commander.setHeard(c.heard);
        EXPECT_EQ(view.title(), c.title);
        EXPECT_EQ(view.titleLines(), QStringList{c.title});
        EXPECT_TRUE(view.accessibleName().startsWith(c.title));
        const QRectF card = view.cardRect();
        EXPECT_EQ(card.width(), 340);
        // Centred in the panel, as tall as its content.
        EXPECT_DOUBLE_EQ(card.center().x(), 180);
        EXPECT_NEAR(card.center().y(), 36, 0.5);
        const QImage image = render(view);
        EXPECT_GT(qAlpha(image.pixel(180, 36)), 150); // the card is drawn
        EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);      // outside it nothing is
    }
    // As a window of its own (the screenshots take it so), nothing shows
    // around the card either: no square of the window's colour.
    const QImage own = view.grab().toImage();
    EXPECT_EQ(qAlpha(own.pixel(2, 2)), 0);
    EXPECT_GT(qAlpha(own.pixel(180, 36)), 150);

    // A card without the heard line is shorter.
    commander.setState(State::listening());
    commander.setHeard(QStringLiteral("x"));
    const double withHeard = view.cardRect().height();
    commander.setHeard({});
    EXPECT_LT(view.cardRect().height(), withHeard);
}

TEST_F(VoiceHUDTest, ALongResultWrapsToTwoLinesAndShrinksBeforeItIsCut) {
    VoiceHUDView view;
    commander.setState(
        State::failed(QStringLiteral("No microphone found: check your desktop's sound settings")));
    EXPECT_EQ(view.titleLines().size(), 2);
    EXPECT_DOUBLE_EQ(view.titlePixelSize(), 13);

    commander.setState(State::failed(QString(QStringLiteral("word ")).repeated(40)));
    const QStringList lines = view.titleLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_LT(view.titlePixelSize(), 13);
    EXPECT_GE(view.titlePixelSize(), 13 * 0.85 - 0.01);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_LE(view.cardRect().height(), 72);
}

} // namespace
} // namespace velmora
