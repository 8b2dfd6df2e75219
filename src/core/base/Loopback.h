#pragma once

#include <QString>

namespace velmora {

/// True when `host`, as a URL gives it (`QUrl::host()`: IPv4 dotted, IPv6
/// without brackets), is "localhost" in any case or an address of this
/// computer's loopback: 127.0.0.0/8, ::1, or 127.0.0.0/8 mapped into IPv6
/// (::ffff:127.x.x.x). A name other than "localhost" is not looked up.
bool isLoopbackHost(const QString& host);

} // namespace velmora
