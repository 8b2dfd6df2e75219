#pragma once

#include <QPalette>

class QWidget;

/// The light and the dark appearance of the app's windows: one palette for
/// each, used by the standard widgets and read by custom painting (through
/// the widget's palette, or `Brand::isDarkAppearance()` for the
/// application's), so that everything drawn in one appearance agrees.
namespace velmora::Appearance {

/// The palette of the light or the dark appearance: window and control
/// colours, text in two strengths (text, placeholder), the frame shades
/// Qt's styles draw borders with, and the app's tint as the selection and
/// link colour.
QPalette palette(bool dark);

/// True when `widget` is drawn in a dark appearance: its window colour is
/// darker than its text.
bool isDark(const QWidget& widget);

/// The application's text colour at `opacity` (0 to 1): symbols beside text
/// take it, so that they are as readable as the text in either appearance.
QColor textColour(double opacity);

/// Makes the appearance the application's for as long as it lives (views
/// made meanwhile take it from their first paint), then puts the earlier
/// palette back.
class Scope {
public:
    explicit Scope(bool dark);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    QPalette previous_;
};

} // namespace velmora::Appearance
