/*
 * Supplies the text styles and small hand-made widgets that the Ask panel and the plan card are
 * built from. The `AskText` functions build on each other, `paragraph` on `label` and `label` on
 * `font` and `white`, so the least opacity holds for text made through them. `CapsuleButton` and
 * `Spinner` paint themselves, and the spinner's timer runs only between its show and hide events.
 */
#include "launcher/ask/AskWidgets.h"

#include "ui/Symbols.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace velmora {

namespace AskText {

QFont font(int pixelSize, QFont::Weight weight) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QString white(double opacity) {
    // Fainter requests are raised, not refused: 0.45 and 0.7 both give 0.75, while 0.8 stays 0.8.
    return QStringLiteral("color: rgba(255,255,255,%1);").arg(std::max(opacity, kLeastOpacity));
}

QLabel* label(const QString& text, int pixelSize, double opacity, QWidget* parent,
              QFont::Weight weight) {
    auto* l = new QLabel(parent);
    // By default a label guesses whether its text is rich text; names, notes and links passed in
    // here must show any tags as typed.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font(pixelSize, weight));
    l->setStyleSheet(white(opacity));
    return l;
}

QLabel* paragraph(const QString& text, int pixelSize, double opacity, int width, QWidget* parent) {
    QLabel* l = label(text, pixelSize, opacity, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    // A width of 0 leaves the wrapping to the layout, as for the panel's introduction.
    if (width > 0)
        l->setFixedWidth(width);
    return l;
}

} // namespace AskText

// ----- SymbolLabel ------------------------------------------------------------------

SymbolLabel::SymbolLabel(const QString& symbol, const QString& text, int pixelSize, double opacity,
                         QWidget* parent, int elideWidth)
    : QWidget(parent), symbol_(symbol) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(std::max(4, pixelSize / 2));
    auto* glyph = new QLabel(Symbols::materialName(symbol), this);
    glyph->setFont(Symbols::font(pixelSize + 2));
    glyph->setStyleSheet(AskText::white(opacity));
    // Created empty so that its font exists before the text is measured and cut with that same
    // font.
    text_ = AskText::label(QString(), pixelSize, opacity, this);
    if (elideWidth > 0) {
        text_->setText(QFontMetrics(text_->font()).elidedText(text, Qt::ElideRight, elideWidth));
        text_->setToolTip(text);
    } else {
        text_->setText(text);
    }
    // Holds the uncut text, which `text()` reads back; changing the accessible name changes what
    // callers get.
    setAccessibleName(text);
    row->addWidget(glyph);
    row->addWidget(text_);
    row->addStretch(1);
}

QString SymbolLabel::text() const {
    return accessibleName();
}

// ----- CapsuleButton ----------------------------------------------------------------

CapsuleButton::CapsuleButton(const QString& text, int pixelSize, QMargins insets, QWidget* parent)
    : QAbstractButton(parent), insets_(insets) {
    setText(text);
    setFont(AskText::font(pixelSize, QFont::DemiBold));
    // A click does not take the keyboard focus, so typing goes on in the field that has it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize CapsuleButton::sizeHint() const {
    // Must use the font and insets that `paintEvent` uses. With insets of 10 and 5, a text 80 wide
    // and 14 high gives 100 by 24.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + insets_.left() + insets_.right(),
            metrics.height() + insets_.top() + insets_.bottom()};
}

void CapsuleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    // Alpha 31 of 255 is about 12 %; while pressed, 56 is about 22 %.
    p.setBrush(QColor(255, 255, 255, isDown() ? 56 : 31));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(r.marginsRemoved(QMarginsF(insets_)), Qt::AlignCenter, text());
}

// ----- Spinner ----------------------------------------------------------------------

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one turn in 960 ms.
        step_ = (step_ + 1) % 12;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    // Twelve spokes; the one at `step_` brightest, the ones behind it fading.
    for (int i = 0; i < 12; ++i) {
        // Adding 12 keeps the remainder from going negative: at step 3, spoke 5 has age 10 and
        // alpha 70. Alpha runs from 230 at age 0 down to 54 at age 11.
        const int age = (step_ - i + 12) % 12;
        QPen pen(QColor(255, 255, 255, 230 - age * 16));
        pen.setWidthF(1.6);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Each spoke turns from the upright position; without save and restore the angles would
        // add up.
        p.save();
        p.rotate(i * 30.0);
        p.drawLine(QPointF(0, -3.5), QPointF(0, -7));
        p.restore();
    }
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

} // namespace velmora
