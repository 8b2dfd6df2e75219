#pragma once

#include "core/grid/Board.h"
#include "launcher/grid/OpenMotion.h"
#include "launcher/grid/TileDrag.h"
#include "launcher/grid/TileMotion.h"
#include "launcher/grid/TilePainter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <QTransform>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace velmora {

class AppCatalog;
class AppModel;
class Grid;
class LauncherState;
class Navigation;
class WorkspaceLibrary;

/// A widget that paints grid cells (tiles, folder icons, badges, hints)
/// from cached pixmaps and gives them their behaviour: hover, click and
/// Ctrl-click, dragging, drops of tiles and files, the context menu, the
/// open motion. Its subclasses say where the cells are.
class TileGrid : public QWidget {
    Q_OBJECT
public:
    TileGrid(AppModel& model, LauncherState& state, QWidget* parent = nullptr);
    ~TileGrid() override;

    /// Every tile grid there is, in the order made: a view finds its own
    /// among these few (`QWidget::isAncestorOf`) at each frame of a motion,
    /// rather than by walking all of its descendants.
    static const QList<TileGrid*>& all();

    /// One cell as laid out now.
    struct Cell {
        Tile tile;
        int index = 0;       ///< numbering of the keyboard and the open motion
        QRectF rect;         ///< the cell, S + 44 wide, in widget coordinates
        bool current = true; ///< carries hints and the highlight
    };
    /// The cells laid out now (only those that may be in view).
    virtual QList<Cell> cells() const = 0;
    /// Where the cells that show any of the apps are drawn now: their own
    /// tiles and the folders that hold them.
    virtual QList<QRectF> appRects(const QSet<QString>& bundleIDs) const;
    /// Where the tiles laid out now paint, as of the motion's last frame:
    /// a rectangle for each, in its pose, with its shadow, label and what
    /// reaches out of it (badges, the pressed and hovered scales), cut to
    /// the grid. They overlap where the tiles do.
    QList<QRect> paintedRects() const;
    /// True while the tiles move as the launcher opens or closes.
    bool openMotionRunning() const { return moving_; }
    /// Moves the tiles' motion on to now: a moving column that repaints the
    /// grid at each of its steps calls it first.
    void advanceMotion();
    /// Paints the cells under `dirty` (in the grid's coordinates) with
    /// `painter`, whose transform and opacity they take on: what the
    /// paint event does, and what a moving column does to paint the grid
    /// straight into its frame.
    void paintCells(QPainter& painter, const QRegion& dirty);
    /// The cell under `point`, or none.
    std::optional<Cell> cellAt(const QPointF& point) const;
    /// The cell of the tile with that id, or none.
    std::optional<Cell> cellFor(const QString& tileId) const;

    /// What assistive technologies say of a cell.
    struct Spoken {
        QString title;       ///< "Open <name>" or "Folder <title>, <n> apps"
        QString description; ///< "<badge> notifications" while a badge is shown
        bool selected = false;
        bool highlighted = false;
    };
    Spoken spoken(const Cell& cell) const;
    /// The accessibility press: activates the tile at once, whatever is
    /// selected.
    void press(const Tile& tile);

    /// The folder whose panel shows these cells; none at the top level.
    const std::optional<QUuid>& inFolder() const { return inFolder_; }
    void setInFolder(const std::optional<QUuid>& folder) { inFolder_ = folder; }

    /// The drop zone drawn on the tile with that id now.
    std::optional<DropZone> dropZone(const QString& tileId) const;
    /// The tile the pointer is over.
    const QString& hovered() const { return hover_; }
    /// The hover and drop looks as they move.
    const TileMotion& motion() const { return motion_; }
    /// Jumps the hover and drop looks to their ends (tests, screenshots).
    void finishMotion();

    /// A click on the cell: Ctrl-click picks an app for the selection, a
    /// click while a selection exists clears it, any other click activates.
    void tap(const Tile& tile, bool control);
    /// The history reason and board edit of a tile drop at `point` onto
    /// `cell`, or onto the background when none; saved when it changes the
    /// board.
    void dropTile(const TileDrag::Payload& payload, const QPointF& point,
                  const std::optional<Cell>& cell, std::optional<DropZone> zone);
    /// The top-level board position a drop on the background at `point`
    /// stands for (in front of the tile there); none: the end.
    virtual std::optional<int> slotAt(const QPointF& point) const;

    /// Room above the first row for what reaches out of a cell (the drop
    /// ring, the pressed scale, badges).
    static constexpr double kTop = 8;
    /// How far a cell's painting reaches past its rectangle: the open
    /// motion's pull (36 points) and the pressed and drop looks.
    static constexpr double kReach = 40;

