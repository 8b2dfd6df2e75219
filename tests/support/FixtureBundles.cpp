/*
 * Turns a `FixtureApp` into a bundle folder on disk that holds nothing but an Info.plist. The work
 * runs down one chain: `writeBundles` makes the descriptions, `writeBundle` picks the path,
 * `writeBundleAt` encodes the dictionary and `writeRawBundle` writes the bytes. A failure to
 * encode or write throws `std::runtime_error`, so a returned path means that the plist was
 * written.
 */
#include "support/FixtureBundles.h"

#include "core/base/FileIO.h"
#include "core/formats/PropertyList.h"

#include <QDir>
#include <QVariantList>

#include <stdexcept>

namespace velmora::test {

QVariantMap infoDictionary(const FixtureApp& app) {
    // Starting from `extra` lets the fields below win when both set the same key; a field left
    // empty keeps what `extra` says.
    QVariantMap info = app.extra;
    info.insert(QStringLiteral("CFBundleName"), app.name);
    info.insert(QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL"));
    if (!app.bundleID.isEmpty())
        info.insert(QStringLiteral("CFBundleIdentifier"), app.bundleID);
    if (!app.category.isEmpty())
        info.insert(QStringLiteral("LSApplicationCategoryType"), app.category);
    if (app.backgroundOnly)
        info.insert(QStringLiteral("LSBackgroundOnly"), true);
    if (app.uiElement)
        info.insert(QStringLiteral("LSUIElement"), true);
    // Tests for presence, not for content: a display name set to an empty string is still written.
    if (app.displayName)
        info.insert(QStringLiteral("CFBundleDisplayName"), *app.displayName);
    if (!app.executable.isEmpty())
        info.insert(QStringLiteral("CFBundleExecutable"), app.executable);
    if (!app.documentTypes.isEmpty()) {
        QVariantMap type;
        // `toList` turns the string list into a list of variants, the same shape as the other
        // arrays here.
        type.insert(QStringLiteral("LSItemContentTypes"), QVariant(app.documentTypes).toList());
        type.insert(QStringLiteral("CFBundleTypeRole"), QStringLiteral("Editor"));
        info.insert(QStringLiteral("CFBundleDocumentTypes"), QVariantList{type});
    }
    return info;
}

QString writeBundle(const QString& folder, const FixtureApp& app) {
    return writeBundleAt(QDir(folder).filePath(app.name + QStringLiteral(".app")), app);
}

QString writeBundleAt(const QString& bundlePath, const FixtureApp& app) {
    const auto bytes = PropertyList::serialize(
        infoDictionary(app), app.binary ? PropertyList::Format::Binary : PropertyList::Format::Xml);
    if (!bytes)
        throw std::runtime_error("could not encode a fixture Info.plist");
    return writeRawBundle(bundlePath, *bytes);
}

QString writeRawBundle(const QString& bundlePath, const QByteArray& bytes) {
    QString error;
    if (!FileIO::writeAtomically(bundlePath + QStringLiteral("/Contents/Info.plist"), bytes,
                                 &error))
        throw std::runtime_error("could not write fixture bundle: " + error.toStdString());
    return bundlePath;
}

QStringList writeBundles(const QString& folder, int count, bool binary) {
    static const QStringList categories = {
        QStringLiteral("public.app-category.developer-tools"),
        QStringLiteral("public.app-category.productivity"),
        QStringLiteral("public.app-category.graphics-design"),
        QStringLiteral("public.app-category.music"),
        QStringLiteral("public.app-category.games"),
        QString(),
    };
    QStringList paths;
    paths.reserve(count);
    for (int i = 1; i <= count; ++i) {
        FixtureApp app;
        app.name = QStringLiteral("App %1").arg(i, 4, 10, QLatin1Char('0'));
        app.bundleID = QStringLiteral("com.example.app%1").arg(i, 4, 10, QLatin1Char('0'));
        // Counting starts at 1, so app 1 takes entry 1 (productivity), app 5 the empty entry and
        // thus no category key, and app 6 wraps round to entry 0.
        app.category = categories.at(i % categories.size());
        app.binary = binary;
        paths.append(writeBundle(folder, app));
    }
    return paths;
}

} // namespace velmora::test
