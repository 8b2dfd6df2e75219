#pragma once

#include "platform/OwnWindows.h"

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

private:
    std::shared_ptr<X11Desktop> desktop_;
};

} // namespace velmora
