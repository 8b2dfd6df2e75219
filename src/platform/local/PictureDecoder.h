#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

/// Reading and decoding picture files that come from outside: app icons,
/// theme icons and the user's own pictures. Safe on any thread.
namespace velmora::PictureDecoder {

/// The largest picture file read.
inline constexpr qint64 kMaxFileBytes = 16LL * 1024 * 1024;
/// The largest decoded picture accepted, in pixels per side.
inline constexpr int kMaxSide = 4096;

/// The bytes of `path` when it is a regular file (after following links) of
/// at most `maxBytes`; none for anything else. A named pipe or a device is
/// never waited on.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes = kMaxFileBytes);

/// Decodes a picture through Qt's image plugins. Of an icon file holding
/// several sizes only the smallest picture of at least `pixels` (else the
/// largest) is decoded; a scalable picture is drawn at `pixels`. Null when
/// the data is no picture, or one larger than `kMaxSide`.
QImage decode(const QByteArray& bytes, int pixels);

} // namespace velmora::PictureDecoder