    /// The icon size and labels the cells are drawn with.
    double iconSize() const;
    bool labels() const;
    /// How the tiles move as the launcher opens and closes: the motion
    /// setting, unless the desktop asks to reduce motion (then they fade).
    OpenMotion::Mode openMode() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    /// A tile drag moved to `point` (page edges turn pages); false when the
    /// drop would be refused there.
    virtual bool tileDragAt(const QPointF& point);
    virtual void tileDragLeft() {}
    /// Repaints the cell of the tile.
    void updateTile(const QString& tileId);

    AppCatalog& catalog_;
    Grid& grid_;
    /// The installed model's, which is the one the grid was made with.
    WorkspaceLibrary& workspaces_;
    Navigation& navigation_;
    LauncherState& state_;

private:
    void presentedChanged();
    void startDrag(const Cell& cell);
    void setZone(const QString& tileId, std::optional<DropZone> zone);
    void setHover(const QString& tileId);
    void repaintArrivedIcons();

    std::optional<QUuid> inFolder_;
    TileMotion motion_;
    QString hover_;
    QString zoneTile_;
    std::optional<DropZone> zone_;
    QString pressed_;
    QPointF pressPoint_;
    bool pressControl_ = false;
    // The open motion: when `presented` last changed and which way.
    QElapsedTimer motionClock_;
    bool opening_ = true;
    bool moving_ = false;
    QTimer motionTimer_;
    /// The time of the motion's frame, in seconds after its start: the
    /// tiles are painted as they are then, and a frame's repaint is where
    /// they were and where they are.
    double lastMotionFrame_ = 0;
    /// Adds to `rects` where the tiles of `laidOut` not at rest `from`
    /// seconds after the motion started are then and, when given, `to`
    /// seconds after it: a tile's two places side by side, which overlap
    /// and are joined first.
    void addMoving(QList<QRect>& rects, const QList<Cell>& laidOut, double from,
                   std::optional<double> to) const;
    /// Adds to `rects` where the tiles of `laidOut` paint at rest, as their
    /// looks paint (`inkOf`): the motion's last frame.
    void addResting(QList<QRect>& rects, const QList<Cell>& laidOut) const;
    /// The pose of a cell's tile `seconds` after the motion started.
    OpenMotion::Values poseAt(const Cell& cell, double seconds) const;
    /// How a tile in `cell` is moved for its pose `v`.
    static QTransform poseTransform(const QRectF& cell, const OpenMotion::Values& v);
    /// What a tile in `cell` covers in its pose `v`.
    static QRectF tileBounds(const QRectF& cell, const OpenMotion::Values& v);
    /// The pixels a tile in `cell` paints in its pose `v` (empty when
    /// transparent).
    static QRect paintedBounds(const QRectF& cell, const OpenMotion::Values& v);
    /// What a cell's tile shows now.
    TileLook lookOf(const Cell& cell) const;
    /// The part of a cell its tile paints in its look now, together with
    /// all it has painted since the motion began: a frame's repaint of
    /// where a tile was then covers what it left there, whatever changed
    /// its look since (an icon that arrived, the hover's growth). The look
    /// is gathered again only when `lookStamp_` or the cell (its tile, its
    /// place in the numbering) changed since it was last.
    QRectF inkOf(const Cell& cell) const;
    /// The pixels a tile in `cell` paints in its pose `v`: with `ink`, where
    /// its look paints (`inkOf`); without, where anything the cell holds
    /// may paint (`paintedBounds`).
    QRect boundsOf(const Cell& cell, const OpenMotion::Values& v, bool ink) const;
    /// Says that the tiles' pictures or looks may have changed: their
    /// `inkOf` is measured again. Everything a look holds beyond its cell
    /// (`lookOf`: the settings, names, badges, running apps, selection,
    /// highlight, hints, hover and drop poses) calls it when it changes.
    void lookChanged();
    /// Each tile's `inkOf` during the motion, relative to its cell, with
    /// the look it was last measured in, the cell's place in the numbering
    /// then, and `lookStamp_` when the look was last gathered (0: never).
    struct Ink {
        QRectF part;
        quint64 stamp = 0;
        TileLook look;
        int index = 0;
        bool current = true;
    };
    /// The inks of app tiles by bundle ID and of folders by id: found
    /// without making each tile's id for every tile at every frame.
    mutable QHash<QString, Ink> appInks_;
    mutable QHash<QUuid, Ink> folderInks_;
    /// Counts `lookChanged` calls, from 1.
    quint64 lookStamp_ = 1;
    /// True while an ancestor scales or fades the tiles with it, repainting
    /// them at every step of its own.
    bool insideMovingColumn() const;
    /// Apps whose pictures arrived since the last frame: their cells are
    /// repainted together, once a frame.
    QSet<QString> arrived_;
    QTimer arrivedTimer_;
};

} // namespace velmora
