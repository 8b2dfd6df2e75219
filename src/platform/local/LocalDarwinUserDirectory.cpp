/*
 * Searches two levels of folders below the resolved "/private/var/folders" for a "0" folder that
 * belongs to the current user. The walk goes in name order and stops at the first match; a missing
 * base folder lists as empty and so gives no result.
 */
#include "platform/local/LocalDarwinUserDirectory.h"

#include "core/host/SystemLocations.h"
#include "platform/Platform.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// stat follows symbolic links, so the type and owner tested are those of the link's target. A path
// that cannot be examined counts as not owned.
bool ownedByUser(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid();
}

QStringList subfolders(const QString& path) {
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

std::optional<QString> LocalDarwinUserDirectory::path() const {
    const QString folders =
        Platform::get<SystemLocations>().resolve(QStringLiteral("/private/var/folders"));
    for (const QString& first : subfolders(folders)) {
        for (const QString& second : subfolders(folders + QLatin1Char('/') + first)) {
            const QString candidate = folders + QLatin1Char('/') + first + QLatin1Char('/') +
                                      second + QStringLiteral("/0");
            if (ownedByUser(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

} // namespace velmora
