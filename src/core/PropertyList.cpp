/*
 * Converts property lists between bytes and Qt variants, with libplist doing the parsing and
 * writing. Reading runs from readFile to parse, which chooses the binary or XML reader and hands
 * the node tree to toVariant; writing runs from serialize through fromVariant to bytes. Both
 * converters recurse under the same depth limit and give up at the first node or value they cannot
 * map, so a caller gets a complete result or nullopt.
 */
#include "core/PropertyList.h"

#include "core/Dates.h"
#include "core/FileIO.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace velmora::PropertyList {
namespace {

// Lets a unique_ptr own a libplist tree; freeing the root frees its children too, so only roots
// may be held this way.
struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Callers may pass a null `error` when they do not want the text.
void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Recurses one level per container, with the root at depth 0. On false, `out` holds nothing
// usable, and every enclosing call returns false as well.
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
    case PLIST_STRING:
    case PLIST_KEY: {
        char* s = nullptr;
        if (plist_get_node_type(node) == PLIST_KEY)
            plist_get_key_val(node, &s);
        else
            plist_get_string_val(node, &s);
        // fromUtf8 copies the text, so libplist's buffer can be freed right after.
        out = s ? QString::fromUtf8(s) : QString();
        std::free(s);
        return true;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        // Built from pointer and length, not as a C string, so zero bytes inside the data survive.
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
        // The wrapper type keeps a UID distinct from a plain integer, which fromVariant relies on
        // to write it back as a UID.
        out = QVariant::fromValue(PlistUid{v});
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(static_cast<qsizetype>(n));
        for (uint32_t i = 0; i < n; ++i) {
            QVariant item;
            // The item is borrowed from the array and must not be freed here; the root's owner in
            // parse releases it.
            if (!toVariant(plist_array_get_item(node, i), depth + 1, item))
                return false;
            list.append(item);
        }
        out = list;
        return true;
    }
    case PLIST_DICT: {
        // QVariantMap sorts by key, so the order of entries in the source is not kept.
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
            // A failure is recorded in `ok` instead of returning at once, because the key and the
            // iterator are both heap allocations that still have to be freed.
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
            // Integers arrive from toVariant as LongLong, so {CF$UID: 5} becomes PlistUid{5},
            // while a missing key or a string value fails the type test and leaves an ordinary
            // map.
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

// Returns a new node that the caller owns, or nullptr when the value or anything nested in it has
// no property list form.
plist_t fromVariant(const QVariant& v, int depth) {
    if (depth > kMaxDepth)
        return nullptr;
    // Tested ahead of the switch because the id of a custom metatype is assigned at run time and
    // cannot be a case label.
    if (v.metaType() == QMetaType::fromType<PlistUid>())
        return plist_new_uid(v.value<PlistUid>().value);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return plist_new_bool(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // All four integer types share one node kind, so the width is lost: an int 5 reads back as
        // a qint64 5.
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
        const double s = Dates::secondsSince2001(v.toDateTime());
        // Splits the seconds into whole and microsecond parts: 1.5 gives sec 1 and usec 500000,
        // which toVariant adds up to 1.5 again.
        const auto sec = static_cast<int32_t>(s);
        return plist_new_date(sec, static_cast<int32_t>((s - sec) * 1e6));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : v.toList()) {
            plist_t child = fromVariant(item, depth + 1);
            if (!child) {
                // Children already appended belong to the array, so this one call releases them as
                // well.
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, child);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        // A named copy, so that begin and end refer to the same live map.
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
        // An invalid QVariant also ends here, so a single empty entry makes the whole conversion
        // fail.
        return nullptr;
    }
}

} // namespace

std::optional<QVariant> parse(const QByteArray& data, QString* error) {
    // Must come before the size is narrowed to 32 bits for libplist below.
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
    if (plist_is_binary(data.constData(), len))
        plist_from_bin(data.constData(), len, &root);
    else
        plist_from_xml(data.constData(), len, &root);
    // Takes ownership before the null check so that every return from here on frees the tree; a
    // null root is simply not freed.
    PlistPtr owner(root);
    if (!root) {
        setError(error, QStringLiteral("The data is not a property list."));
        return std::nullopt;
    }
    QVariant out;
    if (!toVariant(root, 0, out)) {
        // toVariant reports only success or failure, so one message covers both causes.
        setError(error, QStringLiteral(
                            "The property list is nested too deeply or holds an unknown type."));
        return std::nullopt;
    }
    return out;
}

std::optional<QVariant> readFile(const QString& path, QString* error) {
    // The limit passed to the reader is the same one parse checks.
    const auto data = FileIO::read(path, kMaxBytes);
    if (!data) {
        setError(error, QStringLiteral("The file “%1” could not be read.").arg(path));
        return std::nullopt;
    }
    return parse(*data, error);
}

std::optional<QByteArray> serialize(const QVariant& value, Format format) {
    // The owner frees the tree on each return; the bytes written below are a separate allocation.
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
    // Copies the buffer, which is then freed by hand because PlistPtr covers only the tree.
    QByteArray bytes(out, static_cast<qsizetype>(len));
    std::free(out);
    return bytes;
}

} // namespace velmora::PropertyList
