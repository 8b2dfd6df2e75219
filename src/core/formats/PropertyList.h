#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace velmora {

/// A keyed-archive object reference (the property-list UID type).
struct PlistUid {
    quint64 value = 0;
    bool operator==(const PlistUid&) const = default;
};

/// Property lists (XML and binary; the old text form is read too) read into and written from
/// QVariant trees: dictionaries become QVariantMap, arrays QVariantList, strings QString, integers
/// qint64 (unsigned ones above INT64_MAX quint64), reals double, booleans bool, data QByteArray,
/// dates QDateTime (UTC) and UIDs PlistUid.
namespace PropertyList {

/// Largest input the readers take; larger inputs are refused.
constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;
/// Deepest nesting the readers convert; deeper inputs are refused.
constexpr int kMaxDepth = 256;

/// Parses XML, binary or old text (`TextPropertyList`) property-list bytes.
/// Nothing for malformed, oversized or too deeply nested input.
std::optional<QVariant> parse(const QByteArray& data, QString* error = nullptr);

/// Reads and parses a file (nothing when missing or unreadable).
std::optional<QVariant> readFile(const QString& path, QString* error = nullptr);

enum class Format { Xml, Binary };

/// Writes a QVariant tree in either format; nothing when the tree holds a
/// type that has no property-list form.
std::optional<QByteArray> serialize(const QVariant& value, Format format);

} // namespace PropertyList
} // namespace velmora

Q_DECLARE_METATYPE(velmora::PlistUid)
