#pragma once

#include <QColor>
#include <QEasingCurve>

namespace velmora {

/// The brand colours (sRGB, opaque).
namespace Brand {
QColor accent();       ///< #3346E8
QColor accentOnDark(); ///< toast symbols in the dark scheme
QColor teal();
QColor deepTeal();
QColor ink();
QColor nsAccent(); ///< the light side of the two dynamic colours
/// The window tint: #3346E8 in a light appearance, #6478F7 in a dark one.
QColor tint(bool dark);
/// Marks of the welcome tour: `nsAccent` in light, `accentOnDark` in dark.
QColor accentMark(bool dark);
/// True when the application's palette is a dark one.
bool isDarkAppearance();
} // namespace Brand

/// The two cubic timing curves of the app's animations.
namespace Motion {
/// (0.34, 1.45, 0.64, 1.0): overshoots slightly and settles.
QEasingCurve springy();
/// (0.2, 0.8, 0.2, 1.0).
QEasingCurve smooth();
} // namespace Motion

} // namespace velmora
