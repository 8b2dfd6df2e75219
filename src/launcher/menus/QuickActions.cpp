/*
 * Builds the rows of an app's menu that open its recent documents, raise its windows, and hide,
 * show or quit it. The document rows come first, from the desktop's recently-used list or the
 * app's own list. The rest are added once a running process with the same bundle id is found. The
 * rows' actions run later, after the menu has closed, so they copy the values they need and hold
 * the catalog and navigation through `QPointer`, testing it before use.
 */
#include "launcher/menus/QuickActions.h"

#include "app/AppCatalog.h"
#include "app/Navigation.h"
#include "core/base/Localized.h"
#include "core/history/RecentDocuments.h"
#include "core/host/DesktopApps.h"
#include "core/host/SystemLocations.h"
#include "core/search/RecentlyUsed.h"
#include "platform/FileOpener.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"
#include "platform/WindowSystem.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>

#include <memory>
#include <optional>

namespace velmora::QuickActions {

namespace {

// Returns the first listed process with this bundle id. When several run under one id, the menu
// acts on that one alone.
std::optional<RunningApps::App> runningApp(const RunningApps& running, const QString& bundleID) {
    for (const RunningApps::App& app : running.running())
        if (app.bundleID == bundleID)
            return app;
    return std::nullopt;
}

/// Whether the process is hidden now; `app`'s own flag when it is no longer
/// listed.
bool hiddenNow(const RunningApps& running, const RunningApps::App& app) {
    // A pid can be used again after its process ends, so the start time and bundle id must match
    // too.
    for (const RunningApps::App& now : running.running())
        if (now.pid == app.pid && now.processStart == app.processStart &&
            now.bundleID == app.bundleID)
            return now.hidden;
    return app.hidden;
}

/// The bookmarks of the desktop's recently-used list. The list is parsed
/// again only when the file changed (path, size, modification or status
/// change time), so opening menus one after another reads it once.
const QList<RecentlyUsed::Bookmark>& desktopBookmarks() {
    // A size of -1 stands for a missing file. Its times are then invalid and compare equal on the
    // next call, so a file that stays missing keeps its empty list without another read.
    struct Cache {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        QList<RecentlyUsed::Bookmark> bookmarks;
    };
    static Cache cache;
    const QString path = RecentlyUsed::defaultPath();
    const QFileInfo info(path);
    // The size and times are taken before the file is read. If it changes in between, the older
    // values are stored, the next call sees a difference and reads it again.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.fileTime(QFileDevice::FileModificationTime);
    const QDateTime changed = info.fileTime(QFileDevice::FileMetadataChangeTime);
    if (path != cache.path || size != cache.size || modified != cache.modified ||
        changed != cache.changed)
        cache = Cache{path, size, modified, changed,
                      size < 0 ? QList<RecentlyUsed::Bookmark>()
                               : RecentlyUsed::bookmarks(RecentlyUsed::read(path))};
    // The reference leads into the static cache, and a later call that reloads the file replaces
    // the list behind it. Finish with it before calling again.
    return cache.bookmarks;
}

} // namespace

QList<QUrl> recentDocuments(const AppCatalog& catalog, const QString& bundleID) {
    const auto installed = catalog.apps().constFind(bundleID);
    // An id the catalog doesn't know, or an app that isn't a desktop entry, goes on to the per-app
    // list below.
    if (installed != catalog.apps().constEnd() && DesktopApps::isEntry(installed->url)) {
        // Stays empty when no known app has this id; the search then has the app's name to go by.
        QString executable;
        for (const RunningApps::KnownApp& known : catalog.knownApps())
            if (known.bundleID == bundleID) {
                executable = known.executable;
                break;
            }
        const QList<RecentlyUsed::Bookmark>& bookmarks = desktopBookmarks();
        QList<QUrl> urls;
        for (const QString& path :
             RecentlyUsed::filesUsedBy(bookmarks, executable, installed->name, kRecentLimit))
            urls.append(QUrl::fromLocalFile(path));
        return urls;
    }
    const auto locations = Platform::find<SystemLocations>();
    if (!locations)
        return {};
    return RecentDocuments::list(bundleID, kRecentLimit,
                                 RecentDocuments::folder(locations->home()));
}

QList<MenuEntry> entries(AppCatalog& catalog, Navigation& navigation, const QString& bundleID) {
    QList<MenuEntry> out;
    // The action may run after these objects are destroyed; a `QPointer` is null by then, where a
    // captured reference would dangle.
    QPointer<AppCatalog> c(&catalog);
    QPointer<Navigation> n(&navigation);

    const QList<QUrl> documents = recentDocuments(catalog, bundleID);
    if (!documents.isEmpty()) {
        QList<MenuEntry> items;
        for (const QUrl& url : documents) {
            // Two documents can share a file name, such as "notes.txt" in two folders, so the full
            // path serves as identifier and tooltip.
            MenuEntry item = MenuEntry::item(
                url.fileName(),
                [c, n, bundleID, url] {
                    if (c) {
                        // Looked up again by id when chosen, because the catalog may have changed
                        // since the menu was built. If the app has gone, no document is opened.
                        const auto app = c->apps().constFind(bundleID);
                        const auto opener = Platform::find<FileOpener>();
                        // A refusal is not reported: the launcher hides all
                        // the same, as for a document that fails to open.
                        if (app != c->apps().constEnd() && opener)
                            (void)opener->open(url, app->url);
                    }
                    if (n)
                        n->hideLauncher();
                },
                url.toLocalFile());
            item.toolTip = url.toLocalFile();
            items.append(std::move(item));
        }
        out.append(MenuEntry::submenu(localized("Open Recent"), std::move(items)));
    }

    const auto running = Platform::find<RunningApps>();
    if (!running)
        return out;
    const std::optional<RunningApps::App> app = runningApp(*running, bundleID);
    if (!app)
        return out;
    // Added even when there are no recent documents, so this list can begin with a separator. In
    // the tile's menu it then divides these rows from those before it.
    out.append(MenuEntry::separator());

    const auto windows = Platform::find<WindowSystem>();
    // Without the window service, or without its trust, the "Windows" submenu is left out and the
    // rows below still appear.
    if (windows && windows->isTrusted()) {
        QList<MenuEntry> items;
        for (const WindowSystem::Window window : windows->windows(app->pid)) {
            const std::optional<QString> title = windows->title(window);
            // A window without a title would give a blank row, so it is skipped.
            if (!title || title->isEmpty())
                continue;
            items.append(MenuEntry::item(
                *title,
                [windows, running, n, app = *app, window] {
                    windows->raise(window);
                    running->activate(app);
                    if (n)
                        n->hideLauncher();
                },
                QString::number(items.size())));
        }
        if (!items.isEmpty())
            out.append(MenuEntry::submenu(localized("Windows"), std::move(items)));
    }

    // The label is fixed when the menu is built, but the action asks for the state again. If the
    // row reads "Hide App" and the app gets hidden in the meantime, choosing it shows the app.
    out.append(MenuEntry::item(app->hidden ? localized("Show") : localized("Hide App"),
                               [running, app = *app] {
                                   if (hiddenNow(*running, app))
                                       running->unhide(app);
                                   else
                                       running->hide(app);
                               }));
    // Like the row above and "Force Quit" below, this leaves the launcher open; the document and
    // window rows hide it.
    out.append(
        MenuEntry::item(localized("Quit"), [running, app = *app] { running->terminate(app); }));
    // The process captured now, by pid and start time: the service never
    // signals another process that got the pid after this one ended.
    out.append(MenuEntry::item(localized("Force Quit"),
                               [running, app = *app] { running->forceTerminate(app); }));
    return out;
}

} // namespace velmora::QuickActions
