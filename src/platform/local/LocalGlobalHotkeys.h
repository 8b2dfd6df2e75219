#pragma once

#include "platform/GlobalHotkeys.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>

namespace velmora {

class X11KeyGrabber;

/// Hot keys kept in an in-process table, which `press` and `release` drive
/// as if the keys were typed. When the app runs on an X11 display and system
/// grabs are asked for, each hot key is also grabbed on the display's root
/// window under its number, so it works while another application is in
/// front, and the grab reports it to the receiver by that number. Elsewhere
/// (a Wayland session, the offscreen platform) no global grab exists and the
/// table is all there is.
class LocalGlobalHotkeys : public GlobalHotkeys {
public:
    struct Combination {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        bool operator==(const Combination&) const = default;
    };

    /// `systemGrabs`: also grab the keys on the X11 display (the app's own
    /// service asks for it; tests do not): the one the app runs on, or the
    /// display named `display` (":1") on whatever platform the app runs.
    explicit LocalGlobalHotkeys(bool systemGrabs = false, QByteArray display = {});
    ~LocalGlobalHotkeys() override;

    void setReceiver(Receiver receiver) override;
    [[nodiscard]] bool add(std::uint32_t number, std::uint32_t keyCode,
                           std::uint32_t modifiers) override;
    void remove(std::uint32_t number) override;
    /// True once the keys can be grabbed on an X11 display.
    bool systemWide() override { return grabber() != nullptr; }

    /// Types the combination down or up: the receiver hears the hot key that
    /// holds it from the event loop, as it hears a key typed on the display
    /// (the hot key is looked up then). False when no hot key holds it now.
    bool press(std::uint32_t keyCode, std::uint32_t modifiers);
    bool release(std::uint32_t keyCode, std::uint32_t modifiers);

    /// The registered combinations, by number.
    const std::map<std::uint32_t, Combination>& registered() const { return table_; }

    /// True once the keys are grabbed on an X11 display.
    bool grabsSystemKeys() const { return grabber_ != nullptr; }

private:
    bool typed(const Combination& combination, bool released);
    X11KeyGrabber* grabber();

    bool systemGrabs_;
    QByteArray display_;
    bool triedGrabber_ = false;
    std::unique_ptr<X11KeyGrabber> grabber_;
    Receiver receiver_;
    std::map<std::uint32_t, Combination> table_;
    /// Where typed keys wait for the event loop; pending ones end with it.
    QObject queue_;
};

} // namespace velmora
