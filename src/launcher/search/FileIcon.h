#pragma once

#include <QPixmap>
#include <QString>

namespace velmora::FileIcon {

/// The desktop theme's icon for the kind of file at `path`, judged by its
/// name only (nothing is read), at `points` square for `devicePixelRatio`;
/// the "doc" symbol when the theme has none.
QPixmap forPath(const QString& path, int points, qreal devicePixelRatio);

} // namespace velmora::FileIcon
