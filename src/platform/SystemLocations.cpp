/*
 * Places absolute paths under the system root and relative ones under the home folder, cleaning
 * both as text only.
 */
#include "platform/SystemLocations.h"

#include <QDir>

namespace velmora {

QString SystemLocations::resolve(const QString& macPath) const {
    const QString root = systemRoot();
    if (root.isEmpty() || root == QStringLiteral("/"))
        return QDir::cleanPath(macPath);
    // With root /r, /Applications/X becomes /r/Applications/X.
    QString relative = macPath;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return QDir::cleanPath(root + QLatin1Char('/') + relative);
}

QString SystemLocations::inHome(const QString& relative) const {
    return QDir::cleanPath(home() + QLatin1Char('/') + relative);
}

} // namespace velmora
