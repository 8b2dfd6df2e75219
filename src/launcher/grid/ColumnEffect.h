#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <functional>

namespace velmora {

class TileGrid;

/// Scales (about its centre), fades and blurs a widget as one picture; at
/// rest and sharp the widget draws itself directly. The launcher column and
/// the open-folder panel move with it.
///
/// A step of the motion repaints only where the widget paints something,
/// before and after the step (`setContent` says where that is), and makes
/// again only the part of the picture that the repaint shows: the rest of
/// the window keeps its pixels.
class ColumnEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    /// The effect of `widget` (its parent), which the caller sets on it.
    explicit ColumnEffect(QWidget* widget);
    void setLook(double scale, double opacity, double blur = 0);
    double scale() const { return scale_; }
    double opacity() const { return opacity_; }
    double blur() const { return blur_; }
    /// True while the widget scales or fades: each step of that repaints all
    /// it shows, so what moves inside it needs no repaint of its own meanwhile.
    bool moving() const { return scale_ != 1 || opacity_ != 1; }

    /// Where the widget paints anything, in its own coordinates, as
    /// rectangles whose union that is (they may overlap); the whole widget
    /// until one is given.
    using Parts = std::function<QList<QRect>()>;
    void setContent(Parts content);
    /// A region of the widget, in its own coordinates.
    using Content = std::function<QRegion()>;
    /// Where the widget's content changes without asking for a repaint, in
    /// its own coordinates (tiles in their open motion, which leave their
    /// frames to the moving widget): made again at every frame. Until one
    /// is given, all of the picture is. Not asked while a frame draws the
    /// grid straight (`setDirect`): the picture then holds nothing of it.
    void setChanging(Content changing);
    /// The grid of tiles among the widget's descendants that a frame draws
    /// straight into the window, with the look's scale and opacity, rather
    /// than through the picture; none when null. Each tile is one picture,
    /// and none overlaps another, so they look as the picture would show
    /// them, for a fraction of the work.
    using Direct = std::function<TileGrid*()>;
    /// `beside` says where the widget paints apart from that grid, in its
    /// own coordinates: a frame that draws the grid straight asks only it
    /// for the picture's part, rather than the whole content (the grid's
    /// tiles are most of it, and all of it changes at every frame). Without
    /// it the picture's part is the content outside the grid.
    void setDirect(Direct direct, Parts beside = {});
    /// Moves on what moves inside the widget with each step of the look
    /// (the tiles' own motion), before the step measures where it paints.
    void setStep(std::function<void()> step);
    /// Hands the memory of the kept picture back to the system while
    /// nothing shows the widget; the picture is made again where the next
    /// frames need it, in the same place.
    void giveBack();
    /// The part of the widget a frame of the look now covers, in the
    /// widget's coordinates (empty while fully transparent).
    QRegion covered() const;

protected:
    void draw(QPainter* painter) override;

private:
    /// The look's transform, from the widget's coordinates to where they
    /// are drawn.
    QTransform transform() const;
    /// Where the widget paints, with room for the filtering of the scaled
    /// picture, as rectangles whose union that is.
    QList<QRect> content() const;
    /// Each of `rects` with that room, cut to the widget (the empty ones left
    /// out).
    QList<QRect> withReach(const QList<QRect>& rects) const;
    /// Repaints where the look drew before and where it draws now.
    void repaint(const QRegion& before);
    /// The part of the widget under `device` (the painter's clip, in device
    /// pixels) that `painter` draws from, in the widget's coordinates.
    QRegion sourceFor(const QPainter& painter) const;
    /// Makes again the part of the kept picture that `source` needs within
    /// `pictured` (where the picture is drawn from) and that may have
    /// changed since it was made; the rest of the picture is clear.
    /// `gridStraight` says the frame draws the grid straight (`setDirect`),
    /// outside the picture.
    void render(const QRegion& pictured, const QRegion& source, qreal dpr, bool gridStraight);
    /// Makes `part` of the kept picture (in its own coordinates) clear.
    void clearPicture(const QRegion& part);
    /// Forgets what the kept picture holds: all of it is made again.
    void invalidate() { valid_ = QRegion(); }
    /// True when the look draws the kept picture (rather than nothing, or
    /// the widget itself).
    bool picturing() const;

    QPointer<QWidget> widget_;
    Parts content_;
    Content changing_;
    Direct direct_;
    Parts beside_;
    std::function<void()> step_;
    /// Where the last step of the look drew, which the next one repaints.
    QRegion covered_;
    /// The widget's content drawn unscaled, of the widget's size (the part
    /// drawn from it changes with the poses of the tiles at the grid's
    /// edges, from frame to frame): kept from frame to frame and from show
    /// to show, and made again only where a frame needs it.
    QPixmap picture_;
    /// The part of `picture_` that is not clear.
    QRegion drawn_;
    /// The part of the widget whose content `picture_` holds as it is now.
    QRegion valid_;
    /// What the steps of the look asked to repaint since the last frame, in
    /// the parent's coordinates: a frame that repaints more shows that the
    /// widget changed there.
    QRegion asked_;
    double scale_ = 1;
    double opacity_ = 1;
    double blur_ = 0;
};

} // namespace velmora
