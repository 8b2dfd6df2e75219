#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace velmora::FileIO {

/// The size cap `read` applies unless it is given another.
inline constexpr qint64 kDefaultMaxBytes = 256LL * 1024 * 1024;

/// Reads a whole file; nullopt when it is missing, unreadable or larger than
/// `maxBytes`.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes = kDefaultMaxBytes);

/// Creates the parent folder (with intermediate folders) and writes `data`
/// atomically: a temporary file beside the target, then a rename. On failure
/// the old file is untouched and `error` says why.
[[nodiscard]] bool writeAtomically(const QString& path, const QByteArray& data,
                                   QString* error = nullptr);

/// Moves an existing file to "<path>.unreadable-<milliseconds since 1970>" so
/// that nothing overwrites it. Gives the new path, or nullopt when there was
/// nothing to move or the move failed.
std::optional<QString> setAside(const QString& path);

/// Store writers call this before writing `path`: when the file exists and
/// `decodes` says its current bytes are not a valid file of its kind, the
/// file is set aside first, so an unreadable user file is never overwritten.
/// False when such a file could not be moved: the caller must not write.
[[nodiscard]] bool setAsideIfUndecodable(const QString& path,
                                         const std::function<bool(const QByteArray&)>& decodes);

} // namespace velmora::FileIO
