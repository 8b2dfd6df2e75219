/*
 * Finds the picture that stands for an app, a desktop entry or a theme name and decodes it at
 * about the wanted size. Apps and entries are first resolved to a file path, which is empty when
 * nothing is named, and the path then goes through one shared read-and-decode step. Failures are
 * not reported separately: an unreadable file, a missing key and an unknown name all end as an
 * empty path or a null image. The icon theme is the one piece of state, and the lookups leave it
 * unchanged.
 */
#include "platform/local/LocalIconSource.h"

#include "core/formats/PropertyList.h"
#include "platform/local/PictureDecoder.h"

#include <QDir>
#include <QFileInfo>

#include <glib.h>

namespace velmora {
namespace {

constexpr qint64 kMaxInfoBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxEntryBytes = 1024 * 1024;

// Builds the path without checking that the icon file exists, so a missing one shows up when
// decodeFile() tries to read it. In "/opt/Foo.app" the value "App" gives
// "/opt/Foo.app/Contents/Resources/App.icns", while "App.png" keeps its own extension.
QString bundleIconFile(const QString& bundle) {
    const QDir contents(bundle + QStringLiteral("/Contents"));
    const auto bytes = PictureDecoder::readRegularFile(
        contents.filePath(QStringLiteral("Info.plist")), kMaxInfoBytes);
    if (!bytes)
        return {};
    const auto root = PropertyList::parse(*bytes);
    // A property list can also hold an array or a single value at its root, where there is no key
    // to look up.
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return {};
    const QVariant value = root->toMap().value(QStringLiteral("CFBundleIconFile"));
    if (value.typeId() != QMetaType::QString)
        return {};
    QString name = value.toString();
    // A file name inside Resources, nothing that leads elsewhere.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral("..") ||
        name == QStringLiteral("."))
        return {};
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".icns");
    return contents.filePath(QStringLiteral("Resources/") + name);
}

/// The "Icon" value of the main group of a desktop entry file.
QString desktopEntryIcon(const QString& path) {
    const auto bytes = PictureDecoder::readRegularFile(path, kMaxEntryBytes);
    if (!bytes)
        return {};
    // Freed at the single exit below; an early return added in between would leak it.
    GKeyFile* file = g_key_file_new();
    QString icon;
    if (g_key_file_load_from_data(file, bytes->constData(), gsize(bytes->size()), G_KEY_FILE_NONE,
                                  nullptr)) {
        // GLib returns a newly allocated string, which g_free() must release, or null when the
        // group or key is missing, which leaves `icon` empty.
        if (gchar* value = g_key_file_get_string(file, "Desktop Entry", "Icon", nullptr)) {
            icon = QString::fromUtf8(value).trimmed();
            g_free(value);
        }
    }
    g_key_file_free(file);
    return icon;
}

/// The picture in `file` decoded at about `pixels`; null when there is none.
QImage decodeFile(const QString& file, int pixels) {
    if (file.isEmpty())
        return {};
    const auto bytes = PictureDecoder::readRegularFile(file);
    return bytes ? PictureDecoder::decode(*bytes, pixels) : QImage();
}

} // namespace

LocalIconSource::LocalIconSource(IconTheme theme) : theme_(std::move(theme)) {}

QString LocalIconSource::iconFile(const QString& location, int pixels) const {
    // The ending alone tells the two kinds apart; any other location is taken as a bundle folder.
    if (location.endsWith(QStringLiteral(".desktop")))
        return entryIconFile(desktopEntryIcon(location), pixels);
    return bundleIconFile(location);
}

QString LocalIconSource::entryIconFile(const QString& icon, int pixels) const {
    if (icon.isEmpty())
        return {};
    // A fixed file has no size variants to choose from, so `pixels` matters here only later, in
    // decoding.
    if (QDir::isAbsolutePath(icon))
        return icon;
    return theme_.find(icon, pixels);
}

QImage LocalIconSource::appIcon(const QString& location, int pixels) const {
    return decodeFile(iconFile(location, pixels), pixels);
}

QImage LocalIconSource::entryIcon(const QString& icon, int pixels) const {
    return decodeFile(entryIconFile(icon, pixels), pixels);
}

QImage LocalIconSource::picture(const QString& path, int pixels) const {
    const auto bytes = PictureDecoder::readRegularFile(path, PictureDecoder::kMaxFileBytes);
    return bytes ? PictureDecoder::decode(*bytes, pixels) : QImage();
}

QImage LocalIconSource::themeIcon(const QStringList& names, int pixels) const {
    for (const QString& name : names) {
        // Icon names only: nothing that could lead out of the theme folders.
        if (name.isEmpty() || name.contains(QLatin1Char('/')))
            continue;
        // The order of `names` is the order of preference. A name the theme lacks, or whose file
        // does not decode, gives a null image and the next one is tried.
        if (const QImage image = decodeFile(theme_.find(name, pixels), pixels); !image.isNull())
            return image;
    }
    return {};
}

} // namespace velmora
