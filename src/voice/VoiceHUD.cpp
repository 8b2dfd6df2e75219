/*
 * Keeps one frameless, click-through panel for voice feedback and decides when, where and in which
 * form it shows. Showing cancels a pending hide, makes the panel if there is none or if
 * compositing changed, and places it on the pointer's screen; hiding goes through a single-shot
 * timer. Without compositing, the window's mask follows the card that the view reports.
 */
#include "voice/VoiceHUD.h"

#include "platform/OverlayWindows.h"
#include "platform/Platform.h"
#include "platform/ScreenUtil.h"
#include "platform/Screens.h"
#include "ui/Toast.h"
#include "voice/VoiceHUDView.h"

#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <QWidget>

namespace velmora {

VoiceHUD& VoiceHUD::shared() {
    return Shared<VoiceHUD>::getOrMake();
}

VoiceHUD::VoiceHUD() : hideWork_(new QTimer(this)) {
    hideWork_->setSingleShot(true);
    connect(hideWork_, &QTimer::timeout, this, [this] {
        // The guarded pointer may be null, as a hide can be asked for before the first showing.
        if (panel_)
            panel_->hide(); // no fade
    });
}

VoiceHUD::~VoiceHUD() {
    // The panel has no parent widget to delete it. The view is its child and goes with it.
    delete panel_.data();
}

// On a visible frame of 1920 by 1080 at 0, 0 the panel gets x = 960 - 180 = 780 and y = 1080 - 96
// = 984; its top edge is at 984 + 72 = 1056, which is 24 below the top.
QRectF VoiceHUD::frame(const QRectF& visible) {
    const double top = visible.y() + visible.height(); // bottom-left origin
    return QRectF(visible.center().x() - VoiceHUDView::kWidth / 2.0, top - 96.0,
                  VoiceHUDView::kWidth, VoiceHUDView::kHeight);
}

void VoiceHUD::makePanel(bool translucent) {
    delete panel_.data();
    auto* panel =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setWindowTitle(QStringLiteral("velmora voice"));
    // Must be set before the native window exists, so a change of translucency takes a new panel.
    if (translucent)
        panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->resize(VoiceHUDView::kWidth, VoiceHUDView::kHeight);
    view_ = new VoiceHUDView(panel);
    view_->setGeometry(0, 0, VoiceHUDView::kWidth, VoiceHUDView::kHeight);
    view_->setOpaque(!translucent);
    connect(view_, &VoiceHUDView::cardChanged, this, &VoiceHUD::fitShape);
    panel_ = panel;
    translucent_ = translucent;
    // The view worked out its card before the signal was connected, so the first mask is cut here.
    // It needs panel_ and translucent_ as just set.
    fitShape();
    // Both live at the top of the screen: a toast stacks below the panel.
    Toast::keepClearOf(panel);
    // Every virtual desktop, like a status window.
    if (std::shared_ptr<OverlayWindows> overlays = Platform::find<OverlayWindows>())
        overlays->showOnAllDesktops(quint64(panel->winId()));
}

void VoiceHUD::fitShape() {
    if (!panel_ || translucent_)
        return;
    // Nothing blends the clear corners: the window takes the card's shape.
    QPainterPath path;
    path.addRoundedRect(view_->cardRect(), VoiceHUDView::kRadius, VoiceHUDView::kRadius);
    panel_->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void VoiceHUD::show() {
    hideWork_->stop();
    const std::shared_ptr<OverlayWindows> overlays = Platform::find<OverlayWindows>();
    // Where no overlay service exists, compositing is assumed.
    const bool translucent = !overlays || overlays->compositing();
    if (!panel_ || translucent != translucent_)
        makePanel(translucent);

    if (const auto screen = ScreenUtil::screenWithMouse()) {
        const QList<Screens::Screen> all = Platform::get<Screens>().screens();
        const QRectF frame =
            ScreenUtil::flipped(VoiceHUD::frame(screen->visibleFrame), all.first().frame.height());
        panel_->setGeometry(frame.toRect());
    }
    panel_->setWindowOpacity(1.0);
    panel_->show();
    panel_->raise();
}

void VoiceHUD::hide(double afterSeconds) {
    // Starting a running timer restarts it, so the latest call decides. 1.5 seconds become 1500
    // ms.
    hideWork_->start(int(afterSeconds * 1000.0));
}

} // namespace velmora
