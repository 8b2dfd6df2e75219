/*
 * Lists the pictures in icns data, orders them for a wanted size and wraps one as an icns file of
 * its own. `entries` walks the blocks and ties packed pictures to their masks; `candidates` sorts
 * its result. An `Entry` holds offsets, not bytes, so `singleEntryFile` needs the same data the
 * entry was read from.
 */
#include "core/formats/Icns.h"

#include <QHash>

#include <algorithm>

namespace velmora::Icns {
namespace {

quint32 bigEndian32(const QByteArray& data, qsizetype at) {
    // Read as unsigned, since a byte of 0x80 or more in a signed char would spread its sign over
    // the higher bits. The caller makes sure that four bytes are there.
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void appendBigEndian32(QByteArray& out, quint32 value) {
    out.append(char((value >> 24) & 0xFF));
    out.append(char((value >> 16) & 0xFF));
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

/// Pixel size of each picture type; types not listed are not pictures.
const QHash<QByteArray, int>& pictureSizes() {
    static const QHash<QByteArray, int> sizes = {
        {"is32", 16},   {"il32", 32}, {"ih32", 48}, {"it32", 128}, {"icp4", 16},  {"icp5", 32},
        {"icp6", 64},   {"ic04", 16}, {"ic05", 32}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512},
        {"ic10", 1024}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512},
    };
    return sizes;
}

/// The mask type belonging to a packed picture type.
QByteArray maskType(const QByteArray& type) {
    if (type == "is32")
        return "s8mk";
    if (type == "il32")
        return "l8mk";
    if (type == "ih32")
        return "h8mk";
    if (type == "it32")
        return "t8mk";
    return {};
}

Coding codingOf(const QByteArray& data, qsizetype bodyOffset, qsizetype bodyLength) {
    const QByteArray head = data.mid(bodyOffset, std::min<qsizetype>(bodyLength, 12));
    if (head.startsWith("\x89PNG"))
        return Coding::png;
    // The lengths are given because the first pattern begins with NUL: read as a C string it would
    // be empty and match everything.
    if (head.startsWith(QByteArray("\x00\x00\x00\x0CjP  ", 8)) ||
        head.startsWith(QByteArray("\xFF\x4F\xFF\x51", 4)))
        return Coding::jpeg2000;
    return Coding::packed;
}

} // namespace

bool isIcns(const QByteArray& data) {
    return data.size() >= 8 && data.startsWith("icns");
}

QList<Entry> entries(const QByteArray& data) {
    QList<Entry> found;
    if (!isIcns(data))
        return found;
    QHash<QByteArray, std::pair<qsizetype, qsizetype>> masks;
    qsizetype at = 8;
    while (at + 8 <= data.size()) {
        const QByteArray type = data.mid(at, 4);
        const qsizetype length = bigEndian32(data, at + 4);
        // The length counts the block's own 8-byte header, so a smaller one is malformed, and zero
        // would keep the walk in place forever. The blocks found before a bad one are kept.
        if (length < 8 || length > data.size() - at)
            break;
        const auto size = pictureSizes().constFind(type);
        if (size != pictureSizes().constEnd())
            found.append(Entry{type, at, length, *size, codingOf(data, at + 8, length - 8)});
        else if (type.endsWith("8mk"))
            masks.insert(type, {at, length});
        at += length;
    }
    // Masks are matched after the walk because one may stand before or after its picture. Types
    // without a mask give an empty key, which `masks` never holds.
    for (Entry& entry : found) {
        const auto mask = masks.constFind(maskType(entry.type));
        if (mask != masks.constEnd()) {
            entry.maskOffset = mask->first;
            entry.maskLength = mask->second;
        }
    }
    return found;
}

QList<Entry> candidates(const QByteArray& data, int pixels) {
    QList<Entry> large;
    QList<Entry> small;
    for (const Entry& entry : entries(data)) {
        if (entry.coding == Coding::jpeg2000)
            continue;
        (entry.pixels >= pixels ? large : small).append(entry);
    }
    // PNG before packed forms of the same size: it carries its own alpha.
    const auto rank = [](const Entry& e) { return e.coding == Coding::png ? 0 : 1; };
    // Nearest size first: for 100 wanted pixels, sizes 16, 32, 128 and 256 come out as 128, 256,
    // 32, 16.
    std::stable_sort(large.begin(), large.end(), [&](const Entry& a, const Entry& b) {
        return a.pixels != b.pixels ? a.pixels < b.pixels : rank(a) < rank(b);
    });
    std::stable_sort(small.begin(), small.end(), [&](const Entry& a, const Entry& b) {
        return a.pixels != b.pixels ? a.pixels > b.pixels : rank(a) < rank(b);
    });
    return large + small;
}

QByteArray singleEntryFile(const QByteArray& data, const Entry& entry) {
    QByteArray out("icns");
    // Both lengths include their block headers, so blocks of 1000 and 264 bytes give 8 + 1000 +
    // 264 = 1272.
    const qsizetype total = 8 + entry.length + (entry.maskOffset >= 0 ? entry.maskLength : 0);
    appendBigEndian32(out, quint32(total));
    out.append(data.mid(entry.offset, entry.length));
    if (entry.maskOffset >= 0)
        out.append(data.mid(entry.maskOffset, entry.maskLength));
    return out;
}

} // namespace velmora::Icns
