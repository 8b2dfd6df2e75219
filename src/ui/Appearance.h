#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>

class QPainter;
class QRectF;
class QWidget;

/// The light and the dark appearance of the app's windows: one palette for
/// each, used by the standard widgets and read by custom painting (through
/// the widget's palette, or `Brand::isDarkAppearance()` for the
/// application's), so that everything drawn in one appearance agrees.
///
/// The text below the main text (captions, hints, notices, links, status
/// words) takes its colour from the roles here, each made readable on the
/// backgrounds windows draw text on: the window colour, a section card and
/// the sidebar. They are worked out from whatever palette is in use, the
/// app's own (`palette`) or the desktop's.
namespace velmora::Appearance {

/// The least contrast text keeps against what lies behind it.
inline constexpr double kTextContrast = 4.5;
/// The contrast the text roles below are made for: a little above the
/// least, as the smoothed edges of small text come out lighter than its
/// colour.
inline constexpr double kRoleContrast = 5.0;

/// The palette of the light or the dark appearance: window and control
/// colours, text in two strengths (text, placeholder), the frame shades
/// Qt's styles draw borders with, and the app's accent as the selection and
/// link colour.
QPalette palette(bool dark);

/// True when `widget` is drawn in a dark appearance: its window colour is
/// darker than its text.
bool isDark(const QWidget& widget);
/// The same for a palette.
bool isDark(const QPalette& palette);

/// The application's text colour at `opacity` (0 to 1): symbols beside text
/// take it, so that they are as readable as the text in either appearance.
QColor textColour(double opacity);

/// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black
/// on white), by their relative luminance.
double contrast(const QColor& a, const QColor& b);
/// `colour`, mixed towards black on light backgrounds or towards white on
/// dark ones just far enough that it reaches `ratio` against every one of
/// `backgrounds`; itself when it already does.
QColor readable(const QColor& colour, const QList<QColor>& backgrounds,
                double ratio = kTextContrast);

/// The accent of an appearance, for selections, switches and sliders: the
/// brand tint, deepened in the dark appearance just enough that white text
/// on it reads at `kRoleContrast`.
QColor accent(bool dark);

/// The fill of a section card: the base colour in a light appearance, a
/// shade lighter than the window in a dark one.
QColor cardColour(const QPalette& palette);
/// The backgrounds text lies on in a window of `palette`: the window colour,
/// a card and the sidebar (the base colour).
QList<QColor> backgrounds(const QPalette& palette);

/// Captions, hints, notices, counts: the text colour faded towards the
/// window, as far as it stays readable on every background.
QColor secondaryText(const QPalette& palette);
/// Links: the accent, readable on every background.
QColor linkText(const QPalette& palette);
/// A state that is fine ("Local model answering"): green, readable.
QColor successText(const QPalette& palette);
/// A problem to look at (an address refused): orange, readable.
QColor warningText(const QPalette& palette);
/// An action that deletes: red, readable.
QColor destructiveText(const QPalette& palette);

/// `widget`'s palette with its window text (and text) in `colour`, for a
/// label of one of the roles above.
void setTextColour(QWidget& widget, const QColor& colour);

/// The font of captions, hints and footnotes: a step below `base`, never
/// under 11 pixels.
QFont captionFont(const QFont& base);

/// Draws the ring of keyboard focus around `shape` (a rounded rectangle of
/// `radius`): a 2-pixel line of the accent, half transparent, the same on
/// every control.
void paintFocusRing(QPainter& painter, const QPalette& palette, const QRectF& shape, double radius);

/// `palette` with the app's accent as its selection and link colours (for
/// the appearance the palette is in), everything else as it was.
void useAccent(QPalette& palette);
/// Gives the application's palette the app's accent (the selection, its
/// text and links; the desktop's palette keeps every other role), so that
/// the selection of lists, the switches and the sliders show one colour in
/// every window. Called once at the start; a no-op without a widget
/// application.
void useAccentForApplication();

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
