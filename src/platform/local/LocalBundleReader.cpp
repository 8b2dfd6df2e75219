#include "platform/local/LocalBundleReader.h"

#include "core/base/FileIO.h"
#include "core/formats/PropertyList.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

std::optional<AppBundle> LocalBundleReader::open(const QString& path) const {
    if (path.isEmpty())
        return std::nullopt;

    // "Contents/Info.plist", or the top-level "Info.plist" when there is
    // neither that file nor a "Contents" folder. Only a regular file is read
    // (FileIO::read looks before it opens): opening a named pipe in its place
    // would block the whole scan until some other program writes to it.
    // The usual bundle is read at the first try: a file read below the path
    // shows that the path is a folder. Only where that fails are the path,
    // the file's absence and the "Contents" folder looked at.
    const QDir dir(path);
    const QString infoPath = dir.filePath(QStringLiteral("Contents/Info.plist"));
    auto bytes = FileIO::read(infoPath, kMaxInfoBytes);
    if (!bytes) {
        if (!QFileInfo(path).isDir())
            return std::nullopt;
        if (!QFileInfo::exists(infoPath) &&
            !QFileInfo(dir.filePath(QStringLiteral("Contents"))).isDir())
            bytes = FileIO::read(dir.filePath(QStringLiteral("Info.plist")), kMaxInfoBytes);
    }
    AppBundle bundle;
    bundle.path = path;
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
