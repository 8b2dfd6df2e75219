#include "platform/local/LocalScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace velmora {
namespace {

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

QRectF flip(const QRect& r, double height) {
    return QRectF(r.x(), height - (r.y() + r.height()), r.width(), r.height());
}

} // namespace

QList<Screens::Screen> LocalScreens::screens() const {
    QList<Screen> out;
    const double h = primaryHeight();
    for (QScreen* s : orderedScreens())
        out.append(Screen{s->name(), flip(s->geometry(), h), flip(s->availableGeometry(), h)});
    return out;
}

int LocalScreens::mainScreen() const {
    return orderedScreens().isEmpty() ? -1 : 0;
}

QPointF LocalScreens::pointer() const {
    const QPoint p = QCursor::pos();
    return QPointF(p.x(), primaryHeight() - p.y());
}

} // namespace velmora
