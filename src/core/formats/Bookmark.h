#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// Reader of bookmark data (the "book" blobs that the system stores for a
/// file URL in recent-items lists and login items), read with our own code.
/// It reads what locates the file: its path components and the volume; the
/// rest of the blob (file IDs, sandbox extensions, resource values) is
/// ignored.
///
/// The bytes come from outside: the declared length must fit the data, every
/// offset is range checked, the chain of tables of contents is followed at
/// most `kMaxTables` times and never twice through the same table, and the
/// path must be an array of strings (nothing nested is followed).
struct Bookmark {
    /// Largest blob the reader takes.
    static constexpr qsizetype kMaxBytes = 4 * 1024 * 1024;
    /// Most tables of contents followed.
    static constexpr int kMaxTables = 64;

    /// The path of the file from the root of the file system, one component
    /// per entry ("Users", "me", "Documents", "a.txt").
    QStringList pathComponents;
    /// The mount point of the file's volume ("/", "/Volumes/USB"), when given.
    std::optional<QString> volumePath;
    /// The volume's name ("Macintosh HD"), when given.
    std::optional<QString> volumeName;

    bool operator==(const Bookmark&) const = default;

    /// Parses bookmark bytes; nothing for another format (a legacy alias, for
    /// example), truncated or malformed data, or one without a path.
    static std::optional<Bookmark> parse(const QByteArray& data, QString* error = nullptr);

    /// The absolute path: "/" and the components joined, "." and empty
    /// components dropped and ".." taken back (never above the root).
    /// Nothing when a component holds "/" or a NUL character.
    std::optional<QString> path() const;
};

} // namespace velmora
