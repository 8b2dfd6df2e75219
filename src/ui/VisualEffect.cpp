#include "ui/VisualEffect.h"

#include "platform/Platform.h"
#include "platform/ScreenPixels.h"
#include "ui/Blur.h"
#include "ui/LargeImage.h"
#include "ui/PaintTarget.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include <vector>

namespace velmora {

namespace {

/// `work` on a thread of its own; where no thread can be had, when its
/// result is asked for. The work is never copied: what it holds (a picture
/// to write into) stays its own. The threads keep the process's priority:
/// the first frame of a showing waits for their picture, and on a loaded
/// machine threads that gave way to every other held it back by a tenth of
/// a second and more.
template <typename Work> auto aside(Work work) {
    const auto held = std::make_shared<Work>(std::move(work));
    try {
        return std::async(std::launch::async, [held] { return (*held)(); });
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, [held] { return (*held)(); });
    }
}

} // namespace

VisualEffect::VisualEffect(Material material, QWidget* parent)
    : QWidget(parent), material_(material), grabber_(&VisualEffect::grabScreen) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QImage VisualEffect::grabScreen(const QRect& area) {
    // Only an X server hands out what lies under a window.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect local = area.translated(-screen->geometry().topLeft());
    const QPixmap shot = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
    return shot.isNull() ? QImage() : shot.toImage();
}

QImage VisualEffect::shrunkShot(const QRect& area, QSize* size, bool* opaque) {
    // Shared memory holds device pixels: only where they are the panel's.
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const std::shared_ptr<ScreenPixels> pixels = Platform::find<ScreenPixels>();
    if (pixels && screen && screen->devicePixelRatio() == 1.0) {
        // Into the last grab's memory where it is of the size.
        Blur::Shrinker shrinker(area.size(), kShrink, true, std::exchange(shrunk_, QImage()));
        const bool read =
            pixels->read(area, kBandRows, [&](const uchar* bits, qsizetype bytesPerLine, int rows) {
                shrinker.add(bits, bytesPerLine, rows);
            });
        if (read && shrinker.rows() == area.height()) {
            *size = area.size();
            *opaque = true;
            return shrinker.result();
        }
    }
    const QImage shot = grabber_ ? grabber_(area) : QImage();
    *size = shot.size();
    *opaque = !shot.hasAlphaChannel();
    return Blur::shrunk(shot, kShrink);
}

bool VisualEffect::capture(const QRect& area, Finish finish) {
    release();
    shrunk_ = shrunkShot(area, &grabSize_, &opaque_);
    shown_ = !shrunk_.isNull();
    if (shown_)
        start(std::move(finish));
    update();
    return shown_;
}

void VisualEffect::refinish(Finish finish) {
    if (!shown_)
        return;
    collect();
    start(std::move(finish));
    update();
}

void VisualEffect::finishBand(const QImage& blurred, const Finish& finish, QSize size, uchar* bits,
                              qsizetype bytesPerLine, int from, int to) {
    Blur::enlargeInto(blurred, bits, bytesPerLine, size, kShrink, from, to);
    if (!finish)
        return;
    // The band's rows seen where they lie in the whole picture: the clip
    // keeps the painting to them, and every pixel comes out as one painting
    // of the whole would give it.
    QImage view(bits, size.width(), to - from, bytesPerLine, blurred.format());
    QPainter painter(&view);
    painter.translate(0, -from);
    painter.setClipRect(QRect(0, from, size.width(), to - from));
    finish(painter, QRectF(QPointF(0, 0), QSizeF(size)));
}

