#include "platform/local/LocalBundleReader.h"

#include "core/base/FileIO.h"
#include "core/formats/PropertyList.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

std::optional<AppBundle> LocalBundleReader::open(const QString& path) const {
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return std::nullopt;
    AppBundle bundle;
    bundle.path = path;

    const QDir dir(path);
    QString infoPath = dir.filePath(QStringLiteral("Contents/Info.plist"));
    if (!QFileInfo::exists(infoPath) &&
        !QFileInfo(dir.filePath(QStringLiteral("Contents"))).isDir())
        infoPath = dir.filePath(QStringLiteral("Info.plist"));

    // Only a regular file is read: opening a named pipe in its place would
    // block the whole scan until some other program writes to it.
    const auto bytes =
        QFileInfo(infoPath).isFile() ? FileIO::read(infoPath, kMaxInfoBytes) : std::nullopt;
    if (bytes) {
        if (const auto root = PropertyList::parse(*bytes);
            root && root->typeId() == QMetaType::QVariantMap)
            bundle.info = root->toMap();
    }
    const QVariant identifier = bundle.info.value(QStringLiteral("CFBundleIdentifier"));
    if (identifier.typeId() == QMetaType::QString && !identifier.toString().isEmpty())
        bundle.identifier = identifier.toString();
    return bundle;
}

QString LocalBundleReader::displayName(const QString& path) const {
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

QString LocalBundleReader::resolveSymlinks(const QString& path) const {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace velmora
