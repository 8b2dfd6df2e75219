#pragma once

#include "app/Prefs.h"
#include "core/grid/Board.h"

#include <QRectF>

#include <vector>

namespace velmora::GridMetrics {

/// Space between grid columns, in points.
inline constexpr double kColumnGap = 18;
/// Inset on the left and on the right of every grid.
inline constexpr double kInset = 40;
/// Space between the icon and its label.
inline constexpr double kLabelSpacing = 10;
/// Height of the label line under the icon (with its spacing: 25).
inline constexpr double kLabelHeight = 15;
/// Room under a cell for a long name's second line: a line of the
/// 12-pixel name font and its shadow.
inline constexpr double kSecondLabelLine = 17;
/// The space a grid keeps under its last row: its `padding`, and with
/// labels at least the room for a long name's second line.
inline double roomUnderLastRow(bool labels, double padding) {
    return labels && kSecondLabelLine > padding ? kSecondLabelLine : padding;
}

/// True when the settings ask for the compact window's grid sizes.
bool compactMode(const Prefs& prefs);
/// The icon size S of the mode, held inside the range the Look settings
/// allow, so that a hand-edited settings file cannot make it zero or huge.
double iconSize(const Prefs& prefs);
/// The preferred rows and columns of the mode.
int preferredRows(const Prefs& prefs);
int preferredColumns(const Prefs& prefs);

/// A grid column's width: S + 44.
inline double cellWidth(double s) {
    return s + 44;
}
/// The height of one cell: the icon and, with labels, its label line.
inline double cellHeight(double s, bool labels) {
    return s + (labels ? kLabelSpacing + kLabelHeight : 0);
}
/// Space between rows: 26 with labels, 18 without.
inline double rowGap(bool labels) {
    return labels ? 26 : 18;
}
/// Width of a grid of `columns` columns, insets included.
double gridWidth(int columns, double s);

/// The column count for a launcher `width` points wide: as many columns of
/// S + 52 as fit beside the insets, at least 3, at most `preferred`.
int columnsFor(double width, double s, int preferred);

/// The tiles of page `page` when a page holds `per` tiles (at least 1).
std::vector<Tile> pageSlice(const std::vector<Tile>& tiles, int page, int per);

/// The rectangle of cell `index` in a grid `width` wide, whose first row
/// starts at `top`: columns centred across the width.
QRectF cellRect(int index, int columns, double s, bool labels, double width, double top = 0);
/// The index of the cell under `point`, or -1 between cells.
int cellAt(const QPointF& point, int count, int columns, double s, bool labels, double width,
           double top = 0);
/// The slot a drop at `point` stands for in a grid `width` wide whose first
/// row starts at `top`: the cell under the point, or after a gap the cell
/// that follows it (the column after the last one is the next row's
/// first). Never negative; it may lie past the cells there are.
int slotAt(const QPointF& point, int columns, double s, bool labels, double width, double top = 0);
/// Height of a grid of `count` cells.
double gridHeight(int count, int columns, double s, bool labels);

/// The launcher column's own measures: spacing between its rows, the search
/// bar's top padding and the space under the last row.
double columnSpacing(bool compact);
double topPadding(bool compact, double height);
double bottomSpace(bool compact, double height);

} // namespace velmora::GridMetrics
