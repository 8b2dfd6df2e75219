/*
 * Reports the pointer's place, its buttons and its movement, with y measured upwards from the
 * bottom of the first screen. When an X11 connection is held, all three come from it; otherwise Qt
 * answers for place and buttons, and there is no movement to observe. Raw motion enters through
 * moved(), is flipped once and goes to the observers.
 */
#include "platform/local/LocalPointerMotion.h"

#include "platform/local/X11PointerMotion.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace velmora {
namespace {

// Without a screen the height is 0, so a flipped y is simply negated.
double qtFirstScreenHeight() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0.0;
}

} // namespace

LocalPointerMotion::LocalPointerMotion() : firstScreenHeight_(&qtFirstScreenHeight) {
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb"))
        x11_ = X11PointerMotion::open({}, [this](const QPoint& p) { moved(p); });
}

LocalPointerMotion::LocalPointerMotion(const QByteArray& displayName,
                                       std::function<double()> firstScreenHeight)
    : x11_(X11PointerMotion::open(displayName, [this](const QPoint& p) { moved(p); })),
      firstScreenHeight_(std::move(firstScreenHeight)) {}

LocalPointerMotion::~LocalPointerMotion() = default;

// With a height of 1080, a pointer at y 100 from the top becomes 980 from the bottom. The height
// is asked for each time, so a changed screen size takes effect at once.
QPointF LocalPointerMotion::flip(const QPoint& position) const {
    return QPointF(position.x(), firstScreenHeight_() - position.y());
}

QPointF LocalPointerMotion::location() const {
    return flip(x11_ ? x11_->position() : QCursor::pos());
}

bool LocalPointerMotion::buttonHeld() const {
    if (x11_)
        return x11_->buttonHeld();
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool LocalPointerMotion::reportsMotion() const {
    return x11_ != nullptr;
}

int LocalPointerMotion::observe(Moved moved) {
    // Returns 0 and registers nothing when motion can't be reported or there is no callback.
    if (!x11_ || !moved)
        return 0;
    const int token = observers_.add(std::move(moved));
    x11_->setListening(true);
    return token;
}

void LocalPointerMotion::removeObserver(int token) {
    observers_.remove(token);
    // Listening stops only with the last observer, as the others share the same connection.
    if (x11_ && observers_.empty())
        x11_->setListening(false);
}

bool LocalPointerMotion::listening() const {
    return x11_ && x11_->listening();
}

void LocalPointerMotion::moved(const QPoint& position) {
    const QPointF location = flip(position);
    observers_.notify(location);
}

} // namespace velmora
