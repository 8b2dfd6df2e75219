#include "core/formats/PropertyList.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/formats/TextPropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace velmora::PropertyList {
namespace {

struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

bool toVariant(plist_t node, int depth, QVariant& out) {
    if (depth > kMaxDepth)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = bool(b != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // Binary property lists store negative integers as their 64-bit two's
        // complement; libplist hands them back as unsigned.
        out = static_cast<qint64>(v);
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = d;
        return true;
    }
    case PLIST_STRING: {
        // Read with its length: libplist's copying reader aborts the process
        // on a string whose length and C length differ.
        uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        out = s ? QString::fromUtf8(s, static_cast<qsizetype>(length)) : QString();
        return true;
    }
    case PLIST_KEY: {
        char* s = nullptr;
        plist_get_key_val(node, &s);
        out = s ? QString::fromUtf8(s) : QString();
        std::free(s);
        return true;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        out = QByteArray(d, static_cast<qsizetype>(len));
        std::free(d);
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        out = Dates::fromSecondsSince2001(double(sec) + double(usec) / 1e6);
        return true;
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        out = QVariant::fromValue(PlistUid{v});
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(static_cast<qsizetype>(n));
        for (uint32_t i = 0; i < n; ++i) {
            QVariant item;
            if (!toVariant(plist_array_get_item(node, i), depth + 1, item))
                return false;
            list.append(item);
        }
        out = list;
        return true;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = true;
        while (ok) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            QVariant item;
            ok = toVariant(value, depth + 1, item);
            if (ok)
                map.insert(QString::fromUtf8(key), item);
            std::free(key);
        }
        std::free(it);
        if (!ok)
            return false;
        // XML property lists spell a UID as a one-key dictionary {CF$UID: n}.
        if (map.size() == 1) {
            const QVariant uid = map.value(QStringLiteral("CF$UID"));
            if (uid.metaType().id() == QMetaType::LongLong) {
                out = QVariant::fromValue(PlistUid{static_cast<quint64>(uid.toLongLong())});
                return true;
            }
        }
        out = map;
        return true;
    }
    default:
        return false;
    }
}

