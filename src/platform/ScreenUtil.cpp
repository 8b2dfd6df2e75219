/*
 * Picks the display under the pointer and mirrors rectangles vertically between bottom-left and
 * top-left origins, using the first listed screen's height for every display.
 */
#include "platform/ScreenUtil.h"

#include "platform/Platform.h"

namespace velmora::ScreenUtil {

bool mouseInRect(const QPointF& p, const QRectF& r) {
    // Half-open ranges give a point on the border of two adjoining frames to just one of them.
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() &&
           p.y() < r.top() + r.height();
}

std::optional<Screens::Screen> screenWithMouse() {
    const Screens& service = Platform::get<Screens>();
    const QList<Screens::Screen> all = service.screens();
    if (all.isEmpty())
        return std::nullopt;
    const QPointF pointer = service.pointer();
    for (const Screens::Screen& s : all) {
        if (mouseInRect(pointer, s.frame))
            return s;
    }
    const int main = service.mainScreen();
    if (main >= 0 && main < all.size())
        return all.at(main);
    return all.first();
}

QRectF flipped(const QRectF& r, double h) {
    // With h 900, a rect at y 100 and 200 high moves to y 600; flipping that gives 900 - 800 = 100
    // again.
    return QRectF(r.x(), h - (r.y() + r.height()), r.width(), r.height());
}

namespace {
double firstScreenHeight() {
    const QList<Screens::Screen> all = Platform::get<Screens>().screens();
    return all.isEmpty() ? 0.0 : all.first().frame.height();
}
} // namespace

QRectF toQuartz(const QRectF& rect) {
    return flipped(rect, firstScreenHeight());
}
QRectF fromQuartz(const QRectF& rect) {
    return flipped(rect, firstScreenHeight());
}

} // namespace velmora::ScreenUtil
