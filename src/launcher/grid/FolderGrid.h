#pragma once

#include "launcher/grid/TileGrid.h"

#include <QStringList>
#include <QWidget>

namespace velmora {

class AppModel;
class LauncherState;

/// The tiles of an open folder: fixed columns of S + 44 with 16 between
/// them and 22 between rows, centred, 8 of padding on every side. Cells are
/// numbered from 0 in the panel, so hints and the keyboard highlight count
/// positions in the folder.
class FolderGrid : public TileGrid {
    Q_OBJECT
public:
    FolderGrid(AppModel& model, LauncherState& state, QWidget* parent = nullptr);

    void setApps(const QStringList& apps, int columns);
    const QStringList& apps() const { return apps_; }
    int columns() const { return columns_; }
    QList<Cell> cells() const override;
    /// The height all rows need, padding included.
    double contentHeight() const;

    static constexpr double kColumnGap = 16;
    static constexpr double kRowGap = 22;
    static constexpr double kPadding = 8;

private:
    QStringList apps_;
    int columns_ = 3;
};

} // namespace velmora
