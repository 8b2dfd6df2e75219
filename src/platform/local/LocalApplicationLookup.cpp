/*
 * Answers which applications open a link and where a bundle identifier lives, from a list kept in
 * memory. Each question takes the mutex, calls `refresh`, then walks the entries in scan order.
 * `refresh` condenses the folders' state into a signature and scans the bundles again only when
 * that text differs from the stored one.
 */
#include "platform/local/LocalApplicationLookup.h"

#include "core/grid/AppDiscovery.h"
#include "core/host/BundleReader.h"
#include "core/host/SystemLocations.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace velmora {

namespace {

/// The entries of the roots and of their subfolders, with the folders'
/// modification times: adding, removing or renaming a bundle there changes
/// it, even within the file system's timestamp granularity.
QString folderSignature(const QStringList& roots) {
    // A folder changed at 1000 ms holding A.app and B.app adds "/Applications@1000:A.app/B.app;".
    // Names are sorted so that an unchanged folder gives the same text each time.
    QString signature;
    const auto addFolder = [&](const QFileInfo& folder) {
        signature += folder.filePath() + QLatin1Char('@') +
                     QString::number(folder.lastModified().toMSecsSinceEpoch()) + QLatin1Char(':');
        const QStringList names =
            QDir(folder.filePath())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        signature += names.join(QLatin1Char('/')) + QLatin1Char(';');
    };
    for (const QString& root : roots) {
        const QFileInfo info(root);
        // A missing root still leaves a mark, so its later creation changes the signature.
        if (!info.isDir()) {
            signature += root + QStringLiteral("@none;");
            continue;
        }
        addFolder(info);
        const auto subfolders =
            QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        // Bundles count by name only: changes inside an ".app" folder leave the signature alone.
        for (const QFileInfo& sub : subfolders)
            if (sub.suffix() != QLatin1String("app"))
                addFolder(sub);
    }
    return signature;
}

} // namespace

// Takes no lock itself: callers must hold `mutex_`, as the mutable fields are rewritten here.
void LocalApplicationLookup::refresh() const {
    const QStringList roots = AppDiscovery::defaultRoots(Platform::get<SystemLocations>().home());
    const QString signature = folderSignature(roots);
    if (loaded_ && signature == signature_)
        return;
    entries_.clear();
    for (const auto& scanned : AppDiscovery::snapshot(roots, Platform::get<BundleReader>()).apps)
        entries_.push_back(Entry{scanned.app.bundleID, scanned.app.url, scanned.urlSchemes()});
    // This signature was taken before the scan, so a folder changed during the scan differs at the
    // next call and is read again.
    signature_ = signature;
    loaded_ = true;
}

QStringList LocalApplicationLookup::applicationsOpening(const QUrl& url) const {
    std::lock_guard lock(mutex_);
    refresh();
    const QString scheme = url.scheme().toLower();
    QStringList paths;
    if (scheme.isEmpty())
        return paths;
    for (const Entry& entry : entries_)
        if (entry.schemes.contains(scheme))
            paths.append(entry.path);
    return paths;
}

std::optional<QString> LocalApplicationLookup::applicationPath(const QString& bundleID) const {
    std::lock_guard lock(mutex_);
    refresh();
    for (const Entry& entry : entries_)
        if (entry.bundleID == bundleID)
            return entry.path;
    return std::nullopt;
}

} // namespace velmora
