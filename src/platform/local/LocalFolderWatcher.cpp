/*
 * Reports changes in a folder through a handle that owns its own file system watcher, or returns
 * null when the folder is missing, unreadable or cannot be watched.
 */
#include "platform/local/LocalFolderWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace velmora {

namespace {

class QtWatch : public FolderWatcher::Watch {
public:
    QFileSystemWatcher watcher;
};

} // namespace

std::unique_ptr<FolderWatcher::Watch> LocalFolderWatcher::watch(const QString& folder,
                                                                std::function<void()> changed) {
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        return nullptr;
    auto watch = std::make_unique<QtWatch>();
    if (!watch->watcher.addPath(folder))
        return nullptr;
    // The watcher is also the connection's context, so destroying the returned handle ends the
    // callbacks.
    QObject::connect(&watch->watcher, &QFileSystemWatcher::directoryChanged, &watch->watcher,
                     [changed = std::move(changed)](const QString&) { changed(); });
    return watch;
}

} // namespace velmora
