#include "platform/local/LocalGlobalHotkeys.h"

#include "platform/local/X11KeyGrabber.h"

namespace velmora {

LocalGlobalHotkeys::LocalGlobalHotkeys(bool systemGrabs, QByteArray display)
    : systemGrabs_(systemGrabs), display_(std::move(display)) {}

LocalGlobalHotkeys::~LocalGlobalHotkeys() = default;

void LocalGlobalHotkeys::setReceiver(Receiver receiver) {
    receiver_ = std::move(receiver);
}

X11KeyGrabber* LocalGlobalHotkeys::grabber() {
    if (systemGrabs_ && !triedGrabber_) {
        triedGrabber_ = true;
        X11KeyGrabber::Event event = [this](std::uint32_t keyCode, std::uint32_t modifiers,
                                            bool released) {
            deliver({keyCode, modifiers}, released);
        };
        grabber_ = display_.isEmpty() ? X11KeyGrabber::open(std::move(event))
                                      : X11KeyGrabber::openDisplay(display_, std::move(event));
    }
    return grabber_.get();
}

bool LocalGlobalHotkeys::add(std::uint32_t number, std::uint32_t keyCode, std::uint32_t modifiers) {
    remove(number);
    const Combination combination{keyCode, modifiers};
    for (const auto& [other, taken] : table_)
        if (taken == combination)
            return false;
    if (X11KeyGrabber* x11 = grabber(); x11 && !x11->grab(keyCode, modifiers))
        return false;
    table_[number] = combination;
    return true;
}

void LocalGlobalHotkeys::remove(std::uint32_t number) {
    const auto it = table_.find(number);
    if (it == table_.end())
        return;
    if (grabber_)
        grabber_->ungrab(it->second.keyCode, it->second.modifiers);
    table_.erase(it);
}

bool LocalGlobalHotkeys::deliver(const Combination& combination, bool released) {
    for (const auto& [number, held] : table_) {
        if (held == combination) {
            if (receiver_)
                receiver_(number, released);
            return true;
        }
    }
    return false;
}

bool LocalGlobalHotkeys::press(std::uint32_t keyCode, std::uint32_t modifiers) {
    return deliver({keyCode, modifiers}, false);
}

bool LocalGlobalHotkeys::release(std::uint32_t keyCode, std::uint32_t modifiers) {
    return deliver({keyCode, modifiers}, true);
}

} // namespace velmora
