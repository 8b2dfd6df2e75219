#pragma once

#include <QtGlobal>

#include <functional>
#include <variant>

namespace velmora {

/// A listen-only tap on the input of the whole desktop: key presses,
/// auxiliary key presses and trackpad magnify (pinch) gestures. It never
/// blocks or alters an event.
class InputTap {
public:
    struct Key {
        qint64 code = 0;
        bool operator==(const Key&) const = default;
    };
    struct SystemKey {
        int code = 0;
        bool operator==(const SystemKey&) const = default;
    };
    struct Magnify {
        double magnification = 0;
        bool operator==(const Magnify&) const = default;
    };
    using Event = std::variant<Key, SystemKey, Magnify>;
    using Handler = std::function<void(const Event&)>;

    /// The key code of a dedicated launcher key.
    static constexpr qint64 launchpadKeyCode = 131;

    virtual ~InputTap() = default;
    /// Starts delivering events to `handler` on the main thread; false when
    /// the desktop does not let this program read them.
    [[nodiscard]] virtual bool start(Handler handler) = 0;
    /// Stops delivering; the handler is dropped.
    virtual void stop() = 0;
};

} // namespace velmora
