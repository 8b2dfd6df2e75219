#pragma once

#include "ui/LargeImage.h"

#include <QImage>
#include <QRect>
#include <QRectF>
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
    void setMaterial(Material material);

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
    /// Lets the picture go (a screen's worth of pixels) until the next
    /// `capture()`; the dim look stands in meanwhile.
    void release();
    /// The panel is at rest: its repaints are small from now on, so the
    /// whole picture (a screen's worth of pixels) is let go and each paint
    /// makes again, from the blurred grab, only the rows it repaints; a
    /// large repaint makes the whole picture again, kept until the next
    /// `rest()`. Only where the panel covers the picture pixel for pixel
    /// (`target`, in device pixels, is the grab's size).
    void rest(QSize target);
    /// True while the dim look is shown in place of a blurred picture.
    bool dimmed() const { return blurred_.isNull() && small_.isNull() && !pending_.valid(); }
    /// The whole blurred picture; null when dimmed or at rest. Waits for a
    /// picture still being made.
    const QImage& picture() const;
    /// Paints the blurred picture into `target` (where the panel is), only
    /// the part under `dirty` where it has to be made again; false when
    /// dimmed.
    bool paint(QPainter& painter, const QRect& target, const QRect& dirty) const;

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint() const;
    /// The whole finished picture of `size` from `blurred`, made in bands
    /// on `kThreads` threads, which give way to others when `gentle`.
    static QImage finished(const QImage& blurred, const Finish& finish, QSize size, bool opaque,
                           bool gentle);
    /// Rows [`from`, `to`) of the finished picture of `size`, enlarged from
    /// `blurred` and finished, written from `bits` on.
    static void finishBand(const QImage& blurred, const Finish& finish, QSize size, uchar* bits,
                           qsizetype bytesPerLine, int from, int to);
    /// The desktop under `area` shrunk `kShrink` times, on `block` where
    /// it is read through shared memory; `size` gets the size of the grab.
    /// Null when nothing could be grabbed.
    QImage shrunkShot(const QRect& area, LargeImage::Block& block, QSize* size, bool* opaque) const;

    Material material_;
    Grabber grabber_;
    /// Blurs and finishes the grab on a worker, the blurred grab made in
    /// `target` where that is given (`Blur::blurred`).
    void start(Finish finish, QImage target = {});

    /// The last grab, shrunk, and its full size.
    QImage shrunk_;
    /// Whether the grab and its blurred copy may still lie on the block of
    /// memory `capture` made for them (`rest` moves them to the heap).
    bool onBlock_ = false;
    QSize grabSize_;
    bool opaque_ = false;
    Finish finish_;
    /// The whole finished picture, until the panel rests.
    mutable QImage blurred_;
    /// The blurred grab before it was enlarged, kept while there is a picture.
    mutable QImage small_;
    /// What the worker makes: the blurred grab and the finished picture.
    struct Made {
        QImage blurred;
        QImage picture;
    };
    /// The picture being blurred and enlarged, until `picture()` takes it.
    mutable std::future<Made> pending_;
};

} // namespace velmora
