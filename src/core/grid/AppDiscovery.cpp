#include "core/grid/AppDiscovery.h"

#include "core/base/Shared.h"
#include "core/base/Text.h"
#include "core/host/DesktopApps.h"
#include "core/host/SystemLocations.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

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

/// `name` in `resolvedFolder`, a folder with its symbolic links resolved: the
/// entry's own path with its links resolved when the entry is no link.
QString resolvedEntry(const QString& resolvedFolder, const QString& name) {
    return resolvedFolder.endsWith(QLatin1Char('/')) ? resolvedFolder + name
                                                     : resolvedFolder + QLatin1Char('/') + name;
}

/// The app at `bundlePath`. `resolvedPath`, when not empty, is that path with
/// its links resolved as the caller already knows it (`resolvedEntry`); the
/// reader resolves it otherwise.
std::optional<ScannedApp> readApp(const BundleReader& reader, const QString& bundlePath,
                                  const QString& resolvedPath = {}) {
    auto bundle = reader.open(bundlePath);
    if (!bundle || !bundle->identifier)
        return std::nullopt;
    const QVariant backgroundOnly = bundle->info.value(QStringLiteral("LSBackgroundOnly"));
    if (backgroundOnly.typeId() == QMetaType::Bool && backgroundOnly.toBool())
        return std::nullopt;
    QString name = reader.displayName(bundlePath);
    name.remove(kAppSuffix);
    InstalledApp app{*bundle->identifier, name,
                     resolvedPath.isEmpty() ? reader.resolveSymlinks(bundlePath) : resolvedPath};
    return ScannedApp{std::move(app), std::move(*bundle), std::nullopt, {}, {}, {}};
}

struct Walk {
    const BundleReader& reader;
    QSet<QString> seen;
    std::vector<ScannedApp> found;
    QStringList folders;
    /// What each bundle path read as in this scan: a folder that is both a
    /// root and a subfolder of another root is walked twice, its bundles
    /// opened once.
    QHash<QString, std::optional<ScannedApp>> read;

    /// Keeps `app` unless an earlier source already gave its identifier.
    /// Every source of apps goes through here, in order.
    void add(ScannedApp app) {
        if (seen.contains(app.app.bundleID))
            return;
        seen.insert(app.app.bundleID);
        found.push_back(std::move(app));
    }

    /// The listed `entry`, found in the folder that resolves to
    /// `resolvedFolder`.
    void consider(const QDirIterator& entry, const QString& resolvedFolder) {
        const QString bundlePath = entry.filePath();
        const QString key = QDir::cleanPath(bundlePath);
        auto it = read.find(key);
        if (it == read.end()) {
            // An entry that is no link resolves to its name in the resolved
            // folder: the listing tells, and its links need not be followed
            // one by one again for each bundle.
            const QString resolved = entry.fileInfo().isSymLink()
                                         ? QString()
                                         : resolvedEntry(resolvedFolder, entry.fileName());
            it = read.insert(key, readApp(reader, bundlePath, resolved));
        }
        if (*it)
            add(**it);
    }

    void listed(const QString& folder) {
        const QString clean = QDir::cleanPath(folder);
        if (!folders.contains(clean))
            folders.append(clean);
    }

    /// The apps directly inside a first-level subfolder (no link, so it
    /// resolves to `resolvedFolder`); nothing deeper.
    void subfolder(const QString& folder, const QString& resolvedFolder) {
        QDirIterator it(folder, kAllEntries);
        if (QFileInfo(folder).isReadable())
            listed(folder);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            if (!isHidden(name) && hasAppExtension(name))
                consider(it, resolvedFolder);
        }
    }

    void root(const QString& folder) {
        const QFileInfo rootInfo(folder);
        if (!rootInfo.isDir() || !rootInfo.isReadable())
            return;
        listed(folder);
        const QString resolved = reader.resolveSymlinks(folder);
        QDirIterator it(folder, kAllEntries);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            if (isHidden(name))
                continue;
            if (hasAppExtension(name)) {
                consider(it, resolved);
                continue;
            }
            // The directory flag of the entry itself: a symbolic link is not
            // a directory, whatever it points to.
            const QFileInfo info = it.fileInfo();
            if (!info.isSymLink() && info.isDir())
                subfolder(it.filePath(), resolvedEntry(resolved, name));
        }
    }
};

} // namespace

