#pragma once

#include "platform/WindowSystem.h"

#include <QPointF>
#include <QRect>

#include <functional>
#include <memory>

namespace velmora {

class X11Desktop;

/// Windows of other apps through the X11 display's EWMH window manager. With
/// no display (offscreen, Wayland) or no such manager it is not trusted and
/// knows no windows.
class LocalWindowSystem : public WindowSystem {
public:
    /// Where the primary screen's top-left corner lies in the display's
    /// pixels, and how many display pixels make one unit of the app's
    /// coordinates.
    struct Mapping {
        QPointF origin;
        double scale = 1.0;
    };

    /// `desktop` may be null. `mapping` is asked on every call (screens come
    /// and go); without one the primary screen of Qt is used.
    explicit LocalWindowSystem(std::shared_ptr<X11Desktop> desktop,
                               std::function<Mapping()> mapping = {});

    bool isTrusted() const override;
    QList<Window> windows(qint64 pid) const override;
    std::optional<QRectF> frame(Window window) const override;
    QList<std::optional<QRectF>> frames(const QList<Window>& windows) const override;
    bool setFrame(const QRectF& frame, Window window) override;
    std::optional<QString> title(Window window) const override;
    void raise(Window window) override;

    /// The primary screen as Qt sees it.
    static Mapping primaryScreenMapping();

private:
    /// A frame in the display's pixels in the app's coordinates.
    std::optional<QRectF> mapped(const std::optional<QRect>& pixels) const;

    std::shared_ptr<X11Desktop> desktop_;
    std::function<Mapping()> mapping_;
};

} // namespace velmora
