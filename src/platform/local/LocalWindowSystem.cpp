/*
 * Finds, reads, moves and raises the windows of other processes by passing each request to a
 * shared X11 desktop object, converting frames between its pixels and the app's coordinates.
 * Reading goes through `mapped`, writing through the inverse arithmetic in `setFrame`; both ask
 * for the mapping on each conversion, so no screen layout is cached. Without a desktop object,
 * queries give no windows or values and changes do nothing.
 */
#include "platform/local/LocalWindowSystem.h"

#include "platform/local/X11Desktop.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace velmora {

LocalWindowSystem::LocalWindowSystem(std::shared_ptr<X11Desktop> desktop,
                                     std::function<Mapping()> mapping)
    : desktop_(std::move(desktop)), mapping_(std::move(mapping)) {
    // Calling an empty std::function throws, so the default goes in here and the later calls need
    // no check.
    if (!mapping_)
        mapping_ = primaryScreenMapping;
}

LocalWindowSystem::Mapping LocalWindowSystem::primaryScreenMapping() {
    const QScreen* primary = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!primary)
        return {};
    // Qt's position is scaled into pixels: a primary screen at (1920, 0) with ratio 2 gives origin
    // (3840, 0) and scale 2. `mapped` divides by the scale, so it must not be 0.
    const double scale = primary->devicePixelRatio() > 0 ? primary->devicePixelRatio() : 1.0;
    return {QPointF(primary->geometry().topLeft()) * scale, scale};
}

bool LocalWindowSystem::isTrusted() const {
    return desktop_ && desktop_->hasWindowManager();
}

QList<WindowSystem::Window> LocalWindowSystem::windows(qint64 pid) const {
    QList<Window> out;
    if (pid <= 0 || !isTrusted())
        return out;
    for (const X11Desktop::Window w : desktop_->clients())
        if (desktop_->pid(w) == pid)
            out.append(w);
    return out;
}

std::optional<QRectF> LocalWindowSystem::frame(Window window) const {
    if (!desktop_ || window == 0)
        return std::nullopt;
    return mapped(desktop_->frame(X11Desktop::Window(window)));
}

QList<std::optional<QRectF>> LocalWindowSystem::frames(const QList<Window>& windows) const {
    QList<std::optional<QRectF>> out;
    if (!desktop_) {
        // One empty entry for each window asked, so results still match windows by index.
        out.resize(windows.size());
        return out;
    }
    QList<X11Desktop::Window> asked;
    asked.reserve(windows.size());
    for (const Window window : windows)
        asked.append(X11Desktop::Window(window));
    for (const std::optional<QRect>& pixels : desktop_->frames(asked))
        out.append(mapped(pixels));
    return out;
}

std::optional<QRectF> LocalWindowSystem::mapped(const std::optional<QRect>& pixels) const {
    if (!pixels)
        return std::nullopt;
    // With origin (3840, 0) and scale 2, pixel x 3940 becomes (3940 - 3840) / 2 = 50.
    const Mapping m = mapping_();
    return QRectF((pixels->x() - m.origin.x()) / m.scale, (pixels->y() - m.origin.y()) / m.scale,
                  pixels->width() / m.scale, pixels->height() / m.scale);
}

bool LocalWindowSystem::setFrame(const QRectF& frame, Window window) {
    if (!desktop_ || window == 0)
        return false;
    const Mapping m = mapping_();
    const double x = std::round(frame.x() * m.scale + m.origin.x());
    const double y = std::round(frame.y() * m.scale + m.origin.y());
    const double w = std::round(frame.width() * m.scale);
    const double h = std::round(frame.height() * m.scale);
    constexpr double kLimit = 1 << 15; // X11 coordinates are 16-bit
    // Tested while still doubles, because casting NaN or a value outside int's range is undefined.
    // A size that rounds to 0, such as a width of 0.4 at scale 1, is refused too.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) ||
        std::abs(x) >= kLimit || std::abs(y) >= kLimit || w <= 0 || h <= 0 || w >= kLimit ||
        h >= kLimit)
        return false;
    return desktop_->setFrame(X11Desktop::Window(window), QRect(int(x), int(y), int(w), int(h)));
}

std::optional<QString> LocalWindowSystem::title(Window window) const {
    if (!desktop_ || window == 0)
        return std::nullopt;
    return desktop_->title(X11Desktop::Window(window));
}

void LocalWindowSystem::raise(Window window) {
    if (desktop_ && window != 0)
        desktop_->activate(X11Desktop::Window(window));
}

} // namespace velmora