std::optional<QString> ScannedApp::category() const {
    if (DesktopApps::isEntry(app.url))
        return entryCategory;
    const QVariant value = bundle.localizedInfoValue(QStringLiteral("LSApplicationCategoryType"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

QSet<QString> ScannedApp::urlSchemes() const {
    QSet<QString> schemes(entrySchemes.cbegin(), entrySchemes.cend());
    const QVariant types = bundle.info.value(QStringLiteral("CFBundleURLTypes"));
    for (const QVariant& type : types.toList()) {
        const QVariant list = type.toMap().value(QStringLiteral("CFBundleURLSchemes"));
        for (const QVariant& scheme : list.toList())
            if (scheme.typeId() == QMetaType::QString)
                schemes.insert(scheme.toString().toLower());
    }
    return schemes;
}

std::vector<InstalledApp> Snapshot::installed() const {
    std::vector<InstalledApp> result;
    result.reserve(apps.size());
    for (const ScannedApp& app : apps)
        result.push_back(app.app);
    return result;
}

QStringList Snapshot::bundleIDs() const {
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(apps.size()));
    for (const ScannedApp& app : apps)
        ids.append(app.app.bundleID);
    return ids;
}

const ScannedApp* Snapshot::find(const QString& bundleID) const {
    for (const ScannedApp& app : apps)
        if (app.app.bundleID == bundleID)
            return &app;
    return nullptr;
}

QList<KnownApp> Snapshot::knownApps() const {
    QList<KnownApp> known;
    known.reserve(static_cast<qsizetype>(apps.size()));
    // Many entries run the same program (env, flatpak, a shell): each name
    // is looked up in PATH once.
    QHash<QString, QString> found;
    for (const ScannedApp& scanned : apps) {
        KnownApp app{scanned.app.bundleID, scanned.app.url, {}, {}};
        if (DesktopApps::isEntry(scanned.app.url)) {
            app.wmClass = scanned.entryWmClass;
            // A bare program name is looked up in PATH, as starting the
            // entry does.
            const QString& program = scanned.entryExecutable;
            if (program.isEmpty() || QDir::isAbsolutePath(program)) {
                app.executable = program;
            } else {
                auto it = found.constFind(program);
                if (it == found.constEnd())
                    it = found.insert(program, QStandardPaths::findExecutable(program));
                app.executable = *it;
            }
        } else {
            const QVariant program =
                scanned.bundle.info.value(QStringLiteral("CFBundleExecutable"));
            // Only a plain file name: a value with a slash could name a
            // program outside the bundle.
            if (program.typeId() == QMetaType::QString && !program.toString().isEmpty() &&
                !program.toString().contains(QLatin1Char('/')))
                app.executable =
                    scanned.app.url + QStringLiteral("/Contents/MacOS/") + program.toString();
        }
        known.append(std::move(app));
    }
    return known;
}

QStringList defaultRoots(const QString& home) {
    const auto& locations = Shared<SystemLocations>::get();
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

Snapshot snapshot(const QStringList& roots, const BundleReader& reader,
                  const DesktopApps* entries) {
    Walk walk{reader, {}, {}, {}, {}};
    // Application bundles under the roots. Further sources of apps add their
    // records after these, through `walk.add`, so a bundle wins over them.
    for (const QString& root : roots)
        walk.root(root);
    if (entries)
        for (DesktopApps::Entry& entry : entries->entries())
            walk.add(ScannedApp{InstalledApp{std::move(entry.identifier), std::move(entry.name),
                                             std::move(entry.path), std::move(entry.icon)},
                                {},
                                std::move(entry.category),
                                std::move(entry.wmClass),
                                std::move(entry.executable),
                                std::move(entry.schemes),
                                std::move(entry.categories),
                                std::move(entry.genericName),
                                std::move(entry.keywords)});
    Text::sortLocalizedStandard(walk.found, [](const ScannedApp& a) { return a.app.name; });
    return Snapshot{std::move(walk.found), std::move(walk.folders)};
}

std::vector<InstalledApp> scan(const QStringList& roots) {
    return snapshot(roots, Shared<BundleReader>::get()).installed();
}

std::vector<InstalledApp> scanInstalled(const QStringList& roots) {
    return snapshot(roots, Shared<BundleReader>::get(), Shared<DesktopApps>::find().get())
        .installed();
}

std::optional<InstalledApp> app(const QString& bundlePath) {
    auto read = scannedApp(bundlePath);
    if (!read)
        return std::nullopt;
    return std::move(read->app);
}

std::optional<ScannedApp> scannedApp(const QString& bundlePath) {
    return readApp(Shared<BundleReader>::get(), bundlePath);
}

} // namespace velmora::AppDiscovery
