#pragma once

#include "platform/OwnWindows.h"

#include <map>
#include <memory>

namespace velmora {

class X11Desktop;

/// `OwnWindows` on X11 through EWMH requests, over one connection kept for
/// the life of the service (the app shares the one it opened for the running
/// apps and their windows). Without a connection nothing happens.
class X11OwnWindows : public OwnWindows {
public:
    explicit X11OwnWindows(std::shared_ptr<X11Desktop> desktop);

    void showOnAllDesktops(quintptr window) override;
    void activate(quintptr window) override;
    /// Watches the FocusIn events of Qt's own connection (a native event
    /// filter), where Qt runs on X11.
    void watchFocus(quintptr window, std::function<void()> focused) override;
    ~X11OwnWindows() override;

private:
    class FocusFilter;
    std::shared_ptr<X11Desktop> desktop_;
    std::unique_ptr<FocusFilter> filter_;
};

} // namespace velmora
