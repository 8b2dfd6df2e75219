/*
 * Builds the light and dark palettes and derives the accent, link and status colours from them by
 * measured contrast. A colour starts from the brand tint, a fixed hue or faded text, and
 * `readable` shifts it until it stands out from the backgrounds it is given. The window, text and
 * base colours of a palette must be in place before the derived roles are worked out, as these
 * read them. `Scope` and `useAccentForApplication` put the result into the application's palette.
 */
#include "ui/Appearance.h"

#include "ui/Brand.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velmora::Appearance {
namespace {

// `colours` fills these by position, so the order of the fields must match both of its lists.
struct Colours {
    QColor window, text, base, alternate, button, disabledText;
    QColor light, midlight, mid, dark, shadow;
};

Colours colours(bool dark) {
    if (dark)
        return {QColor(0x2B, 0x2B, 0x2E), QColor(0xE8, 0xE8, 0xEA), QColor(0x1E, 0x1E, 0x20),
                QColor(0x26, 0x26, 0x29), QColor(0x3A, 0x3A, 0x3D), QColor(0x6E, 0x6E, 0x73),
                QColor(0x5A, 0x5A, 0x5F), QColor(0x48, 0x48, 0x4C), QColor(0x24, 0x24, 0x27),
                QColor(0x18, 0x18, 0x1A), QColor(0x0A, 0x0A, 0x0B)};
    return {QColor(0xEC, 0xEC, 0xEE), QColor(0x1D, 0x1D, 0x1F), QColor(0xFF, 0xFF, 0xFF),
            QColor(0xF4, 0xF4, 0xF6), QColor(0xFA, 0xFA, 0xFB), QColor(0xA8, 0xA8, 0xAD),
            QColor(0xFF, 0xFF, 0xFF), QColor(0xE4, 0xE4, 0xE7), QColor(0xC2, 0xC2, 0xC7),
            QColor(0x9A, 0x9A, 0x9F), QColor(0x6E, 0x6E, 0x73)};
}

/// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const QColor& colour) {
    // Undoes the sRGB transfer curve, since the weights below apply to linear light and not to the
    // stored channel values.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Blends the stored sRGB channels in a straight line, `amount` 0 giving `from` and 1 giving `to`.
// Alpha is dropped, so the result is opaque.
QColor mixed(const QColor& from, const QColor& to, double amount) {
    const auto mix = [amount](double a, double b) { return float(a + (b - a) * amount); };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                            mix(a.blueF(), b.blueF()));
}

/// The text colour's share in secondary text before it is made readable.
constexpr double kSecondaryShare = 0.55;

} // namespace

QPalette palette(bool dark) {
    const Colours c = colours(dark);
    QPalette p;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        const QColor text = off ? c.disabledText : c.text;
        p.setColor(group, QPalette::Window, c.window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, c.base);
        p.setColor(group, QPalette::AlternateBase, c.alternate);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, c.button);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::Light, c.light);
        p.setColor(group, QPalette::Midlight, c.midlight);
        p.setColor(group, QPalette::Mid, c.mid);
        p.setColor(group, QPalette::Dark, c.dark);
        p.setColor(group, QPalette::Shadow, c.shadow);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, c.base);
        p.setColor(group, QPalette::ToolTipText, c.text);
    }
    // Worked out from the colours above: readable on the window, the cards
    // and the sidebar.
    const QColor placeholder = secondaryText(p);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::PlaceholderText, placeholder);
    // Runs after the window and text colours are set, because it tells dark from light by them. It
    // leaves the disabled selection alone, which is why that one is set separately.
    useAccent(p);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.mid);
    return p;
}

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() <
           palette.color(QPalette::WindowText).lightnessF();
}

bool isDark(const QWidget& widget) {
    return isDark(widget.palette());
}

QColor textColour(double opacity) {
    QColor colour = QApplication::palette().color(QPalette::WindowText);
    colour.setAlphaF(float(opacity));
    return colour;
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21. The
    // larger luminance goes on top, so the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readable(const QColor& colour, const QList<QColor>& backgrounds, double ratio) {
    if (backgrounds.isEmpty())
        return colour;
    double mean = 0;
    for (const QColor& background : backgrounds)
        mean += luminance(background);
    mean /= double(backgrounds.size());
    // Away from the backgrounds: towards black when they are light.
    const QColor away = mean > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    const auto enough = [&](const QColor& c) {
        return std::all_of(backgrounds.cbegin(), backgrounds.cend(),
                           [&](const QColor& b) { return contrast(c, b) >= ratio; });
    };
    // Goes in steps of one percent from the colour itself, so the first candidate that passes is
    // the closest to it. Step 100 is already pure black or white; falling out of the loop means
    // even that misses the ratio on some background.
    for (int step = 0; step <= 100; ++step) {
        const QColor candidate = mixed(colour, away, step / 100.0);
        if (enough(candidate))
            return candidate;
    }
    return away;
}