plist_t fromVariant(const QVariant& v, int depth) {
    if (depth > kMaxDepth)
        return nullptr;
    if (v.metaType() == QMetaType::fromType<PlistUid>())
        return plist_new_uid(v.value<PlistUid>().value);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return plist_new_bool(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return plist_new_uint(static_cast<uint64_t>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(v.toDouble());
    case QMetaType::QString:
        return plist_new_string(v.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray d = v.toByteArray();
        return plist_new_data(d.constData(), static_cast<uint64_t>(d.size()));
    }
    case QMetaType::QDateTime: {
        // libplist carries a date as 32-bit seconds since 2001 (1933 to
        // 2069); a date outside has no form here rather than a wrapped one.
        const double s = Dates::secondsSince2001(v.toDateTime());
        if (!(s > double(INT32_MIN) - 1 && s < double(INT32_MAX) + 1))
            return nullptr;
        const auto sec = static_cast<int32_t>(s);
        return plist_new_date(sec, static_cast<int32_t>((s - sec) * 1e6));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : v.toList()) {
            plist_t child = fromVariant(item, depth + 1);
            if (!child) {
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, child);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            plist_t child = fromVariant(it.value(), depth + 1);
            if (!child) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

// libplist builds its tree recursively and copies an object once for every
// reference to it, so a small crafted input could exhaust the stack (deep
// nesting) or the memory (an object graph whose shared parts double at each
// level). The shapes below are checked before libplist sees the bytes; they
// refuse only what `toVariant` would refuse anyway (too deep) or what no
// writer produces (far more nodes than the input has bytes).

/// Most nodes a binary list may expand to: a tree holds at most one node per
/// reference and every reference takes at least a byte.
qint64 maxNodes(qint64 bytes) {
    return 2 * bytes + 65536;
}

/// Whether the text from `p` to `end` starts with `prefix`. Inline: the
/// XML checks below ask it at every tag.
template <qsizetype N> bool startsWith(const char* p, const char* end, const char (&prefix)[N]) {
    return end - p >= N - 1 && std::memcmp(p, prefix, N - 1) == 0;
}

/// The greatest nesting of elements in XML text (comments, processing
/// instructions, declarations and character data are passed over), or -1
/// once it exceeds `limit`.
int xmlDepth(const QByteArray& data, int limit) {
    const char* p = data.constData();
    const char* const end = p + data.size();
    const auto skipPast = [&](const char* what) {
        const qsizetype at = QByteArrayView(p, end - p).indexOf(QByteArrayView(what));
        p = at < 0 ? end : p + at + qstrlen(what);
    };
    int depth = 0;
    int deepest = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        if (startsWith(p, end, "<!--")) {
            skipPast("-->");
        } else if (startsWith(p, end, "<![CDATA[")) {
            skipPast("]]>");
        } else if (startsWith(p, end, "<?")) {
            skipPast("?>");
        } else if (startsWith(p, end, "</")) {
            skipPast(">");
            depth = std::max(0, depth - 1);
        } else {
            // An element or a declaration: find the end of the tag, past
            // any quoted attribute values.
            const bool declaration = startsWith(p, end, "<!");
            char quote = 0;
            ++p;
            while (p < end && (quote || *p != '>')) {
                if (quote && *p == quote)
                    quote = 0;
                else if (!quote && (*p == '"' || *p == '\''))
                    quote = *p;
                ++p;
            }
            const bool selfClosing = p < end && p[-1] == '/';
            if (p < end)
                ++p;
            if (!declaration && !selfClosing) {
                deepest = std::max(deepest, ++depth);
                if (deepest > limit)
                    return -1;
            }
        }
    }
    return deepest;
}

/// Whether XML text holds the character U+0000, as a raw byte or as a
/// character reference, or a character reference that is no character at
/// all (empty, out of range: libplist's reading of those is its own). libplist
/// aborts the process when a string or key it read holds U+0000.
bool xmlHoldsNul(const QByteArray& data) {
    if (data.contains('\0'))
        return true;
    const char* p = data.constData();
    const char* const end = p + data.size();
    while (p < end) {
        // Only a '<' (that may open a comment or a character data section)
        // and a '&' (that may open a reference) matter; every other byte is
        // passed over here, without comparing the rest of the text.
        if (*p != '<' && *p != '&') {
            ++p;
            continue;
        }
        const QByteArrayView rest(p, end - p);
        if (startsWith(p, end, "<!--") || startsWith(p, end, "<![CDATA[")) {
            // No reference is expanded inside.
            const char* close = startsWith(p, end, "<!--") ? "-->" : "]]>";
            const qsizetype at = rest.indexOf(QByteArrayView(close));
            p = at < 0 ? end : p + at + 3;
            continue;
        }
        if (!startsWith(p, end, "&#")) {
            ++p;
            continue;
        }
        p += 2;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;
        quint32 value = 0;
        int digits = 0;
        for (; p < end; ++p) {
            int digit = -1;
            if (*p >= '0' && *p <= '9')
                digit = *p - '0';
            else if (hex && *p >= 'a' && *p <= 'f')
                digit = *p - 'a' + 10;
            else if (hex && *p >= 'A' && *p <= 'F')
                digit = *p - 'A' + 10;
            if (digit < 0)
                break;
            ++digits;
            value = std::min<quint32>(value * (hex ? 16 : 10) + quint32(digit), 0x110000);
        }
        if (digits == 0 || value == 0 || value > 0x10FFFF || p >= end || *p != ';')
            return true;
    }
    return false;
}

/// Big-endian unsigned integer of `size` (1 ... 8) bytes at `at`.
quint64 bigEndian(const uchar* at, int size) {
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | at[i];
    return v;
}

/// Whether a binary list's object graph, from its root, nests at most
/// `maxHeight` nodes deep, expands to at most `maxNodes(size)` nodes and
/// holds no cycle. A list whose frame (trailer and offset table) cannot be
/// read is refused, as libplist refuses it.
bool binaryShapeAcceptable(const QByteArray& data, int maxHeight) {
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qint64 size = data.size();
    if (size < 8 + 32)
        return true;
    const uchar* trailer = bytes + size - 32;
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const quint64 count = bigEndian(trailer + 8, 8);
    const quint64 root = bigEndian(trailer + 16, 8);
    const quint64 table = bigEndian(trailer + 24, 8);
    const qint64 objectsEnd = size - 32;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 ||
        root >= count || table >= quint64(objectsEnd) ||
        count > (quint64(objectsEnd) - table) / quint64(offsetSize))
        return false;

    // The references of a container object, or none for anything else.
    struct Children {
        qint64 first = 0; // position of the first reference
        quint64 count = 0;
    };
    const auto childrenOf = [&](quint64 object) -> Children {
        const quint64 at = bigEndian(bytes + table + object * quint64(offsetSize), offsetSize);
        if (at < 8 || at >= quint64(objectsEnd))
            return {};
        const uchar marker = bytes[at];
        const int type = marker >> 4;
        if (type != 0xA && type != 0xB && type != 0xC && type != 0xD)
            return {};
        quint64 n = marker & 0x0F;
        qint64 p = qint64(at) + 1;
        if (n == 0x0F) {
            if (p >= objectsEnd || (bytes[p] >> 4) != 0x1 || (bytes[p] & 0x0F) > 3)
                return {};
            const int width = 1 << (bytes[p] & 0x0F);
            if (p + 1 + width > objectsEnd)
                return {};
            n = bigEndian(bytes + p + 1, width);
            p += 1 + width;
        }
        const quint64 refs = type == 0xD ? 2 * n : n;
        if (n > quint64(objectsEnd) || refs > quint64(objectsEnd - p) / quint64(refSize))
            return {};
        return {p, refs};
    };

    // Whether libplist can take a leaf object: no string or key holding
    // U+0000 (libplist aborts the process on one), no date whose seconds do
    // not fit the 64-bit integer it converts them to (undefined behaviour).
    // An object whose bytes run out is left to libplist, which refuses it.
    const auto leafAcceptable = [&](quint64 object) {
        const quint64 at = bigEndian(bytes + table + object * quint64(offsetSize), offsetSize);
        if (at < 8 || at >= quint64(objectsEnd))
            return true;
        const uchar marker = bytes[at];
        const int type = marker >> 4;
        if (type == 0x3) {
            // Seconds as a 4- or 8-byte real; libplist refuses other sizes.
            const int size = 1 << (marker & 0x0F);
            if ((size != 4 && size != 8) || qint64(at) + 1 + size > objectsEnd)
                return true;
            const quint64 bits = bigEndian(bytes + at + 1, size);
            double seconds = 0;
            if (size == 4) {
                float f = 0;
                const auto bits32 = quint32(bits);
                std::memcpy(&f, &bits32, sizeof f);
                seconds = f;
            } else {
                std::memcpy(&seconds, &bits, sizeof seconds);
            }
            return std::isfinite(seconds) && std::fabs(seconds) < 9223372036854775808.0;
        }
        if (type != 0x5 && type != 0x6 && type != 0x7)
            return true;
        quint64 n = marker & 0x0F;
        qint64 p = qint64(at) + 1;
        if (n == 0x0F) {
            if (p >= objectsEnd || (bytes[p] >> 4) != 0x1 || (bytes[p] & 0x0F) > 3)
                return true;
            const int width = 1 << (bytes[p] & 0x0F);
            if (p + 1 + width > objectsEnd)
                return true;
            n = bigEndian(bytes + p + 1, width);
            p += 1 + width;
        }
        const int unit = type == 0x6 ? 2 : 1;
        if (n > quint64(objectsEnd - p) / quint64(unit))
            return true;
        for (quint64 i = 0; i < n; ++i) {
            const uchar* c = bytes + p + qint64(i) * unit;
            if (c[0] == 0 && (unit == 1 || c[1] == 0))
                return false;
        }
        return true;
    };

    // Depth-first over the graph, each object once: its height and the
    // number of nodes its tree expands to (held at the cap).
    const qint64 cap = maxNodes(size);
    enum : quint8 { unseen, open, closed };
    std::vector<quint8> state(count, unseen);
    std::vector<quint32> nodes(count, 0); // the cap fits: inputs are at most kMaxBytes
    std::vector<quint16> height(count, 0);
    struct Frame {
        quint64 object;
        Children children;
        quint64 next;
    };
    std::vector<Frame> stack;
    if (!leafAcceptable(root))
        return false;
    stack.push_back({root, childrenOf(root), 0});
    state[root] = open;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.children.count) {
            const quint64 child =
                bigEndian(bytes + f.children.first + qint64(f.next) * refSize, refSize);
            ++f.next;
            if (child >= count)
                continue; // libplist refuses a reference out of range
            if (state[child] == open)
                return false; // a cycle
            if (state[child] == unseen) {
                if (int(stack.size()) >= maxHeight || !leafAcceptable(child))
                    return false;
                state[child] = open;
                stack.push_back({child, childrenOf(child), 0});
            }
            continue;
        }
        qint64 total = 1;
        int tallest = 0;
        for (quint64 i = 0; i < f.children.count; ++i) {
            const quint64 child =
                bigEndian(bytes + f.children.first + qint64(i) * refSize, refSize);
            if (child >= count)
                continue;
            total = std::min(cap + 1, total + nodes[child]);
            tallest = std::max<int>(tallest, height[child]);
        }
        if (total > cap || tallest + 1 > maxHeight)
            return false;
        nodes[f.object] = quint32(total);
        height[f.object] = quint16(tallest + 1);
        state[f.object] = closed;
        stack.pop_back();
    }
    return true;
}

} // namespace

