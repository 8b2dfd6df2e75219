#include "platform/local/X11Property.h"

// Xlib's headers define short macro names (None, Bool, Status, ...): they come
// after every Qt header and stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace velmora::X11Property {
namespace {

/// At most this many items are read of one property: far more than any
/// client or stacking list holds.
constexpr long kMaxItems = 1 << 16;

/// The reply of one XGetWindowProperty, freed with it.
struct Reply {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    bool ok = false;

    Reply(Display* display, Window window, Atom property, Atom requested) {
        unsigned long after = 0;
        ok = display && window != 0 &&
             XGetWindowProperty(display, window, property, 0, kMaxItems, False, requested, &type,
                                &format, &count, &after, &data) == Success;
    }
    ~Reply() {
        if (data)
            XFree(data);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
};

} // namespace

std::optional<std::vector<unsigned long>> items(Display* display, Id window, Id property, Id type) {
    const Reply reply(display, window, property, type);
    if (!reply.ok || !reply.data || reply.type != type || reply.format != 32)
        return std::nullopt;
    const auto* first = reinterpret_cast<const unsigned long*>(reply.data);
    return std::vector<unsigned long>(first, first + reply.count);
}

std::optional<Id> window(Display* display, Id window, Id property) {
    const auto list = items(display, window, property, XA_WINDOW);
    if (!list || list->size() != 1)
        return std::nullopt;
    return list->front();
}

std::optional<std::pair<QByteArray, Id>> bytes(Display* display, Id window, Id property) {
    const Reply reply(display, window, property, AnyPropertyType);
    if (!reply.ok || reply.type == 0 || reply.format != 8)
        return std::nullopt;
    return std::pair(QByteArray(reinterpret_cast<const char*>(reply.data), int(reply.count)),
                     Id(reply.type));
}

} // namespace velmora::X11Property
