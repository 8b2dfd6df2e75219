#include "ui/VisualEffect.h"

#include "core/base/Aside.h"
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
#include <utility>
#include <vector>

namespace velmora {

namespace {

/// Runs `work(part, parts)` for each of the `parts` parts, all but the
/// first on threads of their own (`aside`), and waits for them all.
template <typename Work> void inParts(int parts, const Work& work) {
    std::vector<std::future<void>> others;
    for (int i = 1; i < parts; ++i)
        others.push_back(aside([&work, i, parts] { work(i, parts); }));
    work(0, parts);
    for (std::future<void>& other : others)
        other.get();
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

void VisualEffect::paintOver(QImage& small, const Finish& finish, QSize size) {
    if (!finish || small.isNull() || size.isEmpty())
        return;
    // The whole picture's rectangle laid over the small one, which holds
    // the picture's last pixels however its size divides.
    QPainter painter(&small);
    painter.scale(double(small.width()) / size.width(), double(small.height()) / size.height());
    finish(painter, QRectF(QPointF(0, 0), QSizeF(size)));
}

QImage VisualEffect::enlargedPicture(const QImage& small, QSize size, bool opaque, QImage into) {
    // The kept picture's memory where it is of the size: the pixels are
    // all written anew.
    QImage picture = std::move(into);
    if (picture.size() != size || picture.depth() != 32)
        picture = LargeImage::make(size, small.format());
    else
        picture.reinterpretAsFormat(small.format());
    if (picture.isNull())
        return picture;
    uchar* bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    inParts(kThreads, [&](int part, int parts) {
        const int from = size.height() * part / parts;
        const int to = size.height() * (part + 1) / parts;
        Blur::enlargeInto(small, bits + qsizetype(from) * bytesPerLine, bytesPerLine, size, kShrink,
                          from, to);
    });
    // Premultiplied pixels of full alpha are those of an opaque picture.
    if (opaque)
        picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

void VisualEffect::start(Finish finish) {
    // The whole picture, where one is asked for, is made anew from this
    // grab.
    enlarged_ = false;
    // Blurring takes longer than the grab; the window manager puts the
    // window on screen meanwhile. The worker holds the kept memory until it
    // is done.
    pending_ = aside([shrunk = shrunk_, size = grabSize_, finish = std::move(finish),
                      blurred = std::exchange(small_, QImage())]() mutable {
        QImage small = Blur::blurred(shrunk, kBlurRadius / kShrink, std::move(blurred));
        paintOver(small, finish, size);
        return small;
    });
}

void VisualEffect::collect() const {
    if (!pending_.valid())
        return;
    small_ = pending_.get();
    // A picture that could not be made (out of memory) leaves the dim look.
    if (shown_ && small_.isNull())
        shown_ = false;
}

void VisualEffect::release() {
    collect(); // waits for a picture still being made
    shown_ = false;
    // The kept memory stays for the next whole picture, which writes all
    // of it anew; its pages go back to the system while nothing shows it.
    LargeImage::giveBack(picture_);
    enlarged_ = false;
}

bool VisualEffect::opaque() const {
    collect();
    return shown_ && opaque_;
}

void VisualEffect::enlargeParts(const PaintTarget& out, const QRegion& parts, QPoint origin) const {
    // Slice `part` of `of` of each rectangle's rows.
    const auto slice = [&](int part, int of) {
        for (const QRect& rect : parts) {
            const int top = rect.top() + int(qint64(rect.height()) * part / of);
            const int bottom = rect.top() + int(qint64(rect.height()) * (part + 1) / of);
            if (bottom <= top)
                continue;
            const QRect piece(rect.left(), top, rect.width(), bottom - top);
            Blur::enlargeArea(small_, out.at(piece.topLeft()), out.bytesPerLine, grabSize_, kShrink,
                              piece.translated(-origin));
        }
    };
    qint64 area = 0;
    for (const QRect& rect : parts)
        area += qint64(rect.width()) * rect.height();
    if (area < kSharedArea) {
        slice(0, 1);
        return;
    }
    // A showing's first frame: the threads write rows of their own.
    inParts(kThreads, slice);
}

bool VisualEffect::paint(QPainter& painter, const QRect& target, const QRegion& dirty) const {
    collect();
    if (!shown_)
        return false;
    // Opaque pixels onto whole device pixels of the picture's own size:
    // each rectangle of the repaint enlarged from the small picture where
    // it is shown, the pixels the whole picture has there.
    if (opaque_ && grabSize_ == target.size()) {
        if (const auto out = PaintTarget::of(painter)) {
            enlargeParts(*out, out->reach(dirty & target), out->offset + target.topLeft());
            return true;
        }
    }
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
    static const QImage none;
    if (!shown_)
        return none;
    if (!enlarged_) {
        picture_ = enlargedPicture(small_, grabSize_, opaque_, std::move(picture_));
        enlarged_ = true;
    }
    // A picture that could not be made (out of memory) leaves the dim look.
    if (picture_.isNull()) {
        shown_ = false;
        return none;
    }
    return picture_;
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
