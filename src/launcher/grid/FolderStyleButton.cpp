/*
 * Paints a borderless button by hand, a symbol followed by its text; the constructor sets text and
 * font before fixing the size, because sizeHint() measures both.
 */
#include "launcher/grid/FolderStyleButton.h"

#include "core/base/Localized.h"
#include "ui/RowPainter.h"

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
    // The symbol size and the 5 are the values paintEvent() passes to leadingSymbol(); change them
    // together, since the text is drawn without eliding.
    return {kStyleSymbol + 5 + metrics.horizontalAdvance(text()) + 2,
            std::max(metrics.height(), kStyleSymbol) + 4};
}

void FolderStyleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(isDown() ? 0.6 : 1.0);
    RowPainter button(p, QRectF(rect()));
    button.leadingSymbol(QStringLiteral("paintpalette"), Qt::white, kStyleSymbol, kStyleSymbol, 5);
    button.text(text(), font(), Qt::white, Qt::AlignLeft, Qt::ElideNone);
}

} // namespace velmora
