/*
 * Shows one emoji as a fixed 44-pixel square button; its name is never painted, only given as
 * tooltip and accessible name.
 */
#include "launcher/search/EmojiCell.h"

#include "ui/Fonts.h"
#include "ui/PressStyle.h"
#include "ui/RowPainter.h"

#include <QPainter>

namespace velmora {

namespace {

// "grinning face" becomes "Grinning Face". Doubled spaces split into empty words, which must not
// be indexed and which the join turns back into spaces.
QString capitalizedWords(const QString& name) {
    QStringList words = name.split(QLatin1Char(' '));
    for (QString& w : words)
        if (!w.isEmpty())
            w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

} // namespace

EmojiCell::EmojiCell(const QString& emoji, const QString& name, QWidget* parent)
    : QAbstractButton(parent), emoji_(emoji), press_(new PressStyle(this)) {
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setToolTip(capitalizedWords(name));
    setAccessibleName(name);
}

void EmojiCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    RowPainter cell(p, QRectF(rect()), press_);
    cell.fill(QColor(255, 255, 255, 15), 8);
    // Without eliding, a glyph wider than the cell is not replaced by an ellipsis.
    cell.text(emoji_, emojiFont(font(), 30), Qt::white, Qt::AlignCenter, Qt::ElideNone);
}

} // namespace velmora
