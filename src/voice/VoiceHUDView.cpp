/*
 * Draws the voice card, an icon beside a title and an optional line of what was heard, from the
 * current state of the shared VoiceCommander. A change of state or of the heard text refreshes the
 * accessible name, the animation and the card's size, and then repaints. One layout calculation
 * serves both the card's rectangle and the painting, so the two agree. The animation runs only
 * while the view is visible and the state is starting or listening.
 */
#include "voice/VoiceHUDView.h"

#include "core/base/Localized.h"
#include "smart/VoiceCommander.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>

#include <cmath>

namespace velmora {
namespace {

constexpr double kPadH = 16;
constexpr double kPadV = 10;
constexpr double kSpacing = 10;
constexpr double kLineGap = 2;
constexpr double kIconSide = 22;
constexpr int kIconPixels = 20;
constexpr double kTitleSize = 13;
constexpr double kHeardSize = 12;
constexpr double kMinScale = 0.85;

// Qt takes whole pixels here, so half sizes round up: 12.5 gives a 13 pixel font and 11.5 a 12
// pixel one.
QFont titleFont(double pixels) {
    QFont f;
    f.setPixelSize(int(std::lround(pixels)));
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont heardFont() {
    QFont f;
    f.setPixelSize(int(kHeardSize));
    return f;
}

// The card's width less 64: padding of 16 on both sides, the icon's 22 and the gap of 10.
// paintEvent reaches the same width from its rectangles; if the two differed, lines broken here
// wouldn't fit there.
double textWidth() {
    return VoiceHUDView::kCardWidth - 2 * kPadH - kIconSide - kSpacing;
}

/// `text` broken into lines of `width` in `font`.
QStringList lines(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks between words where possible, and inside a word that is wider than a whole line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList result;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Setting the width is what decides how much text the line takes, so it comes before the
        // start and length are read.
        line.setLineWidth(width);
        result.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

using Kind = VoiceCommander::State::Kind;

} // namespace

VoiceHUDView::VoiceHUDView(QWidget* parent)
    : QWidget(parent), motion_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the card is drawn: as a window of its own, as the toasts are, it
    // shows nothing around the card; inside the panel, the panel's own
    // background or mask decides.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
    motion_->setStartValue(0.0);
    motion_->setEndValue(1.0);
    motion_->setDuration(1200);
    // Repeats until it is stopped; updateAnimation starts it, not the constructor.
    motion_->setLoopCount(-1);
    connect(motion_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    const VoiceCommander& commander = VoiceCommander::shared();
    connect(&commander, &VoiceCommander::stateChanged, this, &VoiceHUDView::stateChanged);
    connect(&commander, &VoiceCommander::heardChanged, this, &VoiceHUDView::stateChanged);
    // Sets the accessible name and lastCard_ for the state the commander is already in, as no
    // signal announces that one.
    stateChanged();
}

void VoiceHUDView::setOpaque(bool opaque) {
    if (opaque_ == opaque)
        return;
    opaque_ = opaque;
    update();
}

// Finished and failed states bring their own text; the others have fixed ones, with idle and
// starting sharing the last.
QString VoiceHUDView::title() const {
    const VoiceCommander::State& state = VoiceCommander::shared().state();
    switch (state.kind) {
    case Kind::done:
    case Kind::failed:
        return state.text;
    case Kind::listening:
        return Localized::text(QStringLiteral("Listening\u2026 let go when you're done"));
    case Kind::working:
        return Localized::text(QStringLiteral("Working\u2026"));
    case Kind::idle:
    case Kind::starting:
        break;
    }
    return Localized::text(QStringLiteral("Getting ready\u2026"));
}

// Calculated afresh on each call from the commander's state, with nothing cached, so a changed
// text can't leave old line breaks behind.
VoiceHUDView::Layout VoiceHUDView::layout() const {
    Layout result;
    const QString text = title();
    const double width = textWidth();
    // Shrink down to 85 % before a third line would be needed.
    for (double size = kTitleSize; size >= kTitleSize * kMinScale - 0.01; size -= 0.5) {
        // The sizes tried are 13, 12.5, 12 and 11.5; the next, 11, is below the limit of 13 * 0.85
        // - 0.01 = 11.04. The first that fits two lines wins, else the last one tried stays.
        result.titleSize = size;
        result.titleLines = lines(text, titleFont(size), width);
        if (result.titleLines.size() <= 2)
            break;
    }
    if (result.titleLines.size() > 2) {
        const QFontMetricsF metrics(titleFont(result.titleSize));
        // Still too long at the smallest size: the first line stays, and all after it are joined
        // and cut with an ellipsis to make the second.
        const QString rest = result.titleLines.mid(1).join(u' ');
        result.titleLines = {result.titleLines.first(),
                             metrics.elidedText(rest, Qt::ElideRight, width)};
    }
    const QFontMetricsF titleMetrics(titleFont(result.titleSize));
    result.contentHeight =
        titleMetrics.height() * double(std::max<qsizetype>(1, result.titleLines.size()));
    const QString heard = VoiceCommander::shared().heard();
    if (!heard.isEmpty()) {
        const QFontMetricsF metrics(heardFont());
        const QString line = Localized::format(QStringLiteral("\u201C%@\u201D"), {heard});
        // The quotation marks are added before the cut, so a long sentence ends in the ellipsis,
        // without its closing mark.
        result.heardLine = metrics.elidedText(line, Qt::ElideRight, width);
        result.contentHeight += kLineGap + metrics.height();
    }
    // The content is at least as tall as the icon. paintEvent allows for this when it centres a
    // shorter text.
    result.contentHeight = std::max(result.contentHeight, kIconSide);
    return result;
}

QStringList VoiceHUDView::titleLines() const {
    return layout().titleLines;
}

double VoiceHUDView::titlePixelSize() const {
    return layout().titleSize;
}

// The card is as tall as its content and centred in the view. With content of 22 it is 22 + 20 =
// 42 tall, which puts its top at 15 in a view of 72. Rounding up keeps the height whole.
QRectF VoiceHUDView::cardRect() const {
    const double height = std::ceil(layout().contentHeight + 2 * kPadV);
    return QRectF((width() - kCardWidth) / 2.0, (this->height() - height) / 2.0, kCardWidth,
                  height);
}

void VoiceHUDView::stateChanged() {
    const VoiceCommander& commander = VoiceCommander::shared();
    QString accessible = title();
    if (!commander.heard().isEmpty())
        accessible += QStringLiteral(", ") + commander.heard();
    setAccessibleName(accessible); // one element for the whole card
    updateAnimation();
    const QRectF card = cardRect();
    // Told only when the rectangle really changed, so a new word that fits the same card doesn't
    // make the panel cut its mask again.
    if (card != lastCard_) {
        lastCard_ = card;
        emit cardChanged();
    }
    update();
}

// May be called at any time: a running animation keeps its phase, and one that isn't needed stops,
// so that a hidden or finished card causes no repaints.
void VoiceHUDView::updateAnimation() {
    const Kind kind = VoiceCommander::shared().state().kind;
    const bool moving = isVisible() && (kind == Kind::starting || kind == Kind::listening);
    if (moving && motion_->state() != QAbstractAnimation::Running)
        motion_->start();
    else if (!moving)
        motion_->stop();
}

void VoiceHUDView::showEvent(QShowEvent*) {
    updateAnimation();
}

void VoiceHUDView::hideEvent(QHideEvent*) {
    updateAnimation();
}

void VoiceHUDView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The palette counts as dark when its window colour is darker than its text colour.
    const bool dark = palette().color(QPalette::Window).lightnessF() <
                      palette().color(QPalette::WindowText).lightnessF();
    const QColor primary = dark ? QColor(255, 255, 255) : QColor(20, 20, 24);
    QColor secondary = primary;
    secondary.setAlphaF(0.55);

    // The card: a thin translucent material, or solid without a compositor,
    // with a hairline border inside its edge.
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    QColor fill = dark ? QColor(32, 32, 36) : QColor(248, 248, 250);
    if (!opaque_)
        fill.setAlphaF(dark ? 0.72 : 0.80);
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(255, 255, 255, int(255 * 0.12)), 1.0));
    p.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so that the whole one-pixel line lies inside the card and
    // isn't cut off by the mask.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);

