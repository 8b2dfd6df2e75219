/*
 * Maps hot key numbers to key combinations and, where an X11 grabber can be opened, mirrors each
 * entry as a grab on the display. add() and remove() keep table and grabs in step; typed() serves
 * press() and release() by looking up the combination and queuing a call to the receiver.
 */
#include "platform/local/LocalGlobalHotkeys.h"

#include "platform/local/X11KeyGrabber.h"

#include <QMetaObject>

#include <algorithm>

namespace velmora {

LocalGlobalHotkeys::LocalGlobalHotkeys(bool systemGrabs, QByteArray display)
    : systemGrabs_(systemGrabs), display_(std::move(display)) {}

LocalGlobalHotkeys::~LocalGlobalHotkeys() = default;

void LocalGlobalHotkeys::setReceiver(Receiver receiver) {
    receiver_ = std::move(receiver);
    // A grabbed key goes from the display straight to the receiver.
    if (grabber_)
        grabber_->setEvent(receiver_);
}

X11KeyGrabber* LocalGlobalHotkeys::grabber() {
    if (systemGrabs_ && !triedGrabber_) {
        // Set before the attempt, so that a display that cannot be opened is tried once and not at
        // each add().
        triedGrabber_ = true;
        grabber_ = display_.isEmpty() ? X11KeyGrabber::open(receiver_)
                                      : X11KeyGrabber::openDisplay(display_, receiver_);
    }
    return grabber_.get();
}

bool LocalGlobalHotkeys::add(std::uint32_t number, std::uint32_t keyCode, std::uint32_t modifiers) {
    // The number gives up its old combination first, so adding the same one again does not clash
    // with itself. When the new one is then refused, the number is left with no hot key.
    remove(number);
    const Combination combination{keyCode, modifiers};
    for (const auto& [other, taken] : table_)
        if (taken == combination)
            return false;
    // Grabbed before the table is changed, so a refused grab leaves no entry behind.
    if (X11KeyGrabber* x11 = grabber(); x11 && !x11->grab(number, keyCode, modifiers))
        return false;
    table_[number] = combination;
    return true;
}

void LocalGlobalHotkeys::remove(std::uint32_t number) {
    const auto it = table_.find(number);
    if (it == table_.end())
        return;
    if (grabber_)
        grabber_->ungrab(number);
    table_.erase(it);
}

bool LocalGlobalHotkeys::typed(const Combination& combination, bool released) {
    const auto holds = [combination](const auto& entry) { return entry.second == combination; };
    if (std::find_if(table_.begin(), table_.end(), holds) == table_.end())
        return false;
    // The lookup is repeated on delivery because the table may have changed since: a key pressed
    // and then removed before the event loop runs is not reported.
    QMetaObject::invokeMethod(
        &queue_,
        [this, holds, released] {
            const auto it = std::find_if(table_.begin(), table_.end(), holds);
            // The receiver may change the table, and the receiver.
            if (const Receiver heard = receiver_; heard && it != table_.end())
                heard(it->first, released);
        },
        Qt::QueuedConnection);
    return true;
}

bool LocalGlobalHotkeys::press(std::uint32_t keyCode, std::uint32_t modifiers) {
    return typed({keyCode, modifiers}, false);
}

bool LocalGlobalHotkeys::release(std::uint32_t keyCode, std::uint32_t modifiers) {
    return typed({keyCode, modifiers}, true);
}

} // namespace velmora
