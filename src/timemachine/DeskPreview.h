#pragma once

#include "core/history/DeskSnapshot.h"
#include "platform/Screens.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include <utility>

namespace velmora {

/// A miniature of the displays connected now with one snapshot's window
/// frames drawn over them, each with its app's icon, inside the display it
/// lay on. 220 to 300 points high, as wide as it is given.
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
    ~DeskPreview() override;

    void setSnapshot(const DeskSnapshot& snapshot);
    const DeskSnapshot& snapshot() const { return snapshot_; }

    /// The screens' frames turned into window coordinates: top-left origin
    /// at the first screen's top-left corner, y down.
    static QList<QRectF> screenRects(const QList<Screens::Screen>& screens);
    /// The screen (an index into `screens`) each of the snapshot's windows
    /// lay on, -1 for none: among the screens of the name it was recorded
    /// with (all screens when none has that name), the one it overlaps most;
    /// a screen of its name even without overlap (the display moved or
    /// changed its size since); none when it overlaps no screen and none has
    /// its name (a display no longer connected).
    static QList<int> screensOf(const DeskSnapshot& snapshot, const QList<QRectF>& screens,
                                const QStringList& names);
    /// Maps screens (window coordinates) and the snapshot's windows into a
    /// preview of `size`. The screens, with the windows that lay on no
    /// screen, are scaled to 96 % of the side that constrains and centred.
    /// The windows of a screen are drawn inside it: the area of the screen
    /// and its windows maps onto the screen, so that windows of a display
    /// that was larger then, or that reached past its edge, shrink with it.
    /// Scale 1 when there is nothing, or when the bounds have no width or no
    /// height (a damaged file's frames).
    static Layout layout(const DeskSnapshot& snapshot, const QList<QRectF>& screens,
                         const QSizeF& size, const QStringList& names = {});
    /// The side of a window's icon: half its mapped width, at most 28.
    static double iconSide(const QRectF& mapped);

    QSize sizeHint() const override { return {520, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Reads the displays connected now.
    void readScreens();

    DeskSnapshot snapshot_;
    /// The displays in window coordinates, read when the preview is made
    /// and again whenever one is connected or disconnected (reading them
    /// asks the system, too slow for every paint).
    QList<QRectF> screens_;
    /// Their names, in the same order.
    QStringList names_;
    std::shared_ptr<Screens> service_;
    int observer_ = 0;
};

} // namespace velmora