    const Layout l = layout();
    const QRectF inner = card.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    const QRectF icon(inner.left(), inner.center().y() - kIconSide / 2, kIconSide, kIconSide);
    // A stopped animation keeps its last value, so the phase is taken as 0 then and the icon rests
    // in a fixed pose.
    const double phase =
        motion_->state() == QAbstractAnimation::Running ? motion_->currentValue().toDouble() : 0.0;
    const VoiceCommander::State& state = VoiceCommander::shared().state();
    switch (state.kind) {
    case Kind::done:
        Symbols::paint(p, icon, QStringLiteral("checkmark.circle.fill"), QColor(52, 199, 89),
                       kIconPixels);
        break;
    case Kind::failed:
        Symbols::paint(p, icon, QStringLiteral("exclamationmark.triangle.fill"),
                       QColor(255, 149, 0), kIconPixels);
        break;
    case Kind::starting: {
        // A small indeterminate progress indicator.
        QPen pen(secondary, 2.0);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const QRectF ring = icon.adjusted(4, 4, -4, -4);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise. The minus sign turns the
        // ring clockwise: a phase of 0.25 starts it at -1440, a quarter turn. The span of 270
        // degrees leaves a gap that makes the turning visible.
        p.drawArc(ring, int(-phase * 360 * 16), 270 * 16);
        break;
    }
    case Kind::idle:
    case Kind::listening:
    case Kind::working: {
        // In the listening state the opacity goes from 1.0 at phase 0 to 0.55 at 0.5 and back to
        // 1.0 at 1, so the loop restarts without a jump.
        QColor teal = Brand::teal();
        // While listening the waveform pulses.
        if (state.kind == Kind::listening)
            teal.setAlphaF(0.55 + 0.45 * std::abs(std::cos(phase * M_PI)));
        Symbols::paint(p, icon, QStringLiteral("waveform"), teal, kIconPixels);
        break;
    }
    }

