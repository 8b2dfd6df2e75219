/*
 * Lists Qt's screens with the primary first and reports the pointer, with y turned over so that it
 * grows upward from the primary screen's bottom edge. Each query asks Qt afresh, and a screen
 * added or removed notifies the registered observers.
 */
#include "platform/local/LocalScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace velmora {
namespace {

// The primary screen is moved to the front and the others keep Qt's order; mainScreen relies on
// this when it answers 0.
QList<QScreen*> orderedScreens() {
    QList<QScreen*> list = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && list.removeOne(primary))
        list.prepend(primary);
    return list;
}

double primaryHeight() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0.0;
}

// The new y is the distance from the primary's bottom edge up to the rectangle's bottom edge. With
// a primary 1080 high, a screen 1024 high at y 0 gets 1080 - (0 + 1024) = 56; one lying below the
// primary gets a negative y.
QRectF flip(const QRect& r, double height) {
    return QRectF(r.x(), height - (r.y() + r.height()), r.width(), r.height());
}

} // namespace

// context_ is the receiver of both connections, so destroying it disconnects the lambdas that hold
// `this`. Without a QGuiApplication there is nothing to connect to.
LocalScreens::LocalScreens() : context_(std::make_unique<QObject>()) {
    if (!qGuiApp)
        return;
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context_.get(),
                     [this](QScreen*) { changed(); });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context_.get(),
                     [this](QScreen*) { changed(); });
}

LocalScreens::~LocalScreens() = default;

QString LocalScreens::displayName(const QString& manufacturer, const QString& model,
                                  const QString& connector) {
    const QString maker = manufacturer.simplified();
    const QString product = model.simplified();
    if (product.isEmpty())
        return maker.isEmpty() ? connector : maker;
    if (maker.isEmpty())
        return product;
    // EDID model names usually begin with the brand ("DELL U2720Q"), while
    // the maker is the registered company name ("Dell Inc.").
    const QString brand = maker.section(QLatin1Char(' '), 0, 0);
    // Only the maker's first word is compared: "Dell" from "Dell Inc." matches "DELL U2720Q",
    // which is then returned alone.
    if (product.startsWith(brand, Qt::CaseInsensitive))
        return product;
    return maker + QLatin1Char(' ') + product;
}

QList<Screens::Screen> LocalScreens::screens() const {
    QList<Screen> out;
    const double h = primaryHeight();
    for (QScreen* s : orderedScreens())
        out.append(Screen{displayName(s->manufacturer(), s->model(), s->name()),
                          flip(s->geometry(), h), flip(s->availableGeometry(), h)});
    return out;
}

int LocalScreens::observeScreens(std::function<void()> changed) {
    return observers_.add(std::move(changed));
}

void LocalScreens::removeScreensObserver(int token) {
    observers_.remove(token);
}

void LocalScreens::changed() {
    observers_.notify();
}

int LocalScreens::mainScreen() const {
    return orderedScreens().isEmpty() ? -1 : 0;
}

QPointF LocalScreens::pointer() const {
    const QPoint p = QCursor::pos();
    return QPointF(p.x(), primaryHeight() - p.y());
}

} // namespace velmora
