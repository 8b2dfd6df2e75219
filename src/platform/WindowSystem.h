#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace velmora {

/// Other applications' windows: listing a process's windows, measuring,
/// moving and resizing them, their titles and raising one. Rectangles are in
/// top-left-origin coordinates of the primary screen, y downward, and span
/// the window's outer frame with the window manager's decorations.
class WindowSystem {
public:
    /// An opaque window handle; 0 is no window.
    using Window = quint64;

    virtual ~WindowSystem() = default;

    /// Whether windows of other apps can be read and moved at all.
    virtual bool isTrusted() const = 0;
    /// The windows of process `pid`, in the system's order; empty on failure.
    virtual QList<Window> windows(qint64 pid) const = 0;
    virtual std::optional<QRectF> frame(Window window) const = 0;
    /// `frame` of each of `windows`, in order; a system may ask for them all
    /// at once.
    virtual QList<std::optional<QRectF>> frames(const QList<Window>& windows) const {
        QList<std::optional<QRectF>> out;
        out.reserve(windows.size());
        for (const Window window : windows)
            out.append(frame(window));
        return out;
    }
    /// True when the window took exactly this frame.
    virtual bool setFrame(const QRectF& frame, Window window) = 0;
    /// The title; none when the window has none or is gone.
    virtual std::optional<QString> title(Window window) const = 0;
    virtual void raise(Window window) = 0;
};

} // namespace velmora
