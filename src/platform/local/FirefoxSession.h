#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::FirefoxSession {

/// Largest session file read, and largest size its header may announce.
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxDecodedBytes = 256LL * 1024 * 1024;
/// The most an LZ4 block can expand: decoded bytes per compressed byte.
inline constexpr qint64 kMaxExpansion = 255;

/// The content of a "mozLz4" file: the magic "mozLz40\0", the decoded size
/// as a 32-bit little-endian number, then one LZ4 block. None when the
/// magic is wrong, the size is beyond the cap or beyond what the block can
/// expand to, or the block does not decode to exactly that size.
std::optional<QByteArray> decode(const QByteArray& file);

/// The address of the current page of every tab of every open window of a
/// session (JSON), windows and tabs in stored order. Malformed parts are
/// passed over.
QStringList tabs(const QByteArray& sessionJson);

/// The session files of the Firefox profiles under `home` (the usual and the
/// Flatpak profile folders, as "profiles.ini" lists them), newest first.
QStringList recoveryFiles(const QString& home);

/// The tabs of the newest readable session file under `home`.
QStringList openTabs(const QString& home);

} // namespace velmora::FirefoxSession
