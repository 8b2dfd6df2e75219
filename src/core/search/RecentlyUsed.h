#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

/// The desktop's list of recently used files ("recently-used.xbel", the XML
/// bookmark file that desktop applications keep up to date). Read only; no
/// state, no errors reported: whatever cannot be read gives fewer or no
/// dates.
namespace velmora::RecentlyUsed {

/// Largest list that is read; a bigger file is ignored as a whole.
inline constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

/// "recently-used.xbel" in the user's data folder (`$XDG_DATA_HOME`, else
/// "~/.local/share").
QString defaultPath();

/// When each local file of the list was last used (the latest of the
/// bookmark's "modified" and "visited" times and its applications'
/// "modified" times), by absolute path. Entries that are not "file:" links,
/// or that carry no readable time, are left out.
QHash<QString, QDateTime> parse(const QByteArray& xbel);

/// `parse` of the file at `path`; empty when it is missing, unreadable or
/// larger than `kMaxBytes`.
QHash<QString, QDateTime> load(const QString& path);

} // namespace velmora::RecentlyUsed
