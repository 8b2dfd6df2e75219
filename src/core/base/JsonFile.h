#pragma once

#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>

/// Reading and writing a value that lives in a JSON file of its own: the
/// steps every such store repeats (read with a size cap, parse, decode; encode,
/// keep an unreadable existing file under another name, write atomically).
namespace velmora::JsonFile {

/// Parses `bytes` and decodes the JSON with `fromJson`; nothing when the
/// bytes are larger than `maxBytes`, are not JSON or do not decode.
template <typename FromJson>
auto decodeWith(const QByteArray& bytes, FromJson&& fromJson,
                qint64 maxBytes = FileIO::kDefaultMaxBytes)
    -> decltype(fromJson(std::declval<const QJsonValue&>())) {
    if (bytes.size() > maxBytes)
        return std::nullopt;
    const auto json = Json::parse(bytes);
    if (!json)
        return std::nullopt;
    return std::forward<FromJson>(fromJson)(*json);
}

/// `decodeWith` using `T::fromJson`.
template <typename T>
std::optional<T> decode(const QByteArray& bytes, qint64 maxBytes = FileIO::kDefaultMaxBytes) {
    return decodeWith(
        bytes, [](const QJsonValue& json) { return T::fromJson(json); }, maxBytes);
}

/// The value in the store file; `T{}` when the file is missing, unreadable,
/// larger than `maxBytes` (it is then set aside, see `FileIO::readStore`) or
/// does not decode.
template <typename T> T load(const QString& path, qint64 maxBytes) {
    const FileIO::Stamp read = FileIO::stamp(path);
    const auto bytes = FileIO::readStore(path, maxBytes);
    if (!bytes)
        return T{};
    auto value = decode<T>(*bytes, maxBytes);
    if (!value)
        return T{};
    FileIO::noteDecodes(path, read);
    return std::move(*value);
}

/// Writes `bytes` atomically to `path`, creating missing folders. An existing
/// file that `decodes` rejects is set aside first; when that fails nothing is
/// written and the result is false. A file this process wrote, or read and
/// decoded, and nobody changed since (`FileIO::knownToDecode`) is replaced
/// without being read and decoded again: a long list's file costs as much to
/// check as to write.
template <typename Decodes>
[[nodiscard]] bool writeKeepingUnreadable(const QString& path, const QByteArray& bytes,
                                          Decodes&& decodes, QString* error = nullptr) {
    if (!FileIO::knownToDecode(path) &&
        !FileIO::setAsideIfUndecodable(path, std::forward<Decodes>(decodes))) {
        setError(error,
                 QStringLiteral("The unreadable file “%1” could not be set aside.").arg(path));
        return false;
    }
    if (!FileIO::writeAtomically(path, bytes, error))
        return false;
    FileIO::noteDecodes(path, FileIO::stamp(path));
    return true;
}

/// Writes `value.toJson()` with the compact encoder through
/// `writeKeepingUnreadable`, an existing file counting as readable when it
/// decodes as a `T` within `maxBytes`. False with `error` set when the value
/// cannot be encoded, an unreadable file cannot be set aside or the write fails.
template <typename T>
[[nodiscard]] bool saveCompact(const QString& path, const T& value, QString* error = nullptr,
                               qint64 maxBytes = FileIO::kDefaultMaxBytes) {
    const auto bytes = Json::encodeCompact(value.toJson());
    if (!bytes) {
        setError(error, QStringLiteral("The value holds a number that is not finite."));
        return false;
    }
    return writeKeepingUnreadable(
        path, *bytes,
        [maxBytes](const QByteArray& old) { return decode<T>(old, maxBytes).has_value(); }, error);
}

} // namespace velmora::JsonFile
