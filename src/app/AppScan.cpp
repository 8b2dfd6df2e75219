/*
 * Turns one scan of the application folders into the lookups the model needs, keyed by bundle ID.
 * run() takes the snapshot first and passes it to the helpers, which work from its records instead
 * of scanning again. The function that categories() returns carries its own table and can be used
 * after the snapshot is gone.
 */
#include "app/AppScan.h"

#include "core/search/AppKeywords.h"

#include <memory>

namespace velmora::AppScan {

QHash<QString, QStringList> keywords(const AppDiscovery::Snapshot& snapshot) {
    QHash<QString, QStringList> result;
    // Lives for one call and is passed along for each app, so that equal words of different apps
    // can share their characters.
    QSet<QString> pool;
    result.reserve(static_cast<qsizetype>(snapshot.apps.size()));
    for (const AppDiscovery::ScannedApp& scanned : snapshot.apps) {
        // The first record of a bundle ID decides, which matches how run() fills `apps`.
        if (result.contains(scanned.app.bundleID))
            continue;
        const QSet<QString> schemes = scanned.urlSchemes();
        QStringList extra;
        if (schemes.contains(QStringLiteral("https")))
            extra << QStringLiteral("browser") << QStringLiteral("web")
                  << QStringLiteral("internet") << QStringLiteral("website");
        if (schemes.contains(QStringLiteral("mailto")))
            extra << QStringLiteral("email") << QStringLiteral("mail") << QStringLiteral("inbox");
        extra += AppKeywords::entryWords(scanned.entryGenericName, scanned.entryCategories,
                                         scanned.entryKeywords);
        QStringList words = AppKeywords::keywords(scanned.app.name, scanned.bundle.info, extra);
        AppKeywords::share(words, pool);
        result.insert(scanned.app.bundleID, std::move(words));
    }
    return result;
}

QSet<QString> settingsDialogs(const AppDiscovery::Snapshot& snapshot) {
    QSet<QString> result;
    // The entry test comes first: an application bundle is not counted, even if its name reads
    // like a settings dialog.
    for (const AppDiscovery::ScannedApp& scanned : snapshot.apps)
        if (DesktopApps::isEntry(scanned.app.url) &&
            AppKeywords::isSettingsDialog(scanned.app.name, scanned.entryCategories))
            result.insert(scanned.app.bundleID);
    return result;
}

AutoFolders::CategoryFunction categories(const AppDiscovery::Snapshot& snapshot) {
    // Shared ownership, because the returned function outlives this call; copies of it use one
    // table. An app that is not in the table gets an empty category.
    auto byID = std::make_shared<QHash<QString, std::optional<QString>>>();
    for (const AppDiscovery::ScannedApp& scanned : snapshot.apps)
        byID->insert(scanned.app.bundleID, scanned.category());
    return [byID](const InstalledApp& app) { return byID->value(app.bundleID); };
}

Result run(const QStringList& roots, const BundleReader& reader, const DesktopApps* entries) {
    Result result;
    result.snapshot = AppDiscovery::snapshot(roots, reader, entries);
    result.keywords = keywords(result.snapshot);
    result.settingsDialogs = settingsDialogs(result.snapshot);
    result.apps.reserve(static_cast<qsizetype>(result.snapshot.apps.size()));
    for (const AppDiscovery::ScannedApp& scanned : result.snapshot.apps)
        if (!result.apps.contains(scanned.app.bundleID))
            result.apps.insert(scanned.app.bundleID, scanned.app);
    result.knownApps = result.snapshot.knownApps();
    return result;
}

} // namespace velmora::AppScan