QColor accent(bool dark) {
    const QColor tint = Brand::tint(dark);
    // White text on the selection: the tint deepened towards black.
    return dark ? readable(tint, {QColor(Qt::white)}, kRoleContrast) : tint;
}

QColor cardColour(const QPalette& palette) {
    // `lighter(118)` multiplies the HSV value by 1.18: the dark window's 46 becomes about 54.
    return isDark(palette) ? palette.color(QPalette::Window).lighter(118)
                           : palette.color(QPalette::Base);
}

QList<QColor> backgrounds(const QPalette& palette) {
    return {palette.color(QPalette::Window), cardColour(palette), palette.color(QPalette::Base)};
}

QColor secondaryText(const QPalette& palette) {
    // In the light palette a red channel of 236 fades 55 % of the way to 29, giving about 122,
    // before `readable` adjusts it.
    const QColor faded =
        mixed(palette.color(QPalette::Window),
              palette.color(QPalette::Active, QPalette::WindowText), kSecondaryShare);
    return readable(faded, backgrounds(palette), kRoleContrast);
}

QColor linkText(const QPalette& palette) {
    return readable(Brand::tint(isDark(palette)), backgrounds(palette), kRoleContrast);
}

QColor successText(const QPalette& palette) {
    // On white this green reaches only about 1.05 / 0.47 = 2.2, so a light appearance shows a
    // darker shade of it.
    return readable(QColor(0x34, 0xC7, 0x59), backgrounds(palette), kRoleContrast);
}

QColor warningText(const QPalette& palette) {
    return readable(QColor(0xFF, 0x95, 0x00), backgrounds(palette), kRoleContrast);
}

QColor destructiveText(const QPalette& palette) {
    return readable(QColor(0xFF, 0x3B, 0x30), backgrounds(palette), kRoleContrast);
}

void setTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    // The disabled group is left out, so a disabled widget keeps its own greyed text.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::Text, colour);
    }
    widget.setPalette(palette);
}

QFont captionFont(const QFont& base) {
    QFont font = base;
    // `QFontInfo` gives pixels even for a font set in points, where the font's own pixel size is
    // -1. A 15-pixel base gives 13, a 12-pixel one 11.
    font.setPixelSize(std::max(11, QFontInfo(base).pixelSize() - 2));
    return font;
}

void paintFocusRing(QPainter& painter, const QPalette& palette, const QRectF& shape,
                    double radius) {
    // Taken from the active group, so the ring keeps its colour when the window is inactive. The
    // line is centred on the edge of `shape` and reaches one pixel outside it, which callers must
    // leave room for.
    QColor ring = palette.color(QPalette::Active, QPalette::Highlight);
    ring.setAlphaF(0.55f);
    painter.save();
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, radius, radius);
    painter.restore();
}

void useAccent(QPalette& palette) {
    const bool dark = isDark(palette);
    // Neither colour depends on a role written below, so applying the accent twice gives the same
    // palette as once.
    const QColor selection = accent(dark);
    const QColor link = linkText(palette);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (group != QPalette::Disabled) {
            palette.setColor(group, QPalette::Highlight, selection);
            palette.setColor(group, QPalette::HighlightedText, Qt::white);
        }
        palette.setColor(group, QPalette::Link, link);
        palette.setColor(group, QPalette::LinkVisited, link);
    }
}

void useAccentForApplication() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Only the roles set here override the desktop's; the others keep
    // following it.
    QPalette palette = QApplication::palette();
    useAccent(palette);
    QApplication::setPalette(palette);
}

// The earlier palette is saved before the body replaces it. Nested scopes must end in reverse
// order, or the wrong palette is put back.
Scope::Scope(bool dark) : previous_(QApplication::palette()) {
    QApplication::setPalette(palette(dark));
}

Scope::~Scope() {
    QApplication::setPalette(previous_);
}

} // namespace velmora::Appearance
