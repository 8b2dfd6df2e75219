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

/// The frosted backdrop behind a panel. On X11 the screen under the panel
/// is grabbed once before the panel shows, blurred once and painted with
/// the material's tint; where nothing can be grabbed (offscreen, Wayland,
/// a failed grab) the panel gets the dim look instead. The grab goes
/// through the display's shared memory (`ScreenPixels`) a band at a time,
/// each band shrunk at once, and through the grabber where that cannot be.
///
/// The finished picture is made once per grab and serves every repaint
/// until the next one. Its memory, and that of the shrunk grab and its
/// blurred copy, is kept from grab to grab: the picture is made on threads
/// beside the main one, and a showing whose threads had to have fresh
/// memory made first showed its first frame later. Only the finished
/// picture's pages go back to the system while the dim look is shown
/// (`release()`); the smaller ones keep theirs.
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

    /// Paints over the finished picture (whose rectangle is `picture`), on
    /// the threads that make it: layers that would otherwise be painted
    /// over it at every frame. Called once per band of rows, with the
    /// painter clipped to the band; touches nothing but the painter.
    using Finish = std::function<void(QPainter& painter, const QRectF& picture)>;

    /// Grabs the desktop under `area` (call before showing) and blurs it on
    /// a thread of its own, while the window goes on screen, then `finish`
    /// paints over it; `picture()` waits for it. A grab of the opaque
    /// screen gives an opaque picture (RGB32), which draws as a plain copy.
    /// False when nothing could be grabbed: the dim look is used.
    bool capture(const QRect& area, Finish finish = {});
    /// Makes the picture again from the same grab with another `finish`.
    void refinish(Finish finish);
    /// Shows the dim look until the next `capture()`; the memory stays for
    /// the next picture, its pages handed back to the system meanwhile.
    void release();
    /// True while the dim look is shown in place of a blurred picture.
    bool dimmed() const { return !shown_; }
    /// The whole blurred picture; null when dimmed. Waits for a picture
    /// still being made.
    const QImage& picture() const;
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
    /// Bands of the picture enlarged and finished at once, on threads of
    /// their own.
    static constexpr int kThreads = 4;
    /// The most lines of the picture `paint` copies at once: the raster
    /// engine shares out copies of more than about 96 lines to its thread
    /// pool.
    static constexpr int kPaintLines = 64;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint() const;
    /// Makes the finished picture of `size` from `blurred` in `into` (whose
    /// memory is used where it fits), in bands on `kThreads` threads.
    static QImage finished(const QImage& blurred, const Finish& finish, QSize size, bool opaque,
                           QImage into);
    /// Rows [`from`, `to`) of the finished picture of `size`, enlarged from
    /// `blurred` and finished, written from `bits` on.
    static void finishBand(const QImage& blurred, const Finish& finish, QSize size, uchar* bits,
                           qsizetype bytesPerLine, int from, int to);
    /// The desktop under `area` shrunk `kShrink` times (in the kept memory
    /// where it is read through shared memory); `size` gets the size of the
    /// grab. Null when nothing could be grabbed.
    QImage shrunkShot(const QRect& area, QSize* size, bool* opaque);
    /// Blurs and finishes the grab on a worker, into the kept memory.
    void start(Finish finish);
    /// Takes the worker's pictures, once it is done.
    void collect() const;

    Material material_;
    Grabber grabber_;

    /// The last grab, shrunk, and its full size.
    QImage shrunk_;
    QSize grabSize_;
    bool opaque_ = false;
    Finish finish_;
    /// True from a grab that could be blurred until `release()`.
    mutable bool shown_ = false;
    /// The blurred grab and the whole finished picture; while the worker
    /// makes them, it holds their memory.
    mutable QImage small_;
    mutable QImage picture_;
    /// What the worker makes: the blurred grab and the finished picture.
    struct Made {
        QImage blurred;
        QImage picture;
    };
    mutable std::future<Made> pending_;
};

} // namespace velmora
