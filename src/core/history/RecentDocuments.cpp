/*
 * Finds the list file of an app, decodes its archive and turns the bookmarks inside into file URLs
 * of documents that exist. The lookup by bundle ID reads one file and hands its bytes to the
 * decoder, which can also be called alone and so tests the limit again. Failures give an empty or
 * shorter result, so a caller cannot tell an unreadable list from an empty one.
 */
#include "core/history/RecentDocuments.h"

#include "core/base/FileIO.h"
#include "core/base/Shared.h"
#include "core/formats/Bookmark.h"
#include "core/formats/KeyedArchive.h"
#include "core/host/SystemLocations.h"

#include <QDir>
#include <QFileInfo>

namespace velmora::RecentDocuments {
namespace {

// The lists are small; a file far larger than any list is not read.
constexpr qint64 kMaxListBytes = 16LL * 1024 * 1024;

// The ID becomes part of a file name, so a slash in it would point to another folder. The test for
// two dots applies anywhere in the ID: "a..b" is refused too.
bool safeStem(const QString& bundleID) {
    return !bundleID.isEmpty() && !bundleID.contains(QLatin1Char('/')) &&
           !bundleID.contains(QLatin1String("..")) && !bundleID.contains(QChar(0));
}

} // namespace

QString folder(const QString& home) {
    return QDir(home).filePath(
        QStringLiteral("Library/Application Support/com.apple.sharedfilelist/"
                       "com.apple.LSSharedFileList.ApplicationRecentDocuments"));
}

QList<QUrl> list(const QString& bundleID, qint64 limit, const QString& folder) {
    if (!safeStem(bundleID) || limit < 1)
        return {};
    const QString stem = bundleID.toLower();
    for (const char* extension : {"sfl4", "sfl3", "sfl2"}) {
        const QString path =
            QDir(folder).filePath(stem + QLatin1Char('.') + QLatin1String(extension));
        if (!QFileInfo::exists(path))
            continue;
        const auto bytes = FileIO::read(path, kMaxListBytes);
        // An unreadable file ends the search; the remaining extensions are not tried.
        if (!bytes)
            return {};
        return urls(*bytes, limit);
    }
    return {};
}

QList<QUrl> urls(const QByteArray& archive, qint64 limit) {
    if (limit < 1)
        return {};
    static const QSet<QString> allowed{QStringLiteral("NSDictionary"), QStringLiteral("NSArray"),
                                       QStringLiteral("NSData"),       QStringLiteral("NSString"),
                                       QStringLiteral("NSNumber"),     QStringLiteral("NSUUID"),
                                       QStringLiteral("NSDate")};
    const auto root = KeyedArchive::unarchive(archive, allowed);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariant items = root->toMap().value(QStringLiteral("items"));
    if (items.metaType().id() != QMetaType::QVariantList)
        return {};
    const QVariantList list = items.toList();
    // One item that is not a dictionary discards the whole list, even when it lies beyond the
    // limit; a dictionary without a usable bookmark is merely skipped below.
    for (const QVariant& item : list)
        if (item.metaType().id() != QMetaType::QVariantMap)
            return {};

    const auto& locations = Shared<SystemLocations>::get();
    QList<QUrl> out;
    for (const QVariant& item : list) {
        const QVariant data = item.toMap().value(QStringLiteral("Bookmark"));
        if (data.metaType().id() != QMetaType::QByteArray)
            continue;
        const auto bookmark = Bookmark::parse(data.toByteArray());
        if (!bookmark)
            continue;
        const auto path = bookmark->path();
        if (!path)
            continue;
        const QString local = locations.resolve(*path);
        // Skipped documents do not count towards the limit: with a limit of 2 and the first of
        // three documents gone, the second and third are returned.
        if (!QFileInfo::exists(local))
            continue;
        out.append(QUrl::fromLocalFile(local));
        if (out.size() >= limit)
            break;
    }
    return out;
}

} // namespace velmora::RecentDocuments
