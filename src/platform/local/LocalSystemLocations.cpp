/*
 * Reads the environment or Qt's standard paths at each call and caches nothing.
 */
#include "platform/local/LocalSystemLocations.h"

#include <QDir>
#include <QStandardPaths>

namespace velmora {

QString LocalSystemLocations::systemRoot() const {
    const QString root = qEnvironmentVariable("VELMORA_SYSTEM_ROOT");
    // cleanPath drops a trailing slash and resolves dot parts: "/tmp/root/" becomes "/tmp/root".
    return root.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(root);
}

QString LocalSystemLocations::home() const {
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : QDir::cleanPath(home);
}

QString LocalSystemLocations::applicationSupport() const {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace velmora
