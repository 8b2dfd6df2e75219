#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <future>

class QPainter;

namespace velmora {

struct PaintTarget;

/// The frosted backdrop behind a panel. On X11 the screen under the panel
/// is grabbed once before the panel shows, blurred once and painted with
/// the material's tint; where nothing can be grabbed (offscreen, Wayland,
/// a failed grab) the panel gets the dim look instead. The grab goes
/// through the display's shared memory (`ScreenPixels`) a band at a time,
/// each band shrunk at once, and through the grabber where that cannot be.
///
/// The grab is blurred small, on a thread beside the main one, and the
/// layers of the look are painted over it there; that small picture serves
/// every repaint until the next grab. A repaint of an opaque picture
/// enlarges each of its rectangles straight into the window's pixels; a
/// whole enlarged picture is made only for painters that cannot take that
/// (`picture()`). The memory of the shrunk grab, of its blurred copy and of
/// a whole picture is kept from grab to grab; only the whole picture's
/// pages go back to the system while the dim look is shown (`release()`).
class VisualEffect : public QWidget {
    Q_OBJECT
public:
    /// The materials the panels use, from lightest to darkest tint.
    enum class Material { popover, menu, hudWindow, fullScreenUI };

    /// Takes a picture of `area` of the desktop (global coordinates); a null
    /// image when it cannot.
    using Grabber = std::function<QImage(const QRect& area)>;

    explicit VisualEffect(Material material, QWidget* parent = nullptr);

    Material material() const { return material_; }

    /// Paints over the blurred picture (whose rectangle is `picture`), on
    /// the thread that blurs it: layers that would otherwise be painted
    /// over it at every frame. The painter paints into the small blurred
    /// picture, scaled so that `picture` covers all of it; the layers are
    /// enlarged with it (even layers, and gradients, come out as painted
    /// over the enlarged picture, to a level of rounding). Touches nothing
    /// but the painter.
    using Finish = std::function<void(QPainter& painter, const QRectF& picture)>;

    /// Grabs the desktop under `area` (call before showing) and blurs it on
    /// a thread of its own, while the window goes on screen, then `finish`
    /// paints over it; `paint()` and `picture()` wait for it. A grab of the
    /// opaque screen gives an opaque picture (RGB32), which is enlarged
    /// straight into the window. False when nothing could be grabbed: the
    /// dim look is used.
    bool capture(const QRect& area, Finish finish = {});
    /// Makes the picture again from the same grab with another `finish`.
    void refinish(Finish finish);
    /// Shows the dim look until the next `capture()`; the memory stays for
    /// the next picture, its pages handed back to the system meanwhile.
    void release();
    /// True while the dim look is shown in place of a blurred picture.
    bool dimmed() const { return !shown_; }
    /// The whole blurred picture, enlarged when first asked for after a
    /// grab; null when dimmed. Waits for a picture still being made.
    const QImage& picture() const;
    /// True when the blurred picture is opaque (a grab of the opaque
    /// screen): it covers all under it. False when dimmed. Waits for a
    /// picture still being made.
    bool opaque() const;
    /// Paints the part of the blurred picture under `dirty` into `target`
    /// (where the panel is); false when dimmed.
    bool paint(QPainter& painter, const QRect& target, const QRegion& dirty) const;

    /// Replaces the screen grab (tests).
    void setGrabber(Grabber grabber) { grabber_ = std::move(grabber); }
    /// The grabber of this desktop: the X11 screen, none elsewhere.
    static QImage grabScreen(const QRect& area);

    /// Blur radius, in pixels, of the picture.
    static constexpr double kBlurRadius = 40;
    /// The picture is blurred this many times smaller each way.
    static constexpr int kShrink = 4;
    /// Rows of the screen read at a time through shared memory.
    static constexpr int kBandRows = 64;
    /// Bands of a whole picture enlarged at once, on threads of their own.
    static constexpr int kThreads = 4;
    /// The fewest pixels of a repaint `paint` enlarges on `kThreads` threads
    /// (a showing's first frame covers the screen): on one, that frame
    /// would wait a couple of milliseconds longer. The motion's frames
    /// repaint less and stay on the painting thread.
    static constexpr qint64 kSharedArea = qint64(1) << 20;
    /// The most lines of the picture `paint` copies at once: the raster
    /// engine shares out copies of more than about 96 lines to its thread
    /// pool.
    static constexpr int kPaintLines = 64;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint() const;
    /// Paints `finish` over `small`, the blurred grab of a picture of
    /// `size`.
    static void paintOver(QImage& small, const Finish& finish, QSize size);
    /// The whole picture of `size` enlarged from `small` in `into` (whose
    /// memory is used where it fits), in bands on `kThreads` threads.
    static QImage enlargedPicture(const QImage& small, QSize size, bool opaque, QImage into);
    /// Enlarges the blurred picture into `out` over `parts` (device pixels;
    /// `origin` is where the picture's top left corner falls), on
    /// `kThreads` threads where they are `kSharedArea` or more.
    void enlargeParts(const PaintTarget& out, const QRegion& parts, QPoint origin) const;
    /// The desktop under `area` shrunk `kShrink` times (in the kept memory
    /// where it is read through shared memory); `size` gets the size of the
    /// grab. Null when nothing could be grabbed.
    QImage shrunkShot(const QRect& area, QSize* size, bool* opaque);
    /// Blurs the grab and paints `finish` over it on a worker, into the
    /// kept memory.
    void start(Finish finish);
    /// Takes the worker's picture, once it is done.
    void collect() const;

    Material material_;
    Grabber grabber_;

    /// The last grab, shrunk, and its full size.
    QImage shrunk_;
    QSize grabSize_;
    bool opaque_ = false;
    /// True from a grab that could be blurred until `release()`.
    mutable bool shown_ = false;
    /// The blurred grab with the layers over it, which the worker makes in
    /// its memory (holding it meanwhile); and the whole picture enlarged
    /// from it, made when first asked for (`enlarged_`).
    mutable QImage small_;
    mutable QImage picture_;
    mutable bool enlarged_ = false;
    mutable std::future<QImage> pending_;
};

} // namespace velmora
