/*
 * Sizes and paints a capsule button by hand, without the style's own drawing. The size hint and
 * the painting both start from one measure of the content (icon, text, chevron), so a button at
 * its hinted size shows its whole text and a narrower one elides it. The role, the checked state,
 * the pointer and the press choose three colours, for fill, edge and label, and the rest of the
 * painting uses only these.
 */
#include "ui/SecondaryButton.h"

#include "ui/Appearance.h"
#include "ui/BrandButton.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

/// The capsule's fill and edge: the text colour at these opacities.
struct Shade {
    double fill;
    double edge;
};

// A press outranks the pointer, and the two do not add up: in the dark appearance a pressed button
// has a fill of 0.12 + 0.10 = 0.22, hovered or not.
Shade shade(bool dark, bool hovered, bool pressed) {
    const double fill = (dark ? 0.12 : 0.05) + (pressed ? 0.10 : (hovered ? 0.05 : 0.0));
    return {fill, dark ? 0.16 : 0.18};
}

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

QColor over(const QColor& top, const QColor& below) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
                            float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

const QColor kRed(0xD9, 0x30, 0x25);
const QColor kRedPressed(0xB3, 0x26, 0x1E);

} // namespace

SecondaryButton::SecondaryButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Has Qt repaint the button as the pointer enters and leaves, which the hovered colours depend
    // on.
    setAttribute(Qt::WA_Hover);
    // In a dialog, a focused button would otherwise become the default one and take the Return
    // key.
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SecondaryButton::setRole(Role role) {
    role_ = role;
    update();
}

void SecondaryButton::setCompact(bool compact) {
    compact_ = compact;
    // The padding is part of the size hint, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void SecondaryButton::matchHeight(const BrandButton& brand) {
    // Taken once: if the capsule height of `brand` changes later, this has to be called again.
    setFixedHeight(brand.capsuleHeight());
}

// Has to add up the same parts and gaps as `paintEvent` advances by, or the content is off centre
// or cut too early. An icon without text brings no gap.
int SecondaryButton::contentWidth() const {
    int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    if (!icon().isNull())
        width += iconSize().width() + (text().isEmpty() ? 0 : kIconGap);
    if (menu())
        width += kChevronGap + kChevronWidth;
    return width;
}

QSize SecondaryButton::sizeHint() const {
    const int height = std::max(kMinHeight, fontMetrics().height() + 12);
    // With a font 17 high and an icon 16 high, the height is the largest of 28, 29 and 26, so 29.
    return {contentWidth() + 2 * padX(), std::max(height, iconSize().height() + 10)};
}

QSize SecondaryButton::minimumSizeHint() const {
    return sizeHint();
}

bool SecondaryButton::hitButton(const QPoint& pos) const {
    // The whole rectangle takes clicks, the corners outside the capsule included.
    return rect().contains(pos);
}

void SecondaryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const bool dark = Appearance::isDark(pal);
    const bool enabled = isEnabled();
    const bool pressed = isDown();
    const bool hovered = enabled && underMouse();
    const QColor ink = pal.color(QPalette::Active, QPalette::WindowText);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;

    QColor fill;
    QColor edge;
    QColor label;
    // The checked state comes before the role: a checked destructive button shows the accent, not
    // red.
    if (isCheckable() && isChecked()) {
        fill = pal.color(QPalette::Active, QPalette::Highlight);
        if (pressed)
            fill = fill.darker(112);
        edge = fill;
        label = pal.color(QPalette::Active, QPalette::HighlightedText);
    } else if (role_ == Role::prominentDestructive) {
        fill = pressed ? kRedPressed : (hovered ? kRed.lighter(108) : kRed);
        edge = kRedPressed;
        label = Qt::white;
    } else {
        const Shade s = shade(dark, hovered, pressed);
        fill = withAlpha(ink, s.fill);
        edge = withAlpha(ink, s.edge);
        label = ink;
        if (role_ == Role::destructive) {
            // Readable on the capsule as it lies on the window or on a card.
            const QColor window = pal.color(QPalette::Window);
            const QColor card = Appearance::cardColour(pal);
            // The fill is translucent, so the label is judged against what it looks like on either
            // ground, not against the fill itself.
            label = Appearance::readable(Appearance::destructiveText(pal),
                                         {over(fill, window), over(fill, card)});
        }
    }
    // Disabled, the whole fades; the outline and the text still show.
    if (!enabled)
        p.setOpacity(0.55);

    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(shape, radius, radius);
    if (hasFocus()) {
        const QRectF inner = shape.adjusted(1, 1, -1, -1);
        Appearance::paintFocusRing(p, pal, inner, inner.height() / 2);
    }

    // The content, centred; squeezed below its size, the text is cut with "…".
    const int room = std::max(0, width() - 2 * padX());
    const int wanted = contentWidth();
    const QFontMetricsF metrics(font());
    // Only the text gives way; icon, gaps and chevron keep their size. With an icon part of 22 and
    // a text of 58, 80 are wanted; in a room of 60 the text is elided to 58 - 20 = 38.
    const QString shown = wanted <= room
                              ? text()
                              : metrics.elidedText(text(), Qt::ElideRight,
                                                   std::max(0.0, metrics.horizontalAdvance(text()) -
                                                                     (wanted - room)));
    // Without spare room the content starts right at the padding.
    const double left = padX() + std::max(0, room - wanted) / 2.0;
    double x = left;
    const double middle = height() / 2.0;
    if (!icon().isNull()) {
        const QSize side = iconSize();
        const QPixmap picture =
            icon().pixmap(side, devicePixelRatioF(), enabled ? QIcon::Normal : QIcon::Disabled,
                          isChecked() ? QIcon::On : QIcon::Off);
        p.drawPixmap(QRectF(x, middle - side.height() / 2.0, side.width(), side.height()), picture,
                     QRectF());
        x += side.width() + (shown.isEmpty() ? 0 : kIconGap);
    }
    p.setPen(label);
    p.setFont(font());
    const double textWidth = metrics.horizontalAdvance(shown);
    p.drawText(QRectF(x, 0, textWidth + 2, height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    x += textWidth;
    if (menu()) {
        // A chevron pointing down, in the text colour.
        const double cx = x + kChevronGap;
        QPen line(label, 1.6);
        line.setCapStyle(Qt::RoundCap);
        line.setJoinStyle(Qt::RoundJoin);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        QPainterPath chevron;
        chevron.moveTo(cx, middle - 2);
        chevron.lineTo(cx + kChevronWidth / 2.0, middle + 2);
        chevron.lineTo(cx + kChevronWidth, middle - 2);
        p.drawPath(chevron);
    }
}

} // namespace velmora
