#include "launcher/search/EmojiCell.h"

#include "ui/PressStyle.h"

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

} // namespace velmora
