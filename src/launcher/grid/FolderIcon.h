#pragma once

#include "core/grid/Board.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace velmora::FolderIcon {

/// The plate's side: 0.84 of the icon size.
inline double plateSide(double size) {
    return 0.84 * size;
}
/// The plate's corner radius: 0.24 of its side.
inline double cornerRadius(double size) {
    return 0.24 * plateSide(size);
}
/// The side of one miniature app icon: 0.23 of the plate.
inline double miniSide(double size) {
    return 0.23 * plateSide(size);
}

/// The colour of a folder's colour text, or none when it does not parse.
std::optional<QColor> color(const QString& hex);
/// The plate's fill: the folder's colour at 0.55 (white when it does not
/// parse), or white at 0.22 without a colour.
QColor plateFill(const Folder& folder);

/// The rectangles of the miniature icons of `count` apps (at most nine),
/// rows top to bottom, in a plate of icon size `size` centred on `centre`.
QList<QRectF> miniRects(int count, double size, const QPointF& centre);

/// What the plate shows.
enum class Content { cover, emoji, miniatures, plate };

/// Paints the folder icon centred in `square` (S x S). `cover` is the
/// folder's cover picture when one is loaded; `icon` gives an app's icon.
Content paint(QPainter& painter, const Folder& folder, const QRectF& square, double size,
              const QPixmap& cover, const std::function<QPixmap(const QString&)>& icon);

} // namespace velmora::FolderIcon
