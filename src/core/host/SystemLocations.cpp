/*
 * Maps absolute system paths and home-relative paths to cleaned paths on this machine. Matching is
 * done on text; only inSystemFolder() asks the file system, to learn where "/System" really leads.
 */
#include "core/host/SystemLocations.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

QString SystemLocations::resolve(const QString& macPath) const {
    const QString root = systemRoot();
    if (root.isEmpty() || root == QStringLiteral("/"))
        return QDir::cleanPath(macPath);
    // Leading slashes go first: under root "/fix", "/Applications" becomes "/fix/Applications".
    QString relative = macPath;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return QDir::cleanPath(root + QLatin1Char('/') + relative);
}

QString SystemLocations::inHome(const QString& relative) const {
    return QDir::cleanPath(home() + QLatin1Char('/') + relative);
}

bool SystemLocations::inSystemFolder(const QString& path) const {
    const QString system = resolve(QStringLiteral("/System"));
    // The added slash keeps "/Systematic" from matching.
    if (path.startsWith(system + QLatin1Char('/')))
        return true;
    // Empty when the folder does not exist.
    const QString canonical = QFileInfo(system).canonicalFilePath();
    return !canonical.isEmpty() && canonical != system &&
           path.startsWith(canonical + QLatin1Char('/'));
}

} // namespace velmora
