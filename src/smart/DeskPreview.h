#pragma once

#include "core/history/DeskSnapshot.h"
#include "platform/Screens.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <utility>

namespace velmora {

/// A miniature of the displays connected now with one snapshot's window
/// frames drawn to scale over them, each with its app's icon. 220 to 300
/// points high, as wide as it is given.
class DeskPreview : public QWidget {
    Q_OBJECT
public:
    /// Where everything lands in a preview of a given size.
    struct Layout {
        /// The screens' mapped rectangles, in the system's order.
        QList<QRectF> screens;
        /// The windows' bundle IDs and mapped rectangles, in snapshot order.
        QList<std::pair<QString, QRectF>> windows;
        double scale = 1;
    };

    explicit DeskPreview(QWidget* parent = nullptr);

    void setSnapshot(const DeskSnapshot& snapshot);
    const DeskSnapshot& snapshot() const { return snapshot_; }

    /// The screens' frames turned into window coordinates: top-left origin
    /// at the first screen's top-left corner, y down.
    static QList<QRectF> screenRects(const QList<Screens::Screen>& screens);
    /// Maps screens (window coordinates) and the snapshot's windows into a
    /// preview of `size`: scaled to 96 % of the side that constrains and
    /// centred. Scale 1 when there is nothing, or when the bounds have no
    /// width or no height (a damaged file's frames).
    static Layout layout(const DeskSnapshot& snapshot, const QList<QRectF>& screens,
                         const QSizeF& size);
    /// The side of a window's icon: half its mapped width, at most 28.
    static double iconSide(const QRectF& mapped);

    QSize sizeHint() const override { return {520, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeskSnapshot snapshot_;
};

} // namespace velmora
