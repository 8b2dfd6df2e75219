#include "ui/VisualEffect.h"

#include "core/base/FreedMemory.h"
#include "platform/Platform.h"
#include "platform/ScreenPixels.h"
#include "ui/Blur.h"
#include "ui/LargeImage.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <system_error>

#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace velmora {

namespace {

/// Lets the calling thread give way to every other of normal priority: the
/// picture is made while the window manager and the display server put the
/// window on screen, and must not hold them back.
void giveWay() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

/// `work` on a thread of its own, which gives way to others when `gentle`;
/// where no thread can be had, when its result is asked for. The work is
/// never copied: what it holds (a picture to write into) stays its own.
template <typename Work> auto aside(Work work, bool gentle = true) {
    const auto held = std::make_shared<Work>(std::move(work));
    try {
        return std::async(std::launch::async, [held, gentle] {
            if (gentle)
                giveWay();
            return (*held)();
        });
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, [held] { return (*held)(); });
    }
}

} // namespace

VisualEffect::VisualEffect(Material material, QWidget* parent)
    : QWidget(parent), material_(material), grabber_(&VisualEffect::grabScreen) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VisualEffect::setMaterial(Material material) {
    if (material == material_)
        return;
    material_ = material;
    update();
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

QImage VisualEffect::shrunkShot(const QRect& area, LargeImage::Block& block, QSize* size,
                                bool* opaque) const {
    // Shared memory holds device pixels: only where they are the panel's.
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const std::shared_ptr<ScreenPixels> pixels = Platform::find<ScreenPixels>();
    if (pixels && screen && screen->devicePixelRatio() == 1.0) {
        Blur::Shrinker shrinker(area.size(), kShrink, true,
                                block.make(Blur::Shrinker::shrunkSize(area.size(), kShrink),
                                           QImage::Format_ARGB32_Premultiplied));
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
    // The shrunk grab and its blurred copy are made anew at each showing
    // and kept while the panel opens: they share one block of memory of
    // their own, whose huge page costs the system far less than a fault
    // for each of their pages (`rest` moves them to the heap).
    const QSize small = Blur::Shrinker::shrunkSize(area.size(), kShrink);
    LargeImage::Block block(2 * (qsizetype(small.width()) * 4 * small.height() + 64));
    shrunk_ = shrunkShot(area, block, &grabSize_, &opaque_);
    onBlock_ = true;
    if (!shrunk_.isNull())
        start(std::move(finish), block.make(shrunk_.size(), QImage::Format_ARGB32_Premultiplied));
    update();
    return !shrunk_.isNull();
}

void VisualEffect::refinish(Finish finish) {
    if (shrunk_.isNull())
        return;
    pending_ = {};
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
                              bool gentle) {
    QImage picture = LargeImage::make(size, blurred.format());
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
        others.push_back(aside(
            [&band, i, height = size.height()] {
                band(height * i / kThreads, height * (i + 1) / kThreads);
            },
            gentle));
    band(0, size.height() / kThreads);
    for (std::future<void>& other : others)
        other.get();
    // Premultiplied pixels of full alpha are those of an opaque picture.
    if (opaque)
        picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

void VisualEffect::start(Finish finish, QImage target) {
    finish_ = finish;
    // Blurring and enlarging take longer than the grab; the window manager
    // puts the window on screen meanwhile.
    pending_ = aside([small = shrunk_, size = grabSize_, opaque = opaque_,
                      finish = std::move(finish), target = std::move(target)]() mutable {
        Made made;
        made.blurred = Blur::blurred(small, kBlurRadius / kShrink, std::move(target));
        made.picture = finished(made.blurred, finish, size, opaque, true);
        return made;
    });
}

void VisualEffect::release() {
    pending_ = {}; // waits for a picture still being made
    blurred_ = QImage();
    small_ = QImage();
    shrunk_ = QImage();
    finish_ = {};
}

void VisualEffect::rest(QSize target) {
    picture();
    // The grab and its blurred copy leave their block (a whole huge page)
    // for the heap, which holds only what they need while the panel stays.
    if (onBlock_) {
        shrunk_ = shrunk_.copy();
        small_ = small_.copy();
        onBlock_ = false;
    }
    if (blurred_.isNull() || small_.isNull() || target != grabSize_)
        return;
    blurred_ = QImage();
    // A large picture's memory went back with it (`LargeImage`); a smaller
    // one came from a worker's heap, where its pages stay until handed back.
    FreedMemory::returnLater();
}

bool VisualEffect::paint(QPainter& painter, const QRect& target, const QRect& dirty) const {
    const QImage& whole = picture();
    if (!whole.isNull()) {
        painter.drawImage(target, whole);
        return true;
    }
    if (small_.isNull())
        return false;
    // At rest the rows repainted are made again on their own; they lie
    // pixel for pixel under the target.
    const QRect rows = dirty.intersected(target);
    if (rows.isEmpty())
        return true;
    if (target.size() != grabSize_ || rows.height() * 3 > grabSize_.height()) {
        // A large repaint (a page turning, the launcher fading out) is
        // likely the first of many: the whole picture again, on the
        // threads, kept until the panel rests again.
        blurred_ = finished(small_, finish_, grabSize_, opaque_, false);
        if (blurred_.isNull())
            return false;
        painter.drawImage(target, blurred_);
        return true;
    }
    const int from = rows.top() - target.top();
    const int to = rows.bottom() + 1 - target.top();
    QImage band(grabSize_.width(), to - from, small_.format());
    if (band.isNull())
        return false;
    finishBand(small_, finish_, grabSize_, band.bits(), band.bytesPerLine(), from, to);
    if (opaque_)
        band.reinterpretAsFormat(QImage::Format_RGB32);
    painter.drawImage(target.topLeft() + QPoint(0, from), band);
    return true;
}

const QImage& VisualEffect::picture() const {
    if (pending_.valid()) {
        Made made = pending_.get();
        blurred_ = std::move(made.picture);
        // A picture that could not be made leaves the dim look.
        small_ = blurred_.isNull() ? QImage() : std::move(made.blurred);
    }
    return blurred_;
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
    if (!paint(painter, rect(), event->rect())) {
        // The dim look: a dark veil, a little denser than the tint alone.
        QColor veil = tint();
        veil.setAlpha(std::min(255, veil.alpha() + 50));
        painter.fillRect(rect(), veil);
        return;
    }
    painter.fillRect(rect(), tint());
}

} // namespace velmora
