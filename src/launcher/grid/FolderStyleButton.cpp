#include "launcher/grid/FolderStyleButton.h"

#include "core/base/Localized.h"
#include "ui/Symbols.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kShadowRadius = 40;
constexpr double kShadowOffset = 20;
constexpr int kStyleSymbol = 14;

} // namespace

FolderStyleButton::FolderStyleButton(QWidget* parent) : QAbstractButton(parent) {
    setText(localized("Folder style"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(sizeHint());
}

QSize FolderStyleButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {kStyleSymbol + 5 + metrics.horizontalAdvance(text()) + 2,
            std::max(metrics.height(), kStyleSymbol) + 4};
}

void FolderStyleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isDown() ? 0.6 : 1.0);
    const QRectF symbol(0, (height() - kStyleSymbol) / 2.0, kStyleSymbol, kStyleSymbol);
    Symbols::paint(p, symbol, QStringLiteral("paintpalette"), Qt::white, kStyleSymbol);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRectF(kStyleSymbol + 5, 0, width() - kStyleSymbol - 5, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace velmora
