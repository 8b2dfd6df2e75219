// The launcher's open triggers: the hot corner and the pinch.

#include "app/Navigation.h"
#include "app/Settings.h"
#include "launcher/LauncherController.h"
#include "platform/Platform.h"
#include "platform/PointerMotion.h"
#include "platform/ScreenUtil.h"
#include "platform/Screens.h"
#include "ui/Toast.h"

#include <QPointer>
#include <QTimer>

namespace velmora {

// Takes down whatever updateTriggers() set up. It may run when nothing is installed: a token of 0
// or a null pointer skips its step.
void LauncherController::removeTriggers() {
    if (cornerSource_ && cornerToken_)
        cornerSource_->removeObserver(cornerToken_);
    // Released only after removeObserver(), which needs the source. Stopping the timer as well
    // drops a corner opening that was still counting down.
    cornerSource_.reset();
    cornerToken_ = 0;
    cornerTimer_->stop();
    if (inputTap_)
        inputTap_->stop();
    inputTap_.reset();
}

// Reinstalls both triggers from the current preferences. The old ones go first, so a repeated call
// leaves one observer and one tap, not two.
void LauncherController::updateTriggers() {
    const Prefs& prefs = Settings::shared().prefs();
    const bool pinch = prefs.pinch;
    const Prefs::Corner corner = prefs.hotCorner;
    removeTriggers();

    if (corner != Prefs::Corner::off) {
        // Motion is reported by the pointer service only while someone
        // listens; nothing polls while the pointer rests.
        if (std::shared_ptr<PointerMotion> motion = Platform::find<PointerMotion>()) {
            QPointer<LauncherController> self(this);
            cornerToken_ = motion->observe([self](const QPointF& location) {
                if (self)
                    self->checkCorner(location);
            });
            // The motion service is kept only together with a valid token, so removeTriggers()
            // finds either both or neither.
            if (cornerToken_)
                cornerSource_ = std::move(motion);
        }
    }

    if (pinch) {
        std::shared_ptr<InputTap> tap = Platform::find<InputTap>();
        QPointer<LauncherController> self(this);
        // A missing tap and one that refuses to start both end in the toast; inputTap_ is set only
        // for a tap that runs.
        if (tap && tap->start([self](const InputTap::Event& event) {
                if (self)
                    self->handleInput(event);
            })) {
            inputTap_ = std::move(tap);
        } else {
            Toast::show(QStringLiteral("A pinch can't open velmora here: this desktop doesn't pass "
                                       "trackpad pinches on to programs"),
                        QStringLiteral("hand.raised"), 4);
        }
    }
}

// Runs for each reported pointer position, in coordinates whose y grows upwards. On a screen
// spanning 0 to 1920 and 0 to 1080, the point (1, 1079) is in the top left corner: 1 <= 2 and 1079
// >= 1078.
void LauncherController::checkCorner(const QPointF& p) {
    const Prefs::Corner corner = Settings::shared().prefs().hotCorner;
    if (corner == Prefs::Corner::off)
        return;
    const QList<Screens::Screen> screens = Platform::get<Screens>().screens();
    if (screens.isEmpty())
        return;
    // The first screen stands in when no frame contains the point.
    QRectF f = screens.first().frame;
    for (const Screens::Screen& screen : screens) {
        if (ScreenUtil::mouseInRect(p, screen.frame)) {
            f = screen.frame;
            break;
        }
    }
    // Bottom-left coordinates: QRectF's "bottom" is the top edge here.
    const double minX = f.left(), maxX = f.right(), minY = f.top(), maxY = f.bottom();
    bool inCorner = false;
    switch (corner) {
    case Prefs::Corner::topLeft:
        inCorner = p.x() <= minX + 2 && p.y() >= maxY - 2;
        break;
    case Prefs::Corner::topRight:
        inCorner = p.x() >= maxX - 2 && p.y() >= maxY - 2;
        break;
    case Prefs::Corner::bottomLeft:
        inCorner = p.x() <= minX + 2 && p.y() <= minY + 2;
        break;
    case Prefs::Corner::bottomRight:
        inCorner = p.x() >= maxX - 2 && p.y() <= minY + 2;
        break;
    case Prefs::Corner::off:
        break;
    }
    // Leaving the corner arms it again and cancels a countdown under way, so brushing past opens
    // nothing.
    if (!inCorner) {
        cornerArmed_ = true;
        cornerTimer_->stop();
        return;
    }
    // Without the isActive() test, small movements inside the corner would restart the countdown
    // again and again.
    if (!cornerArmed_ || cornerTimer_->isActive())
        return;
    cornerTimer_->start();
}

void LauncherController::handleInput(const InputTap::Event& event) {
    if (!Settings::shared().prefs().pinch)
        return;
    const auto* magnify = std::get_if<InputTap::Magnify>(&event);
    if (!magnify)
        return;
    // Magnifications add up over events: -0.2, -0.2 and -0.1 make -0.5, which passes -0.45 and
    // opens a hidden launcher. Clearing the sum makes the next switch need a full pinch again.
    pinchSum_ += magnify->magnification;
    pinchReset_->start();
    if (pinchSum_ < -0.45 && !shown_) {
        pinchSum_ = 0;
        Navigation::shared().showLauncher();
    } else if (pinchSum_ > 0.45 && shown_) {
        pinchSum_ = 0;
        hide();
    }
}

} // namespace velmora
