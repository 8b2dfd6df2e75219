#include "core/grid/AppDiscovery.h"

#include "core/base/Text.h"
#include "platform/BundleReader.h"
#include "platform/DesktopApps.h"
#include "platform/Platform.h"
#include "platform/SystemLocations.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace velmora::AppDiscovery {
namespace {

const QString kAppSuffix = QStringLiteral(".app");

/// Every entry of `folder`, hidden ones included, in the order the file
/// system lists them.
constexpr QDir::Filters kAllEntries =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool isHidden(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

/// The path extension is exactly "app" (case-sensitive). Names starting with
/// a dot are filtered out before this is asked.
bool hasAppExtension(const QString& name) {
    return name.size() > kAppSuffix.size() && name.endsWith(kAppSuffix);
}

std::optional<InstalledApp> readApp(const BundleReader& reader, const QString& bundlePath) {
    const auto bundle = reader.open(bundlePath);
    if (!bundle || !bundle->identifier)
        return std::nullopt;
    const QVariant backgroundOnly = bundle->info.value(QStringLiteral("LSBackgroundOnly"));
    if (backgroundOnly.typeId() == QMetaType::Bool && backgroundOnly.toBool())
        return std::nullopt;
    QString name = reader.displayName(bundlePath);
    name.remove(kAppSuffix);
    return InstalledApp{*bundle->identifier, name, reader.resolveSymlinks(bundlePath)};
}

struct Walk {
    const BundleReader& reader;
    QSet<QString> seen;
    std::vector<InstalledApp> found;

    void consider(const QString& bundlePath) {
        if (auto app = readApp(reader, bundlePath))
            add(std::move(*app));
    }

    void add(InstalledApp app) {
        if (seen.contains(app.bundleID))
            return;
        seen.insert(app.bundleID);
        found.push_back(std::move(app));
    }

    /// The apps directly inside a first-level subfolder; nothing deeper.
    void subfolder(const QString& folder) {
        QDirIterator it(folder, kAllEntries);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            if (!isHidden(name) && hasAppExtension(name))
                consider(it.filePath());
        }
    }

    void root(const QString& folder) {
        QDirIterator it(folder, kAllEntries);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            if (isHidden(name))
                continue;
            if (hasAppExtension(name)) {
                consider(it.filePath());
                continue;
            }
            // The directory flag of the entry itself: a symbolic link is not
            // a directory, whatever it points to.
            const QFileInfo info = it.fileInfo();
            if (!info.isSymLink() && info.isDir())
                subfolder(it.filePath());
        }
    }
};

/// The bundles of `roots`, then with `entries` this desktop's application
/// entries, sorted by name.
std::vector<InstalledApp> find(const QStringList& roots, bool entries) {
    Walk walk{Platform::get<BundleReader>(), {}, {}};
    for (const QString& root : roots)
        walk.root(root);
    if (entries)
        for (DesktopApps::Entry& entry : Platform::get<DesktopApps>().entries())
            walk.add({std::move(entry.identifier), std::move(entry.name), std::move(entry.path)});
    Text::sortLocalizedStandard(walk.found, [](const InstalledApp& a) { return a.name; });
    return std::move(walk.found);
}

} // namespace

QStringList defaultRoots(const QString& home) {
    const auto& locations = Platform::get<SystemLocations>();
    QStringList roots = {
        locations.resolve(QStringLiteral("/Applications")),
        locations.resolve(QStringLiteral("/Applications/Utilities")),
        locations.resolve(QStringLiteral("/Applications/Setapp")),
        locations.resolve(QStringLiteral("/System/Applications")),
        locations.resolve(QStringLiteral("/System/Applications/Utilities")),
        locations.resolve(QStringLiteral("/System/Library/CoreServices/Applications")),
        QDir(home).filePath(QStringLiteral("Applications")),
        QDir(home).filePath(QStringLiteral("Applications/Chrome Apps.localized")),
    };
    const QString volumes = locations.resolve(QStringLiteral("/Volumes"));
    QDirIterator it(volumes, kAllEntries);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() == QStringLiteral("Macintosh HD"))
            continue;
        roots.append(volumes + QLatin1Char('/') + it.fileName() + QStringLiteral("/Applications"));
    }
    return roots;
}

std::vector<InstalledApp> scan(const QStringList& roots) {
    return find(roots, false);
}

std::vector<InstalledApp> scanInstalled(const QStringList& roots) {
    return find(roots, true);
}

std::optional<InstalledApp> app(const QString& bundlePath) {
    return readApp(Platform::get<BundleReader>(), bundlePath);
}

} // namespace velmora::AppDiscovery
