#include "launcher/search/SearchExtrasView.h"

#include "core/search/Calculator.h"
#include "core/search/EmojiSearch.h"
#include "launcher/search/FileRow.h"
#include "launcher/search/FileSearch.h"
#include "platform/Clipboard.h"
#include "platform/Platform.h"
#include "ui/PressStyle.h"
#include "ui/Symbols.h"
#include "ui/Toast.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

QString capitalizedWords(const QString& name) {
    QStringList words = name.split(QLatin1Char(' '));
    for (QString& w : words)
        if (!w.isEmpty())
            w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QFont resultFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(28);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont captionFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(11);
    return f;
}

} // namespace

CalculatorRow::CalculatorRow(const QString& value, QWidget* parent)
    : QAbstractButton(parent), value_(value), press_(new PressStyle(this)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Result %1. Press to copy.").arg(value));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CalculatorRow::sizeHint() const {
    return {400, QFontMetrics(resultFont(font())).height() + 28};
}

void CalculatorRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    press_->transform(p, r);
    QPainterPath shape;
    shape.addRoundedRect(r, 14, 14);
    p.fillPath(shape, QColor(255, 255, 255, 26));
    const QRectF inner = r.adjusted(14, 14, -14, -14);
    const int symbol = 22;
    Symbols::paint(p, QRectF(inner.left(), inner.center().y() - symbol / 2.0, symbol, symbol),
                   QStringLiteral("equal.circle.fill"), Qt::white, symbol);
    const QFont caption = captionFont(font());
    const QString hint = tr("↩ copies");
    const qreal hintWidth = QFontMetricsF(caption).horizontalAdvance(hint);
    p.setFont(caption);
    p.setPen(QColor(255, 255, 255, 153));
    p.drawText(QRectF(inner.right() - hintWidth, inner.top(), hintWidth, inner.height()),
               Qt::AlignRight | Qt::AlignVCenter, hint);
    const qreal x = inner.left() + symbol + 10;
    const QFont big = resultFont(font());
    p.setFont(big);
    p.setPen(Qt::white);
    const qreal w = std::max<qreal>(0, inner.right() - hintWidth - 10 - x);
    p.drawText(QRectF(x, inner.top(), w, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(big).elidedText(value_, Qt::ElideRight, w));
}

EmojiCell::EmojiCell(const QString& emoji, const QString& name, QWidget* parent)
    : QAbstractButton(parent), emoji_(emoji), press_(new PressStyle(this)) {
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setToolTip(capitalizedWords(name));
    setAccessibleName(name);
}

void EmojiCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    press_->transform(p, r);
    QPainterPath shape;
    shape.addRoundedRect(r, 8, 8);
    p.fillPath(shape, QColor(255, 255, 255, 15));
    QFont f = font();
    f.setPixelSize(30);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, emoji_);
}

SearchExtrasView::SearchExtrasView(QWidget* parent) : QWidget(parent) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    outer->setSpacing(0);
    column_ = new QWidget(this);
    column_->setMaximumWidth(kMaxWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // As wide as the room allows up to the maximum, centred.
    outer->addStretch(0);
    outer->addWidget(column_, 1);
    outer->addStretch(0);
    stack_ = new QVBoxLayout(column_);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(14);
    stack_->setAlignment(Qt::AlignTop);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    setPalette(palette);
    connect(&FileSearch::shared(), &FileSearch::resultsChanged, this, &SearchExtrasView::rebuild);
}

void SearchExtrasView::setQuery(const QString& query) {
    if (query == query_)
        return;
    query_ = query;
    rebuild();
}

QString SearchExtrasView::emojiHeader() const {
    return emojiHeader_ ? emojiHeader_->text() : QString();
}

QLabel* SearchExtrasView::header(const QString& text) {
    auto* label = new QLabel(text.toUpper(), column_);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.5);"));
    stack_->addWidget(label);
    return label;
}

void SearchExtrasView::clear() {
    // Rows may be in the middle of their own click handler (a move to the
    // Trash searches again), so they go when control returns to the loop.
    while (QLayoutItem* item = stack_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    calculator_ = nullptr;
    emojiHeader_ = nullptr;
    emoji_.clear();
    files_.clear();
}

void SearchExtrasView::rebuild() {
    clear();

    if (const std::optional<double> value = Calculator::evaluate(query_)) {
        const QString text = Calculator::format(*value);
        auto* row = new CalculatorRow(text, column_);
        connect(row, &QAbstractButton::clicked, this, [text] {
            Platform::get<Clipboard>().setText(text);
            Toast::show(tr("Copied %1").arg(text), QStringLiteral("equal.circle"), 1.8);
        });
        stack_->addWidget(row);
        calculator_ = row;
    }

    if (query_.startsWith(QLatin1Char(':'))) {
        const std::vector<EmojiSearch::Hit> hits = EmojiSearch::search(query_, kEmojiLimit);
        emojiHeader_ = header(hits.empty() ? tr("No emoji match") : tr("Emoji · click to copy"));
        auto* grid = new QWidget(column_);
        auto* cells = new QGridLayout(grid);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setHorizontalSpacing(6);
        cells->setVerticalSpacing(6);
        cells->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        int i = 0;
        for (const EmojiSearch::Hit& hit : hits) {
            auto* cell = new EmojiCell(hit.emoji, hit.name, grid);
            const QString emoji = hit.emoji;
            connect(cell, &QAbstractButton::clicked, this, [emoji] {
                Platform::get<Clipboard>().setText(emoji);
                Toast::show(tr("Copied %1").arg(emoji), QStringLiteral("face.smiling"), 1.8);
            });
            cells->addWidget(cell, i / kEmojiColumns, i % kEmojiColumns);
            emoji_.append(cell);
            ++i;
        }
        stack_->addWidget(grid);
    }

    const QList<QUrl>& results = FileSearch::shared().results();
    if (!results.isEmpty()) {
        header(tr("Files"));
        auto* list = new QWidget(column_);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (const QUrl& url : results) {
            auto* row = new FileRow(url, list);
            rows->addWidget(row);
            files_.append(row);
        }
        stack_->addWidget(list);
    }
    updateGeometry();
}

} // namespace velmora
