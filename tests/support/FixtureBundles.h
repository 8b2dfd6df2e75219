#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace velmora::test {

/// One fake application bundle to write into a fixture tree.
struct FixtureApp {
    QString name;                       ///< folder name without ".app", and CFBundleName
    QString bundleID;                   ///< CFBundleIdentifier; empty leaves the key out
    QString category;                   ///< LSApplicationCategoryType; empty leaves it out
    bool backgroundOnly = false;        ///< LSBackgroundOnly
    bool uiElement = false;             ///< LSUIElement
    QStringList documentTypes;          ///< LSItemContentTypes of one CFBundleDocumentTypes entry
    std::optional<QString> displayName; ///< CFBundleDisplayName
    QString executable;                 ///< CFBundleExecutable; empty leaves it out
    bool binary = false;                ///< write the Info.plist in binary form
    QVariantMap extra;                  ///< further Info.plist keys
};

/// An app with only a name and a bundle ID.
inline FixtureApp fixtureApp(const QString& name, const QString& bundleID) {
    FixtureApp app;
    app.name = name;
    app.bundleID = bundleID;
    return app;
}

/// The Info.plist dictionary of `app`.
QVariantMap infoDictionary(const FixtureApp& app);

/// Writes "<folder>/<name>.app/Contents/Info.plist" (creating folders) and
/// gives the bundle's path.
QString writeBundle(const QString& folder, const FixtureApp& app);

/// Writes "<bundlePath>/Contents/Info.plist" for `app` at exactly `bundlePath`,
/// whatever its name or extension, and gives `bundlePath`.
QString writeBundleAt(const QString& bundlePath, const FixtureApp& app);

/// Writes `bytes` as "<bundlePath>/Contents/Info.plist" (damaged or foreign
/// Info.plists) and gives `bundlePath`.
QString writeRawBundle(const QString& bundlePath, const QByteArray& bytes);

/// Writes `count` bundles "App 0001.app" ... with IDs "com.example.app0001" ...
/// and rotating categories; gives their paths.
QStringList writeBundles(const QString& folder, int count, bool binary = false);

} // namespace velmora::test
