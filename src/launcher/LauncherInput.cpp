/*
 * Translates Qt key and wheel events into the LauncherKey and LauncherScroll values that
 * LauncherState::handleKey and handleScroll take. A key becomes either a fixed code or its
 * characters, never both. A wheel event is scaled to points or lines and given a phase: the one Qt
 * reports or, for precise events without one, a phase made up from the gaps between events. That
 * second case keeps state between calls, and a quiet timer closes the gesture through the
 * callback.
 */
#include "launcher/LauncherInput.h"

#include <QInputDevice>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace velmora {

namespace {

// Backtab, which Qt sends for Shift+Tab, folds into tab because Shift travels in its own flag. A
// key that maps to none is the one whose characters get read.
int codeOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
        return LauncherKey::returnKey;
    case Qt::Key_Enter:
        return LauncherKey::enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return LauncherKey::tab;
    case Qt::Key_Backspace:
        return LauncherKey::deleteKey;
    case Qt::Key_Escape:
        return LauncherKey::escape;
    case Qt::Key_Left:
        return LauncherKey::left;
    case Qt::Key_Right:
        return LauncherKey::right;
    case Qt::Key_Down:
        return LauncherKey::down;
    case Qt::Key_Up:
        return LauncherKey::up;
    default:
        return LauncherKey::none;
    }
}

/// The text a key gives without Ctrl: with Ctrl held, the event's own text
/// is a control character, so printable keys are read from the key code.
QString charactersOf(const QKeyEvent& event, bool ctrl, bool shift) {
    const int key = event.key();
    if (ctrl) {
        // Qt's codes for printable ASCII keys equal the character codes, so Ctrl+S arrives as 0x53
        // and gives "s", or "S" with Shift. Keys outside this range give an empty string, which no
        // shortcut matches.
        if (key >= 0x20 && key <= 0x7e) {
            const QChar c(key);
            return QString(shift ? c.toUpper() : c.toLower());
        }
        return {};
    }
    QString text = event.text();
    // Only a lone unprintable character is dropped; longer text passes through unchanged.
    if (text.size() == 1 && !text.at(0).isPrint())
        return {};
    return text;
}

} // namespace

LauncherKey LauncherKey::from(const QKeyEvent& event) {
    LauncherKey key;
    key.code = codeOf(event.key());
    key.command = event.modifiers().testFlag(Qt::ControlModifier);
    key.shift = event.modifiers().testFlag(Qt::ShiftModifier);
    if (key.code == none)
        key.characters = charactersOf(event, key.command, key.shift);
    return key;
}

WheelPhases::WheelPhases(std::function<void(const LauncherScroll&)> ended, QObject* parent)
    : QObject(parent), ended_(std::move(ended)), quiet_(new QTimer(this)) {
    // Being single-shot, the timer fires once per start, and starting it again while it runs puts
    // the end off by another full interval.
    quiet_->setSingleShot(true);
    quiet_->setInterval(kQuietMs);
    connect(quiet_, &QTimer::timeout, this, &WheelPhases::finish);
}

LauncherScroll WheelPhases::convert(const QWheelEvent& event) {
    const QInputDevice* device = event.device();
    const bool touchpad = device && device->type() == QInputDevice::DeviceType::TouchPad;
    // Qt stamps events in milliseconds, while scroll times are in seconds.
    return convert(QPointF(event.pixelDelta()), QPointF(event.angleDelta()),
                   double(event.timestamp()) / 1000.0, touchpad, int(event.phase()));
}

LauncherScroll WheelPhases::convert(QPointF pixel, QPointF angle, double time, bool touchpad,
                                    int qtPhase) {
    LauncherScroll scroll;
    scroll.time = time;
    // Precise: the device reports points, is a touchpad, or sends smooth
    // steps finer than a wheel notch (120 eighths of a degree).
    const bool fine =
        std::fmod(std::fabs(angle.x()), 120.0) != 0 || std::fmod(std::fabs(angle.y()), 120.0) != 0;
    // An angle of 120 or 240 is whole notches and stays coarse, while 15 is fine. The same 120
    // from a touchpad is precise and becomes 30 points.
    scroll.precise = !pixel.isNull() || touchpad || fine;
    if (!pixel.isNull()) {
        scroll.dx = pixel.x();
        scroll.dy = pixel.y();
    } else if (scroll.precise) {
        // One notch's worth of smooth steps is 30 points.
        scroll.dx = angle.x() / 4.0;
        scroll.dy = angle.y() / 4.0;
    } else {
        scroll.dx = angle.x() / 120.0;
        scroll.dy = angle.y() / 120.0;
    }
    // Reported phases bypass the gesture state and the quiet timer, so finish() adds no second end
    // to them.
    if (qtPhase != Qt::NoScrollPhase) {
        // The platform told the phases itself.
        switch (qtPhase) {
        case Qt::ScrollBegin:
            scroll.phase = LauncherScroll::began;
            break;
        case Qt::ScrollUpdate:
            scroll.phase = LauncherScroll::changed;
            break;
        case Qt::ScrollEnd:
            scroll.phase = LauncherScroll::ended;
            break;
        case Qt::ScrollMomentum:
            // Momentum leaves `phase` at noPhase, so a reader has to test momentumPhase to tell it
            // from a classic wheel.
            scroll.momentumPhase = LauncherScroll::changed;
            break;
        default:
            break;
        }
        return scroll;
    }
    if (!scroll.precise)
        return scroll; // a classic wheel: every event stands alone
    // The first event carries both flags because it already brings a delta, which would be lost if
    // it only announced the start.
    scroll.phase = inGesture_ ? int(LauncherScroll::changed)
                              : int(LauncherScroll::began | LauncherScroll::changed);
    inGesture_ = true;
    lastTime_ = time;
    quiet_->start();
    return scroll;
}

// The flag is cleared before the callback runs, so a repeated or nested call finds no gesture and
// reports no second end. With the last event at 2.0 s, the end is stamped 2.1 s.
void WheelPhases::finish() {
    if (!inGesture_)
        return;
    inGesture_ = false;
    LauncherScroll end;
    end.precise = true;
    end.phase = LauncherScroll::ended;
    end.time = lastTime_ + kQuietMs / 1000.0;
    if (ended_)
        ended_(end);
}

} // namespace velmora
