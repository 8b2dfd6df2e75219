#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace velmora::FileIO {

/// The size cap `read` applies unless it is given another.
inline constexpr qint64 kDefaultMaxBytes = 256LL * 1024 * 1024;

/// Reads a whole file; nullopt when it is missing, unreadable, not a regular
/// file or larger than `maxBytes`, with the reason as a sentence in `error`.
/// Only regular files are opened, and without waiting: a path may name a
/// FIFO or a device (a link to /dev/zero, a pipe nobody writes), which would
/// block the reader or never end.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes = kDefaultMaxBytes,
                               QString* error = nullptr);

/// "16 MiB", "64 KiB" or "100 bytes": a size cap as users read it.
QString sizeText(qint64 bytes);

/// True when `path` names a regular file (after following symbolic links).
bool isRegularFile(const QString& path);

/// Reads a file the app keeps for itself (a store). Like `read`, but a file
/// larger than `maxBytes` is set aside ("<path>.unreadable-<milliseconds>")
/// at once and named in a line on the standard error: it is kept whole, and
/// no later save can overwrite it. Anything at the path that is not a regular
/// file is reported and not opened. Nullopt in every such case.
std::optional<QByteArray> readStore(const QString& path, qint64 maxBytes);

/// One line on the standard error about a store the app could not use
/// ("velmora: " and `text`).
void reportStore(const QString& text);

/// Creates the parent folder (with intermediate folders) and writes `data`
/// atomically: a temporary file beside the target, written whole and synced
/// to the disk, then a rename. Every write and the sync are checked, so a
/// full disk or an I/O error never puts a short file in the target's place:
/// on failure the old file is untouched and `error` says why.
[[nodiscard]] bool writeAtomically(const QString& path, const QByteArray& data,
                                   QString* error = nullptr);

// ----- Folders shared with other computers or programs ------------------------
//
// A sync client (or another program) puts what it likes into such a folder,
// symbolic links included, so what lies below it is outside input. The
// folder itself is the user's choice and is reached as its path says; below
// it no link is followed: every folder on the way and the file itself are
// opened without following links, so a link met there is reported and left
// alone, never read or written through. `relative` is a path below `root`
// ("velmora/setup.velmora") without "." or ".." parts.

/// What a path below a shared folder names, links not followed.
struct Entry {
    enum class Kind {
        missing,
        /// A symbolic link, at the path or at a folder on the way to it.
        link,
        /// Anything else that is not a regular file, or a path that could
        /// not be looked at.
        other,
        file,
    };
    Kind kind = Kind::missing;
    /// Of a file: its size and modification time (milliseconds since 1970).
    qint64 size = -1;
    qint64 modifiedMs = -1;
    /// The reason as a sentence, for every kind but `file`.
    QString why;
    /// Of a link: its path (the path asked for, or a folder on the way).
    QString link;

    bool operator==(const Entry&) const = default;
};
Entry entryBelow(const QString& root, const QString& relative);

/// `read` for a file below a shared folder. A symbolic link at the path or
/// on the way gives nullopt with `link` set to the link's path (else it is
/// emptied).
std::optional<QByteArray> readBelow(const QString& root, const QString& relative, qint64 maxBytes,
                                    QString* error = nullptr, QString* link = nullptr);

/// `writeAtomically` for a file below a shared folder: missing folders
/// below `root` are made, the temporary file is made in the file's own
/// folder and renamed over the file. A symbolic link at the path or on the
/// way to it is left alone: false, with `link` set to the link's path (else
/// it is emptied). Nothing outside `root` is ever written.
[[nodiscard]] bool writeAtomicallyBelow(const QString& root, const QString& relative,
                                        const QByteArray& data, QString* error = nullptr,
                                        QString* link = nullptr);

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

/// What tells one version of a file from another without reading it: the
/// device and inode (an atomic write makes a new inode), the size and the
/// modification time in nanoseconds, of the file a path names after symbolic
/// links. All empty for a path that names nothing.
struct Stamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;

    bool operator==(const Stamp&) const = default;
};
Stamp stamp(const QString& path);

/// Notes that the store file at `path`, as `stamp` shows it, decodes: this
/// process wrote it, or read and decoded it. Until the file changes,
/// `knownToDecode(path)` says so, and a writer may replace it without reading
/// it back to learn whether it is the user's unreadable file. A reader takes
/// the stamp before it reads, so that a file changed meanwhile is not taken
/// for the one it decoded. Any thread.
void noteDecodes(const QString& path, const Stamp& stamp);
/// True while the file at `path` is as it was when noted with `noteDecodes`.
bool knownToDecode(const QString& path);

/// A value read from a file, read again only when the file's `Stamp` or the
/// path changed. One instance serves one thread.
template <typename T> class Cached {
public:
    /// The value `load(path)` gave for the file as it is now.
    template <typename Load> const T& get(const QString& path, Load&& load) {
        const Stamp now = stamp(path);
        if (!value_ || path != path_ || now != stamp_) {
            value_ = load(path);
            path_ = path;
            stamp_ = now;
        }
        return *value_;
    }

private:
    std::optional<T> value_;
    QString path_;
    Stamp stamp_;
};

} // namespace velmora::FileIO
