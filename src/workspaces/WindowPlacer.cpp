/*
 * Forwards each window operation to the platform's WindowSystem, looked up anew on every call, and
 * supplies the failure result itself when there is none. Callers therefore need no check of their
 * own, and setFrame also screens the rectangle before it is passed on.
 */
#include "workspaces/WindowPlacer.h"

#include "platform/Platform.h"

#include <cmath>

namespace velmora::WindowPlacer {

bool isTrusted(bool prompt) {
    Q_UNUSED(prompt)
    const auto system = Platform::find<WindowSystem>();
    return system && system->isTrusted();
}

QList<Window> windows(qint64 pid) {
    const auto system = Platform::find<WindowSystem>();
    if (!system || pid <= 0)
        return {};
    return system->windows(pid);
}

std::optional<QRectF> frame(Window window) {
    const auto system = Platform::find<WindowSystem>();
    if (!system)
        return std::nullopt;
    return system->frame(window);
}

QList<std::optional<QRectF>> frames(const QList<Window>& windows) {
    const auto system = Platform::find<WindowSystem>();
    if (!system) {
        QList<std::optional<QRectF>> none;
        // One empty value per window, so that callers can still pair results with windows by
        // index.
        none.resize(windows.size());
        return none;
    }
    return system->frames(windows);
}

bool setFrame(const QRectF& frame, Window window) {
    const auto system = Platform::find<WindowSystem>();
    if (!system)
        return false;
    // Finiteness is tested separately because a NaN width compares false with <= 0 and would
    // otherwise pass.
    if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width()) ||
        !std::isfinite(frame.height()) || frame.width() <= 0 || frame.height() <= 0)
        return false;
    return system->setFrame(frame, window);
}

std::optional<QString> title(Window window) {
    const auto system = Platform::find<WindowSystem>();
    if (!system)
        return std::nullopt;
    return system->title(window);
}

void raise(Window window) {
    if (const auto system = Platform::find<WindowSystem>())
        system->raise(window);
}

} // namespace velmora::WindowPlacer
