/*
 * Arranges an open folder's apps in rows of a set number of columns. setApps() stores the list and
 * column count and asks for a repaint; cells() and contentHeight() work out their geometry from
 * these and the current icon size on each call, so they must use the same cell size and gaps.
 */
#include "launcher/grid/FolderGrid.h"

#include "launcher/LauncherState.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TileGrid.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr double kShadowRadius = 40;
constexpr double kShadowOffset = 20;
constexpr int kStyleSymbol = 14;

} // namespace

FolderGrid::FolderGrid(AppModel& model, LauncherState& state, QWidget* parent)
    : TileGrid(model, state, parent) {}

void FolderGrid::setApps(const QStringList& apps, int columns) {
    apps_ = apps;
    // Both geometry methods divide by the column count, so zero must not get in.
    columns_ = std::max(columns, 1);
    update();
}

QList<TileGrid::Cell> FolderGrid::cells() const {
    QList<Cell> out;
    const double s = iconSize();
    const double cellWidth = GridMetrics::cellWidth(s);
    const double cellHeight = GridMetrics::cellHeight(s, labels());
    const double rowWidth = columns_ * cellWidth + (columns_ - 1) * kColumnGap;
    // A row wider than the widget starts at the padding, not at a negative x.
    const double left = std::max((width() - rowWidth) / 2, kPadding);
    out.reserve(apps_.size());
    for (int i = 0; i < int(apps_.size()); ++i) {
        // With 3 columns, index 7 falls in column 1 of row 2.
        const int column = i % columns_;
        const int row = i / columns_;
        const QRectF rect(left + column * (cellWidth + kColumnGap),
                          kPadding + row * (cellHeight + kRowGap), cellWidth, cellHeight);
        out.append(Cell{Tile::app(apps_.at(i)), i, rect, true});
    }
    return out;
}

double FolderGrid::contentHeight() const {
    if (apps_.isEmpty())
        return 2 * kPadding;
    // Rounds up: 7 apps in 3 columns give 9 / 3 = 3 rows.
    const int rows = int((apps_.size() + columns_ - 1) / columns_);
    // Scrolled to the end, the grid shows a long name's second line whole.
    return rows * GridMetrics::cellHeight(iconSize(), labels()) + (rows - 1) * kRowGap + kPadding +
           GridMetrics::roomUnderLastRow(labels(), kPadding);
}

} // namespace velmora