std::optional<QVariant> parse(const QByteArray& data, QString* error) {
    if (data.size() > kMaxBytes) {
        setError(error, QStringLiteral("The property list is too large."));
        return std::nullopt;
    }
    if (data.isEmpty()) {
        setError(error, QStringLiteral("The property list is empty."));
        return std::nullopt;
    }
    plist_t root = nullptr;
    const auto len = static_cast<uint32_t>(data.size());
    // The root is at depth 0 and `toVariant` refuses a node deeper than
    // kMaxDepth, so a tree more than kMaxDepth + 1 nodes high never converts;
    // it is refused before libplist recurses through it. In XML the <plist>
    // element and a leaf's own element come on top (and one more as slack).
    const bool binary = plist_is_binary(data.constData(), len);
    if (!binary && TextPropertyList::looksLikeText(data))
        return TextPropertyList::parse(data, error);
    if (binary ? !binaryShapeAcceptable(data, kMaxDepth + 1) : xmlDepth(data, kMaxDepth + 3) < 0) {
        setError(error, QStringLiteral("The property list is malformed, nested too deeply, "
                                       "repeats its objects too often or holds a value out of "
                                       "range."));
        return std::nullopt;
    }
    if (!binary && xmlHoldsNul(data)) {
        setError(error, QStringLiteral("The property list holds a null character."));
        return std::nullopt;
    }
    if (binary)
        plist_from_bin(data.constData(), len, &root);
    else
        plist_from_xml(data.constData(), len, &root);
    PlistPtr owner(root);
    if (!root) {
        setError(error, QStringLiteral("The data is not a property list."));
        return std::nullopt;
    }
    QVariant out;
    if (!toVariant(root, 0, out)) {
        setError(error, QStringLiteral(
                            "The property list is nested too deeply or holds an unknown type."));
        return std::nullopt;
    }
    return out;
}

std::optional<QVariant> readFile(const QString& path, QString* error) {
    const auto data = FileIO::read(path, kMaxBytes);
    if (!data) {
        setError(error, QStringLiteral("The file “%1” could not be read.").arg(path));
        return std::nullopt;
    }
    return parse(*data, error);
}

std::optional<QByteArray> serialize(const QVariant& value, Format format) {
    PlistPtr root(fromVariant(value, 0));
    if (!root)
        return std::nullopt;
    char* out = nullptr;
    uint32_t len = 0;
    if (format == Format::Xml)
        plist_to_xml(root.get(), &out, &len);
    else
        plist_to_bin(root.get(), &out, &len);
    if (!out)
        return std::nullopt;
    QByteArray bytes(out, static_cast<qsizetype>(len));
    std::free(out);
    return bytes;
}

} // namespace velmora::PropertyList
