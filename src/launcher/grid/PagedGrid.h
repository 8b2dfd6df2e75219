#pragma once

#include "launcher/grid/TileGrid.h"

#include <QList>
#include <QPointF>
#include <QTimer>
#include <QWidget>

namespace velmora {

class AppModel;
class LauncherState;

/// The paged grid: the strip of pages shifted by the current page and the
/// live drag offset, painting only the pages in view, with the page-turn
/// strips at both edges.
class PagedGrid : public TileGrid {
    Q_OBJECT
public:
    PagedGrid(AppModel& model, LauncherState& state, QWidget* parent = nullptr);

    QList<Cell> cells() const override;
    QList<QRectF> appRects(const QSet<QString>& bundleIDs) const override;
    /// The slot under the pointer on the page shown: in front of the tile
    /// there, or after the page's last tile.
    std::optional<int> slotAt(const QPointF& point) const override;
    /// Where page `p` stands now, in widget coordinates.
    double pageX(int p) const;
    /// The pages drawn now: the current one, its neighbours and any other
    /// the sliding strip shows.
    QList<int> pagesInView() const;
    /// The direction of the edge strip under `point`: -1, +1, or 0.
    int edgeAt(const QPointF& point) const;
    /// The pending page turn of a tile resting on an edge strip.
    const QTimer& edgeTimer() const { return edgeTimer_; }
    /// The pixels at the grid's bottom that only the last row's names
    /// reach into (their second line); the rows are fitted to the height
    /// above them.
    void setReach(int reach);

    static constexpr double kEdgeWidth = 44;
    static constexpr int kEdgeDelayMs = 600;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool tileDragAt(const QPointF& point) override;
    void tileDragLeft() override;

private:
    void measure();
    void prefetchIcons();
    /// Fits the rows to the height above the reach.
    void refit();
    void setEdge(int direction);

    bool measured_ = false;
    int reach_ = 0;
    int edge_ = 0;
    QTimer edgeTimer_;
};

} // namespace velmora
