#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

/// System-wide hot keys: key combinations that reach the app while another
/// application is in front. Each registered combination carries a number
/// chosen by the caller; presses and releases are reported by that number.
class GlobalHotkeys {
public:
    /// Hears a press (`released` false) or a release of the hot key
    /// registered under `number`. It runs on the main thread from the event
    /// loop, never inside `add`, `remove` or `setReceiver`, so it may act on
    /// the key at once, registering hot keys again included.
    using Receiver = std::function<void(std::uint32_t number, bool released)>;

    virtual ~GlobalHotkeys() = default;

    /// Replaces the one receiver of every press and release (nullptr: none).
    virtual void setReceiver(Receiver receiver) = 0;

    /// Registers the virtual key code `keyCode` with the modifier mask
    /// `modifiers` (Command 0x100, Shift 0x200, Option 0x800, Control 0x1000)
    /// under `number`, replacing what that number held. False when the
    /// system refuses it: the combination is already taken, or the key
    /// cannot be grabbed here.
    [[nodiscard]] virtual bool add(std::uint32_t number, std::uint32_t keyCode,
                                   std::uint32_t modifiers) = 0;

    /// Removes the hot key registered under `number`; nothing when none is.
    virtual void remove(std::uint32_t number) = 0;

    /// True when the hot keys are grabbed from the whole desktop, so that
    /// they reach the app while another application is in front; false
    /// when they are heard only inside the app (no X11 display).
    virtual bool systemWide() { return false; }
};

} // namespace velmora
