/*
 * Builds fixed colours and animation curves from numbers on each call, caching nothing. Only the
 * dark-scheme check reads outside state, the application's palette; the colours that differ by
 * scheme take the answer as an argument.
 */
#include "ui/Brand.h"

#include <QGuiApplication>
#include <QPalette>

namespace velmora {
namespace {

QColor rgb(double r, double g, double b) {
    return QColor::fromRgbF(float(r), float(g), float(b));
}

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) by itself; ending the segment at (1, 1) completes the timing
    // curve.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

namespace Brand {
QColor accent() {
    return rgb(0.2, 70.0 / 255.0, 232.0 / 255.0);
}
QColor accentOnDark() {
    return rgb(0.49, 0.58, 1.0);
}
QColor teal() {
    return rgb(0.05, 0.62, 0.6);
}
QColor deepTeal() {
    return rgb(0.03, 0.33, 0.4);
}
QColor ink() {
    return rgb(0.06, 0.09, 0.16);
}
QColor nsAccent() {
    return accent();
}
QColor tint(bool dark) {
    return dark ? rgb(100.0 / 255.0, 120.0 / 255.0, 247.0 / 255.0) : nsAccent();
}
QColor accentMark(bool dark) {
    return dark ? accentOnDark() : nsAccent();
}
bool isDarkAppearance() {
    const QPalette palette = QGuiApplication::palette();
    // Compares the two rather than using a fixed threshold: a background darker than its text
    // counts as dark, equal lightness as light.
    return palette.color(QPalette::Window).lightnessF() <
           palette.color(QPalette::WindowText).lightnessF();
}
} // namespace Brand

namespace Motion {
QEasingCurve springy() {
    return cubic(0.34, 1.45, 0.64, 1.0);
}
QEasingCurve smooth() {
    return cubic(0.2, 0.8, 0.2, 1.0);
}
} // namespace Motion

} // namespace velmora
