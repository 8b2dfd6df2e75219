#include "platform/local/LocalApplicationLookup.h"

#include "core/AppDiscovery.h"
#include "platform/BundleReader.h"
#include "platform/Platform.h"
#include "platform/SystemLocations.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace velmora {

namespace {

/// The modification times of the roots and of their subfolders: a change of
/// any list of entries there changes it.
QString folderSignature(const QStringList& roots) {
    QString signature;
    for (const QString& root : roots) {
        const QFileInfo info(root);
        signature += root + QLatin1Char('=') +
                     QString::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1) +
                     QLatin1Char(';');
        if (!info.isDir())
            continue;
        const auto subfolders =
            QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo& sub : subfolders) {
            if (sub.suffix() == QLatin1String("app"))
                continue;
            signature += sub.fileName() + QLatin1Char('=') +
                         QString::number(sub.lastModified().toMSecsSinceEpoch()) + QLatin1Char(';');
        }
    }
    return signature;
}

QSet<QString> declaredSchemes(const QVariantMap& info) {
    QSet<QString> schemes;
    const QVariant types = info.value(QStringLiteral("CFBundleURLTypes"));
    for (const QVariant& type : types.toList()) {
        const QVariant list = type.toMap().value(QStringLiteral("CFBundleURLSchemes"));
        for (const QVariant& scheme : list.toList())
            if (scheme.typeId() == QMetaType::QString)
                schemes.insert(scheme.toString().toLower());
    }
    return schemes;
}

} // namespace

void LocalApplicationLookup::refresh() const {
    const QStringList roots = AppDiscovery::defaultRoots(Platform::get<SystemLocations>().home());
    const QString signature = folderSignature(roots);
    if (loaded_ && signature == signature_)
        return;
    const auto& reader = Platform::get<BundleReader>();
    entries_.clear();
    for (const InstalledApp& app : AppDiscovery::scan(roots)) {
        Entry entry{app.bundleID, app.url, {}};
        if (const auto bundle = reader.open(app.url))
            entry.schemes = declaredSchemes(bundle->info);
        entries_.push_back(std::move(entry));
    }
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
