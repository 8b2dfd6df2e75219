/*
 * Draws a capsule-shaped push button with a blurred shadow, a gradient fill and an optional symbol
 * before its text. Mouse events only set the targets of two animators, one for hovering and one
 * for pressing; each change of their values asks for a repaint, and painting mixes the fixed looks
 * by those values. The capsule is the widget's rectangle less a margin for the shadow, and sizing,
 * hit testing and painting all have to agree on that margin.
 */
#include "ui/BrandButton.h"

#include "ui/Blur.h"
#include "ui/Symbols.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace BrandButtonStyle {

// A press decides the brightness over hovering, while the shadow follows hovering alone: pressed
// and hovered together give -0.06 with a shadow of 0.45 and 10.
Look look(bool pressed, bool hovered, bool enabled) {
    return Look{pressed ? 0.98 : 1.0, pressed ? -0.06 : (hovered ? 0.04 : 0.0),
                hovered ? 0.45 : 0.28, hovered ? 10.0 : 6.0, enabled ? 1.0 : 0.55};
}

QColor top() {
    return QColor::fromRgbF(0.31f, 0.38f, 0.98f);
}
QColor bottom() {
    return QColor::fromRgbF(0.2f, 0.275f, 0.91f);
}
QColor shadow() {
    return QColor::fromRgbF(0.2f, 0.275f, 0.91f);
}

} // namespace BrandButtonStyle

namespace {

constexpr int kPadX = 18;
constexpr int kPadY = 9;
constexpr int kShadowRoom = BrandButton::kShadowRoom;

QColor brightened(const QColor& colour, double amount) {
    // Clamped since a sum can leave the range: the top colour's blue of 0.98 lifted by 0.04
    // becomes 1.0. Alpha stays as it was.
    const auto lift = [&](float c) { return float(std::clamp(c + amount, 0.0, 1.0)); };
    return QColor::fromRgbF(lift(colour.redF()), lift(colour.greenF()), lift(colour.blueF()),
                            colour.alphaF());
}

QFont headline(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

BrandButton::BrandButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent), press_(BrandButtonStyle::kPressSpring, 0.0, this),
      hover_(BrandButtonStyle::kHoverSeconds, 0.0, this) {
    setText(text);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::pressed, this, [this] { press_.setTarget(1.0); });
    connect(this, &QAbstractButton::released, this, [this] { press_.setTarget(0.0); });
    // The animators hold the state that painting reads, so a repaint is needed at each step, not
    // just when a target changes.
    connect(&press_, &Animator::valueChanged, this, [this] { update(); });
    connect(&hover_, &Animator::valueChanged, this, [this] { update(); });
}

QSize BrandButton::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    // The symbol takes a square as high as the text line, as in `paintEvent`; a change to one
    // needs the same change in the other.
    const int symbol = symbol_.isEmpty() ? 0 : metrics.height() + kSymbolGap;
    return QSize(symbol + metrics.horizontalAdvance(text()) + 2 * kPadX + 2 * kShadowRoom,
                 capsuleHeight() + 2 * kShadowRoom);
}

int BrandButton::capsuleHeight() const {
    return QFontMetrics(labelFont()).height() + 2 * kPadY;
}

QFont BrandButton::labelFont() const {
    return headline(font());
}

QRectF BrandButton::capsule() const {
    return QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
}

// Limits presses to the capsule, so that a click on the shadow's margin or outside the rounded
// ends does nothing.
bool BrandButton::hitButton(const QPoint& pos) const {
    const QRectF shape = capsule();
    QPainterPath path;
    path.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    return path.contains(pos);
}

void BrandButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    hover_.setTarget(1.0);
    QAbstractButton::enterEvent(event);
}

void BrandButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    hover_.setTarget(0.0);
    QAbstractButton::leaveEvent(event);
}

// Keeps the last shadow only, as blurring is costly: repaints at rest or during a press reuse it,
// while a running hover animation changes alpha and radius and makes a new one. The reference
// shows the new picture after the next such call.
const QImage& BrandButton::shadowImage(double alpha, double radius) const {
    if (shadow_.size == size() && shadow_.alpha == alpha && shadow_.radius == radius)
        return shadow_.image;
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = BrandButtonStyle::shadow();
    colour.setAlphaF(float(alpha));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF shape = capsule().translated(0, 3);
    painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    // The painter has to let go of the image before it is moved; being premultiplied ARGB, it is
    // then blurred in place.
    painter.end();
    shadow_ = {size(), alpha, radius, Blur::blurred(std::move(image), radius)};
    return shadow_.image;
}

void BrandButton::paintEvent(QPaintEvent*) {
    // Mix the resting, hovered and pressed looks by the animated amounts.
    const double h = hover_.value();
    const double p = press_.value();
    const auto rest = BrandButtonStyle::look(false, false, isEnabled());
    const auto hover = BrandButtonStyle::look(false, true, isEnabled());
    const auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    // Pressing is mixed in last, so a full press ends at -0.06 whether hovered or not. Fully
    // hovered and half pressed gives 0.04 + (-0.06 - 0.04) * 0.5 = -0.01.
    const double brightness = mix(mix(rest.brightness, hover.brightness, h),
                                  BrandButtonStyle::look(true, false, true).brightness, p);
    const double scale = mix(1.0, 0.98, p);
    const double shadowAlpha = mix(rest.shadowAlpha, hover.shadowAlpha, h);
    const double shadowRadius = mix(rest.shadowRadius, hover.shadowRadius, h);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(rest.opacity);
    const QRectF shape = capsule();
    const QPointF centre = shape.center();
    // Moving the centre to the origin and back makes the capsule shrink about its middle; shadow,
    // border and label drawn afterwards shrink with it.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    painter.drawImage(0, 0, shadowImage(shadowAlpha, shadowRadius));

    QLinearGradient fill(shape.topLeft(), shape.bottomLeft());
    fill.setColorAt(0, brightened(BrandButtonStyle::top(), brightness));
    fill.setColorAt(1, brightened(BrandButtonStyle::bottom(), brightness));
    const double radius = shape.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);

    // The inner border: a 0.5-wide line drawn inside the shape.
    QColor border(255, 255, 255);
    border.setAlphaF(0.22f);
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, as a stroke is centred on its path: the line's outer edge
    // then meets the capsule's edge.
    const QRectF inner = shape.adjusted(0.25, 0.25, -0.25, -0.25);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);

    painter.setPen(Qt::white);
    const QFont font = labelFont();
    painter.setFont(font);
    if (symbol_.isEmpty()) {
        painter.drawText(shape, Qt::AlignCenter, text());
        return;
    }
    // The symbol and the text, centred together.
    const QFontMetricsF metrics(font);
    const double side = metrics.height();
    const double width = side + kSymbolGap + metrics.horizontalAdvance(text());
    const double left = shape.center().x() - width / 2;
    Symbols::paint(painter, QRectF(left, shape.center().y() - side / 2, side, side), symbol_,
                   Qt::white, int(std::round(side * 0.9)));
    // Set again so that the text does not depend on the font the painter has after the symbol is
    // drawn.
    painter.setFont(font);
    // The width is that of symbol, gap and text together, more than the text needs; with left
    // alignment only the starting edge matters.
    painter.drawText(QRectF(left + side + kSymbolGap, shape.top(), width, shape.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

void BrandButton::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    // The size hint depends on whether there is a symbol, so the layout must ask again; the
    // repaint covers a swap that leaves the size unchanged.
    updateGeometry();
    update();
}

} // namespace velmora
