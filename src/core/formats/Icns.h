#pragma once

#include <QByteArray>
#include <QList>

/// The table of contents of an Apple icon file (".icns") and the choice of
/// the representation to decode, so that only one picture of a file that
/// holds many sizes (16 to 1024 pixels) is ever decoded.
namespace velmora::Icns {

/// How the picture data of an entry is stored.
enum class Coding {
    png,      ///< a PNG file
    jpeg2000, ///< a JPEG 2000 stream (no decoder on this machine)
    packed,   ///< the old run-length or ARGB forms, decoded by the icns image plugin
};

/// One picture of the file.
struct Entry {
    QByteArray type;  ///< the four-character type, e.g. "ic07"
    qsizetype offset; ///< where the entry (its 8-byte header) starts
    qsizetype length; ///< the entry's length, header included
    int pixels;       ///< the picture's width and height in pixels
    Coding coding;
    /// The offset of the alpha mask entry of a packed picture; -1 when none.
    qsizetype maskOffset = -1;
    qsizetype maskLength = 0;
};

/// The picture entries of `data`, in file order; masks, the table of
/// contents and unknown types are left out. Stops at the first entry that
/// does not fit in the data. Empty when `data` is not an icon file.
QList<Entry> entries(const QByteArray& data);

/// The entries worth trying for a picture of `pixels`, best first: those at
/// least that large from the smallest up, then the smaller ones from the
/// largest down. JPEG 2000 entries are left out.
QList<Entry> candidates(const QByteArray& data, int pixels);

/// An icon file holding only `entry` (and its mask), for the image plugin to
/// decode without touching the other pictures.
QByteArray singleEntryFile(const QByteArray& data, const Entry& entry);

/// True when `data` starts like an icon file.
bool isIcns(const QByteArray& data);

} // namespace velmora::Icns
