#include "ui/Appearance.h"

#include "ui/Brand.h"

#include <QApplication>
#include <QWidget>

namespace velmora::Appearance {
namespace {

struct Colours {
    QColor window, text, base, alternate, button, placeholder, disabledText;
    QColor light, midlight, mid, dark, shadow;
};

Colours colours(bool dark) {
    if (dark)
        return {QColor(0x2B, 0x2B, 0x2E), QColor(0xE8, 0xE8, 0xEA), QColor(0x1E, 0x1E, 0x20),
                QColor(0x26, 0x26, 0x29), QColor(0x3A, 0x3A, 0x3D), QColor(0x98, 0x98, 0x9F),
                QColor(0x6E, 0x6E, 0x73), QColor(0x5A, 0x5A, 0x5F), QColor(0x48, 0x48, 0x4C),
                QColor(0x24, 0x24, 0x27), QColor(0x18, 0x18, 0x1A), QColor(0x0A, 0x0A, 0x0B)};
    return {QColor(0xEC, 0xEC, 0xEE), QColor(0x1D, 0x1D, 0x1F), QColor(0xFF, 0xFF, 0xFF),
            QColor(0xF4, 0xF4, 0xF6), QColor(0xFA, 0xFA, 0xFB), QColor(0x7C, 0x7C, 0x82),
            QColor(0xA8, 0xA8, 0xAD), QColor(0xFF, 0xFF, 0xFF), QColor(0xE4, 0xE4, 0xE7),
            QColor(0xC2, 0xC2, 0xC7), QColor(0x9A, 0x9A, 0x9F), QColor(0x6E, 0x6E, 0x73)};
}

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
        p.setColor(group, QPalette::PlaceholderText, c.placeholder);
        p.setColor(group, QPalette::Light, c.light);
        p.setColor(group, QPalette::Midlight, c.midlight);
        p.setColor(group, QPalette::Mid, c.mid);
        p.setColor(group, QPalette::Dark, c.dark);
        p.setColor(group, QPalette::Shadow, c.shadow);
        p.setColor(group, QPalette::Highlight, off ? c.mid : Brand::tint(dark));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Link, Brand::tint(dark));
        p.setColor(group, QPalette::LinkVisited, Brand::tint(dark));
        p.setColor(group, QPalette::ToolTipBase, c.base);
        p.setColor(group, QPalette::ToolTipText, c.text);
    }
    return p;
}

bool isDark(const QWidget& widget) {
    const QPalette& p = widget.palette();
    return p.color(QPalette::Window).lightnessF() < p.color(QPalette::WindowText).lightnessF();
}

QColor textColour(double opacity) {
    QColor colour = QApplication::palette().color(QPalette::WindowText);
    colour.setAlphaF(float(opacity));
    return colour;
}

Scope::Scope(bool dark) : previous_(QApplication::palette()) {
    QApplication::setPalette(palette(dark));
}

Scope::~Scope() {
    QApplication::setPalette(previous_);
}

} // namespace velmora::Appearance
