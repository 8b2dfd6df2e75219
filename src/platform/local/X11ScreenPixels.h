#pragma once

#include "platform/ScreenPixels.h"

#include <QByteArray>

#include <memory>

struct xcb_connection_t;

namespace velmora {

/// `ScreenPixels` on X11 through the shared-memory extension (MIT-SHM): the
/// server copies each band of the root window straight into a segment
/// shared with this process, two bands in flight, instead of sending the
/// pixels over the socket. The segment (two bands' worth) is kept between
/// readings. Reads nothing (false) when the server lacks the extension,
/// cannot share memory with this process (another machine), or its screen
/// is not 24-bit colour in 32-bit pixels.
class X11ScreenPixels : public ScreenPixels {
public:
    /// Over the toolkit's own connection, while the app runs on X11;
    /// nullptr otherwise.
    static std::shared_ptr<X11ScreenPixels> forApp();
    /// Over a connection of its own to the display named `displayName` (as
    /// in $DISPLAY); nullptr when it cannot be opened.
    static std::shared_ptr<X11ScreenPixels> open(const QByteArray& displayName);

    ~X11ScreenPixels() override;
    X11ScreenPixels(const X11ScreenPixels&) = delete;
    X11ScreenPixels& operator=(const X11ScreenPixels&) = delete;

    bool read(const QRect& area, int bandRows, const Band& take) override;

    struct Impl;

private:
    explicit X11ScreenPixels(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

} // namespace velmora