    const double textLeft = icon.right() + kSpacing;
    const double textWidthNow = inner.right() - textLeft;
    double y = inner.center().y() - l.contentHeight / 2;
    // Here the height may have been raised to the icon's, and starting from it would set the text
    // too high. The text's own height is used instead: a single line of 16 starts 8 above the
    // centre, not 11.
    if (l.contentHeight <= kIconSide) {
        const QFontMetricsF tm(titleFont(l.titleSize));
        double text = tm.height() * double(l.titleLines.size());
        if (!l.heardLine.isEmpty())
            text += kLineGap + QFontMetricsF(heardFont()).height();
        y = inner.center().y() - text / 2;
    }
    p.setPen(primary);
    p.setFont(titleFont(l.titleSize));
    const QFontMetricsF tm(titleFont(l.titleSize));
    for (const QString& line : l.titleLines) {
        p.drawText(QRectF(textLeft, y, textWidthNow, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        // Moves down by the same line height that layout added up, so the text ends where the card
        // expects it.
        y += tm.height();
    }
    if (!l.heardLine.isEmpty()) {
        y += kLineGap;
        p.setPen(secondary);
        p.setFont(heardFont());
        p.drawText(QRectF(textLeft, y, textWidthNow, QFontMetricsF(heardFont()).height()),
                   Qt::AlignLeft | Qt::AlignVCenter, l.heardLine);
    }
}

} // namespace velmora