QImage VisualEffect::finished(const QImage& blurred, const Finish& finish, QSize size, bool opaque,
                              QImage into) {
    // The kept picture's memory where it is of the size: the pixels are
    // all written anew.
    QImage picture = std::move(into);
    if (picture.size() != size || picture.depth() != 32)
        picture = LargeImage::make(size, blurred.format());
    else
        picture.reinterpretAsFormat(blurred.format());
    if (picture.isNull())
        return picture;
    uchar* bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    const auto band = [&](int from, int to) {
        finishBand(blurred, finish, size, bits + qsizetype(from) * bytesPerLine, bytesPerLine, from,
                   to);
    };
    std::vector<std::future<void>> others;
    for (int i = 1; i < kThreads; ++i)
        others.push_back(aside([&band, i, height = size.height()] {
            band(height * i / kThreads, height * (i + 1) / kThreads);
        }));
    band(0, size.height() / kThreads);
    for (std::future<void>& other : others)
        other.get();
    // Premultiplied pixels of full alpha are those of an opaque picture.
    if (opaque)
        picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

void VisualEffect::start(Finish finish) {
    finish_ = finish;
    // Blurring and enlarging take longer than the grab; the window manager
    // puts the window on screen meanwhile. The worker holds the kept
    // memory until it is done.
    pending_ = aside([small = shrunk_, size = grabSize_, opaque = opaque_,
                      finish = std::move(finish), blurred = std::exchange(small_, QImage()),
                      picture = std::exchange(picture_, QImage())]() mutable {
        Made made;
        made.blurred = Blur::blurred(small, kBlurRadius / kShrink, std::move(blurred));
        made.picture = finished(made.blurred, finish, size, opaque, std::move(picture));
        return made;
    });
}

void VisualEffect::collect() const {
    if (!pending_.valid())
        return;
    Made made = pending_.get();
    picture_ = std::move(made.picture);
    small_ = std::move(made.blurred);
}

void VisualEffect::release() {
    collect(); // waits for a picture still being made
    shown_ = false;
    finish_ = {};
    // The kept memory stays for the next capture, which writes all of it
    // anew; its pages go back to the system while nothing shows it.
    LargeImage::giveBack(picture_);
}

bool VisualEffect::paint(QPainter& painter, const QRect& target, const QRegion& dirty) const {
    const QImage& whole = picture();
    if (whole.isNull())
        return false;
    if (whole.size() != target.size()) {
        // Device pixels of another ratio: scaled into the panel.
        painter.save();
        painter.setClipRegion(dirty, Qt::IntersectClip);
        painter.drawImage(QRectF(target), whole);
        painter.restore();
        return true;
    }
    // Opaque pixels onto whole device pixels: copied straight.
    if (whole.format() == QImage::Format_RGB32) {
        if (const auto out = PaintTarget::of(painter)) {
            const QPoint origin = out->offset + target.topLeft();
            for (const QRect& rect : out->reach(dirty & target))
                out->copy(whole, rect, rect.topLeft() - origin);
            return true;
        }
    }
    // Copied a few lines at a time: the raster engine shares a larger copy
    // out to its thread pool, whose wake-ups cost more than the copying.
    // Each rectangle under a clip of its own: under a clip of many, the
    // engine would first list every rectangle's span on every line.
    for (const QRect& rect : dirty& target) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        for (int top = rect.top(); top <= rect.bottom(); top += kPaintLines) {
            const QRect band(rect.left(), top, rect.width(),
                             std::min(kPaintLines, rect.bottom() + 1 - top));
            painter.drawImage(band.topLeft(), whole, band.translated(-target.topLeft()));
        }
        painter.restore();
    }
    return true;
}

const QImage& VisualEffect::picture() const {
    collect();
    // A picture that could not be made (out of memory) leaves the dim look.
    if (shown_ && picture_.isNull())
        shown_ = false;
    static const QImage none;
    return shown_ ? picture_ : none;
}

QColor VisualEffect::tint() const {
    switch (material_) {
    case Material::popover:
        return QColor(36, 38, 46, 150);
    case Material::menu:
        return QColor(30, 32, 40, 170);
    case Material::hudWindow:
        return QColor(20, 22, 28, 190);
    case Material::fullScreenUI:
        return QColor(16, 18, 24, 140);
    }
    return QColor(20, 22, 28, 190);
}

void VisualEffect::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!paint(painter, rect(), event->region())) {
        // The dim look: a dark veil, a little denser than the tint alone.
        QColor veil = tint();
        veil.setAlpha(std::min(255, veil.alpha() + 50));
        painter.fillRect(rect(), veil);
        return;
    }
    painter.fillRect(rect(), tint());
}

} // namespace velmora
