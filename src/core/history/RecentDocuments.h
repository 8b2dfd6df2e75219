#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

/// The documents an app opened recently, from the per-app lists that the
/// system keeps (keyed archives of bookmark data). Read only; no state, no
/// errors reported: whatever cannot be read gives fewer or no documents.
namespace velmora::RecentDocuments {

/// The recent-documents folder under a home folder.
QString folder(const QString& home);

/// The existing documents of the list of `bundleID` in `folder`, in list
/// order, at most `limit`. The list is "<bundle ID in lower case>.sfl4",
/// else ".sfl3", else ".sfl2"; only the first that exists is read. A bundle
/// ID that is empty or holds "/", ".." or a NUL character finds no list.
QList<QUrl> list(const QString& bundleID, qint64 limit, const QString& folder);

/// The existing documents named by a list's bytes, at most `limit`. The
/// archive may hold only dictionaries, arrays, data, strings, numbers, UUIDs
/// and dates; its root is a dictionary whose "items" are dictionaries with
/// bookmark data under "Bookmark". A bookmark's path is taken as a path of
/// the system (resolved under the system root); volumes are never mounted.
QList<QUrl> urls(const QByteArray& archive, qint64 limit);

} // namespace velmora::RecentDocuments
