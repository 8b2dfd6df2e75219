#include "core/formats/Bookmark.h"

#include "core/base/Errors.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <QtEndian>

namespace velmora {
namespace {

// Keys of the table of contents.
constexpr quint32 kKeyPath = 0x1004;
constexpr quint32 kKeyVolumePath = 0x2002;
constexpr quint32 kKeyVolumeName = 0x2010;

// Item types: the high bits name the type, the low byte a subtype.
constexpr quint32 kTypeString = 0x0100;
constexpr quint32 kTypeArray = 0x0600;
constexpr quint32 kTypeUrl = 0x0900;
constexpr quint32 kTypeMask = 0xffffff00;

constexpr quint32 kTocMagic = 0xfffffffe;
constexpr quint32 kNamedKeyBit = 0x80000000;

/// Bounds-checked little-endian reads over the blob.
struct Reader {
    const QByteArray& data;
    qsizetype limit; // bytes of the blob that count (its declared length)

    bool u32(qsizetype at, quint32& out) const {
        if (at < 0 || at > limit - 4)
            return false;
        out = qFromLittleEndian<quint32>(data.constData() + at);
        return true;
    }
};

/// An item of the data area: its type and payload.
struct Item {
    quint32 type = 0;
    QByteArray payload;
};

} // namespace

std::optional<Bookmark> Bookmark::parse(const QByteArray& data, QString* error) {
    if (data.size() > kMaxBytes) {
        setError(error, QStringLiteral("The bookmark is too large."));
        return std::nullopt;
    }
    if (data.size() < 16 || !data.startsWith("book")) {
        setError(error, QStringLiteral("The data is not a bookmark."));
        return std::nullopt;
    }
    Reader r{data, data.size()};
    quint32 total = 0;
    quint32 headerSize = 0;
    r.u32(4, total);
    r.u32(12, headerSize);
    if (total > static_cast<quint32>(data.size()) || total < 16) {
        setError(error, QStringLiteral("The bookmark is truncated."));
        return std::nullopt;
    }
    r.limit = total;
    if (headerSize < 16 || headerSize > total - 4) {
        setError(error, QStringLiteral("The bookmark's header is malformed."));
        return std::nullopt;
    }
    const qsizetype base = headerSize;

    const auto item = [&](quint32 offset) -> std::optional<Item> {
        const qsizetype at = base + static_cast<qsizetype>(offset);
        quint32 length = 0;
        Item out;
        if (!r.u32(at, length) || !r.u32(at + 4, out.type))
            return std::nullopt;
        if (static_cast<qsizetype>(length) > r.limit - at - 8)
            return std::nullopt;
        out.payload = data.mid(at + 8, length);
        return out;
    };
    const auto text = [&](quint32 offset) -> std::optional<QString> {
        const auto it = item(offset);
        if (!it || ((it->type & kTypeMask) != kTypeString && (it->type & kTypeMask) != kTypeUrl))
            return std::nullopt;
        return QString::fromUtf8(it->payload);
    };

    // Follow the tables of contents; the first table that names a key wins.
    QHash<quint32, quint32> offsets;
    QSet<quint32> visited;
    quint32 toc = 0;
    if (!r.u32(base, toc)) {
        setError(error, QStringLiteral("The bookmark has no table of contents."));
        return std::nullopt;
    }
    while (toc != 0) {
        if (visited.contains(toc) || visited.size() >= kMaxTables) {
            setError(error, QStringLiteral("The bookmark's tables of contents form a loop."));
            return std::nullopt;
        }
        visited.insert(toc);
        const qsizetype at = base + static_cast<qsizetype>(toc);
        quint32 magic = 0;
        quint32 next = 0;
        quint32 count = 0;
        if (!r.u32(at + 4, magic) || magic != kTocMagic || !r.u32(at + 12, next) ||
            !r.u32(at + 16, count) || count > static_cast<quint32>((r.limit - at - 20) / 12)) {
            setError(error, QStringLiteral("The bookmark's table of contents is malformed."));
            return std::nullopt;
        }
        for (quint32 i = 0; i < count; ++i) {
            quint32 key = 0;
            quint32 offset = 0;
            r.u32(at + 20 + 12 * qsizetype(i), key);
            r.u32(at + 24 + 12 * qsizetype(i), offset);
            if ((key & kNamedKeyBit) == 0 && !offsets.contains(key))
                offsets.insert(key, offset);
        }
        toc = next;
    }

    Bookmark out;
    const auto path = offsets.constFind(kKeyPath);
    const auto array = path == offsets.constEnd() ? std::nullopt : item(*path);
    if (!array || (array->type & kTypeMask) != kTypeArray || array->payload.size() % 4 != 0) {
        setError(error, QStringLiteral("The bookmark holds no path."));
        return std::nullopt;
    }
    // The path is an array of strings; anything else in it (a nested array,
    // which could refer back to itself) makes the bookmark unreadable.
    // Entries may point at one item many times; a path that grows longer
    // than the largest blob is refused rather than copied over and over (a
    // real path is at most a few thousand characters).
    qsizetype pathLength = 0;
    for (qsizetype i = 0; i < array->payload.size(); i += 4) {
        const auto component = text(qFromLittleEndian<quint32>(array->payload.constData() + i));
        if (!component) {
            setError(error,
                     QStringLiteral("The bookmark's path holds something other than names."));
            return std::nullopt;
        }
        pathLength += component->size();
        if (pathLength > kMaxBytes) {
            setError(error, QStringLiteral("The bookmark's path is too long."));
            return std::nullopt;
        }
        out.pathComponents.append(*component);
    }
    if (const auto it = offsets.constFind(kKeyVolumePath); it != offsets.constEnd()) {
        out.volumePath = text(*it);
        // Some writers store the mount point as a file URL.
        if (out.volumePath && out.volumePath->startsWith(QLatin1String("file://")))
            out.volumePath = QUrl(*out.volumePath).toLocalFile();
    }
    if (const auto it = offsets.constFind(kKeyVolumeName); it != offsets.constEnd())
        out.volumeName = text(*it);
    return out;
}

std::optional<QString> Bookmark::path() const {
    QStringList parts;
    for (const QString& c : pathComponents) {
        if (c.contains(QLatin1Char('/')) || c.contains(QChar(0)))
            return std::nullopt;
        if (c.isEmpty() || c == QLatin1String("."))
            continue;
        if (c == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(c);
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

} // namespace velmora
