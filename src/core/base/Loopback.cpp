/*
 * Decides from the text alone whether a host is this computer: the name first, then the bytes of a
 * parsed IPv4 or IPv6 address.
 */
#include "core/base/Loopback.h"

#include <arpa/inet.h>

#include <cstring>

namespace velmora {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    // toLatin1 loses characters outside Latin-1; the round trip refuses such a host before the
    // altered text is parsed.
    if (text.isEmpty() || QString::fromLatin1(text) != host)
        return false;
    in_addr four{};
    if (inet_pton(AF_INET, text.constData(), &four) == 1)
        return (ntohl(four.s_addr) >> 24) == 127;
    in6_addr six{};
    if (inet_pton(AF_INET6, text.constData(), &six) != 1)
        return false;
    static constexpr unsigned char kOne[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(six.s6_addr, kOne, 16) == 0 ||
           (std::memcmp(six.s6_addr, kMapped, 12) == 0 && six.s6_addr[12] == 127);
}

} // namespace velmora
