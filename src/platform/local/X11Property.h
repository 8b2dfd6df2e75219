#pragma once

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

// Xlib's display, kept opaque so that this header brings none of Xlib's macros.
struct _XDisplay;

namespace velmora::X11Property {

/// Window and atom ids as Xlib passes them.
using Id = unsigned long;

/// The 32-bit items of `property` on `window` (longs in Xlib's client form)
/// when it holds items of `type`; none when the property is absent, of
/// another type or format, or the read fails (a window that vanished).
std::optional<std::vector<unsigned long>> items(_XDisplay* display, Id window, Id property,
                                                Id type);

/// The one window a property of type WINDOW names (as _NET_ACTIVE_WINDOW and
/// _NET_SUPPORTING_WM_CHECK do); none when it names none or several.
std::optional<Id> window(_XDisplay* display, Id window, Id property);

/// The bytes of an 8-bit property and its type; none when the property is
/// absent, not 8-bit, or the read fails.
std::optional<std::pair<QByteArray, Id>> bytes(_XDisplay* display, Id window, Id property);

} // namespace velmora::X11Property
