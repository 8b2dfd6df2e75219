#pragma once

#include "core/grid/Board.h"

#include <QString>
#include <QStringList>

namespace velmora::test {

/// "A, F(B C), D" for a board's tiles: apps by bundle ID, folders by title
/// with their apps, so expectations read like the grid.
inline QString describe(const Board& board) {
    QStringList parts;
    for (const Tile& tile : board.tiles) {
        if (const QString* a = tile.asApp())
            parts.append(*a);
        else
            parts.append(tile.asFolder()->title + QLatin1Char('(') +
                         tile.asFolder()->apps.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return parts.join(QStringLiteral(", "));
}

/// A folder with a fresh id.
inline Folder folder(const QString& title, const QStringList& apps) {
    Folder f;
    f.id = QUuid::createUuid();
    f.title = title;
    f.apps = apps;
    return f;
}

} // namespace velmora::test
