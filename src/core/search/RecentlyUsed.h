#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

/// The desktop's list of recently used files ("recently-used.xbel", the XML
/// bookmark file that desktop applications keep up to date). Read only; no
/// state, no errors reported: whatever cannot be read gives fewer or no
/// dates.
namespace velmora::RecentlyUsed {

/// Largest list that is read; a bigger file is ignored as a whole.
inline constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

/// One application that registered a bookmark.
struct Application {
    /// The name it registered under (often its program name).
    QString name;
    /// The command line it registered, as written ("'gedit %u'").
    QString exec;
    /// When it last used the file; invalid when not given or unreadable.
    QDateTime modified;

    bool operator==(const Application&) const = default;
};

/// One complete bookmark of a local file.
struct Bookmark {
    /// Absolute path of the file.
    QString path;
    /// The latest of the bookmark's "modified" and "visited" times and its
    /// applications' "modified" times; invalid when none is readable.
    QDateTime used;
    /// The applications that used it, in file order.
    QList<Application> applications;

    bool operator==(const Bookmark&) const = default;
};

/// "recently-used.xbel" in the user's data folder (`$XDG_DATA_HOME`, else
/// "~/.local/share").
QString defaultPath();

/// The bookmarks of local files ("file:" links) in file order. A bookmark
/// cut off by a malformed tail is left out.
QList<Bookmark> bookmarks(const QByteArray& xbel);

/// When each local file of the list was last used (`Bookmark::used`), by
/// absolute path. Entries that carry no readable time are left out.
QHash<QString, QDateTime> parse(const QByteArray& xbel);

/// The bytes of the list at `path`; empty when it is missing, unreadable,
/// not a regular file (a FIFO is never waited on) or larger than `kMaxBytes`.
QByteArray read(const QString& path);

/// `parse` of the file at `path`; empty when `read` gives nothing.
QHash<QString, QDateTime> load(const QString& path);

/// The program an application's "exec" names: its first word, without the
/// quotes around the command or the word, reduced to the file name.
QString program(const QString& exec);

/// The files an app used, newest first (by that app's own time, else the
/// bookmark's), at most `limit`, only files that exist now. An app is
/// matched by an application whose program has the file name of
/// `executable`, or whose name equals `name` or that file name (case
/// ignored). Empty `executable` and `name` match nothing.
QStringList filesUsedBy(const QList<Bookmark>& bookmarks, const QString& executable,
                        const QString& name, qsizetype limit);

} // namespace velmora::RecentlyUsed
