#include "platform/local/LocalTrash.h"

#include "core/base/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

std::optional<QString> LocalTrash::moveToTrash(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return Localized::format(QStringLiteral("“%@” doesn't exist."), {name});
    // Qt makes the trash folder inside the user's data folder but not that
    // folder itself, which a fresh account may not have yet.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile file(path);
    if (file.moveToTrash())
        return std::nullopt;
    const QString reason = file.errorString();
    return Localized::format(QStringLiteral("“%@” couldn't be moved to the trash."), {name}) +
           (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
}

} // namespace velmora
