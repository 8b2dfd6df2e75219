#pragma once

#include "core/base/Observers.h"
#include "platform/PointerMotion.h"

#include <functional>
#include <memory>

namespace velmora {

class X11PointerMotion;

/// On an X11 display: XInput2 raw motion, selected only while at least one
/// observer listens. Elsewhere (offscreen, Wayland) the location comes from
/// Qt's cursor on request and motion is not reported.
class LocalPointerMotion : public PointerMotion {
public:
    /// On the display Qt runs on when that is X11.
    LocalPointerMotion();
    /// On the X11 display `displayName`, flipping y with the height that
    /// `firstScreenHeight` gives (tests use a display of their own).
    LocalPointerMotion(const QByteArray& displayName, std::function<double()> firstScreenHeight);
    ~LocalPointerMotion() override;

    QPointF location() const override;
    bool buttonHeld() const override;
    bool reportsMotion() const override;
    int observe(Moved moved) override;
    void removeObserver(int token) override;

    /// True while raw motion is selected on the display.
    bool listening() const;

private:
    void moved(const QPoint& position);
    QPointF flip(const QPoint& position) const;

    std::unique_ptr<X11PointerMotion> x11_;
    std::function<double()> firstScreenHeight_;
    Observers<void(const QPointF&)> observers_;
};

} // namespace velmora
