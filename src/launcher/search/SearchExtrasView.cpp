/*
 * Builds the extras for a search text: a calculator result, emoji and found files. setQuery and
 * FileSearch's `resultsChanged` both lead to rebuild, which clears the column and makes the
 * sections that apply from scratch. No file search is started here; the view shows the list
 * FileSearch holds. The members pointing at rows and cells do not own them, so clear resets them
 * along with the widgets.
 */
#include "launcher/search/SearchExtrasView.h"

#include "core/search/Calculator.h"
#include "core/search/EmojiSearch.h"
#include "launcher/search/CalculatorRow.h"
#include "launcher/search/EmojiCell.h"
#include "launcher/search/FileRow.h"
#include "launcher/search/FileSearch.h"
#include "platform/Clipboard.h"
#include "platform/Platform.h"
#include "ui/Toast.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace velmora {

SearchExtrasView::SearchExtrasView(QWidget* parent) : QWidget(parent) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    outer->setSpacing(0);
    column_ = new QWidget(this);
    column_->setMaximumWidth(kMaxWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // As wide as the room allows up to the maximum, from the left, so that
    // the sections start where the grid above them does.
    outer->addWidget(column_, 1);
    // Takes the width left over once the column has reached its maximum.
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

// Also adds the label to the column, so the call belongs just before its section's widget is
// added. The text is upper-cased here, and emojiHeader returns it that way.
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
            // Hidden at once because the deletion waits; the old rows would otherwise show along
            // with the new ones until then.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over the layout item, which does not own its widget.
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
        // The text is captured by value, since a click comes after rebuild has returned.
        connect(row, &QAbstractButton::clicked, this, [text] {
            Platform::get<Clipboard>().setText(text);
            Toast::show(tr("Copied %1").arg(text), QStringLiteral("equal.circle"), 1.8);
        });
        stack_->addWidget(row);
        calculator_ = row;
    }

    if (query_.startsWith(QLatin1Char(':'))) {
        const std::vector<EmojiSearch::Hit> hits = EmojiSearch::search(query_, kEmojiLimit);
        // Without hits the header still shows, over an empty grid, to say so.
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
            // The grid fills row by row: with 8 columns, say, the cell with index 10 lands in row
            // 1, column 2.
            cells->addWidget(cell, i / kEmojiColumns, i % kEmojiColumns);
            emoji_.append(cell);
            ++i;
        }
        stack_->addWidget(grid);
    }

    // Taken without a check against `query_`: while a newer search is under way the earlier files
    // stay, so the section does not vanish and return with each key typed. resultsFor makes that
    // check for Return.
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
    // The content has changed, so the layout around the view must ask for its size again.
    updateGeometry();
}

} // namespace velmora
