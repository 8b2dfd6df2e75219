/*
 * Builds a tile's context menu and carries out the longer actions behind it, renaming an app and
 * adding it to a workspace. `entries` picks one of three menus from the tile and the current
 * selection, and `show` passes the resulting list to `MenuEntries::exec`. The chosen action runs
 * after the menu has closed, so the actions copy ids and texts, and test a `QPointer` for each
 * object they use. What they change is looked up again by id at that time, so edits made while the
 * menu was open are respected.
 */
#include "launcher/menus/TileMenu.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Localized.h"
#include "core/base/Uuid.h"
#include "core/host/SystemLocations.h"
#include "core/import/Leftovers.h"
#include "core/workspaces/Workspace.h"
#include "launcher/LauncherState.h"
#include "launcher/menus/BoardEdit.h"
#include "launcher/menus/QuickActions.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileReveal.h"
#include "platform/Platform.h"
#include "ui/Toast.h"

#include <QPointer>

#include <algorithm>

namespace velmora::TileMenu {

namespace {

// The key holds one "%@", which `value` replaces: "Rename %@" with "Mail" reads "Rename Mail" when
// untranslated.
QString formatted(const char* key, const QString& value) {
    return Localized::format(QString::fromUtf8(key), {value});
}

QList<MenuEntry> folderMenu(Grid& grid, LauncherState& state, const Folder& folder) {
    QPointer<Grid> g(&grid);
    QPointer<LauncherState> s(&state);
    // The id, the reason text and the tile are copied out here, because `folder` belongs to the
    // caller's tile and may be gone when an action runs. The reason therefore names the folder by
    // the title it had when the menu opened.
    const QUuid id = folder.id;
    const QString reason = formatted("Broke up %@", folder.title);
    const Tile tile = Tile::folder(folder);
    return {
        MenuEntry::item(localized("Open Folder"),
                        [s, tile] {
                            if (s)
                                s->activate(tile);
                        }),
        MenuEntry::item(localized("Break Up Folder"),
                        [g, id, reason] {
                            if (g)
                                editBoard(
                                    *g, [&](Board& b) { b.dissolveFolder(id); }, reason);
                        }),
    };
}

QList<MenuEntry> groupMenu(Grid& grid, LauncherState& state, const QStringList& ids) {
    QPointer<Grid> g(&grid);
    QPointer<LauncherState> s(&state);
    // The count is passed as text and takes the place of "%lld": three ids give "Hide 3 apps".
    const QString count = QString::number(ids.size());
    return {
        MenuEntry::item(Localized::format(QStringLiteral("Put %lld apps in a new folder"), {count}),
                        [g, s, ids] {
                            if (g) {
                                const QString title = localized("Folder");
                                // The inner lambda captures `ids` and `title` by reference, so it
                                // must be run before this action returns and not be stored.
                                editBoard(
                                    *g, [&](Board& b) { (void)b.makeFolder(ids, title); },
                                    localized("New folder"));
                            }
                            // The selection is cleared after the edit, since it was made for this
                            // one action. It has its own test, so it is cleared even if the grid
                            // is gone.
                            if (s)
                                s->setSelected({});
                        }),
        MenuEntry::item(Localized::format(QStringLiteral("Hide %lld apps"), {count}),
                        [g, s, ids] {
                            if (g)
                                g->hide(ids);
                            if (s)
                                s->setSelected({});
                        }),
    };
}

QList<MenuEntry> singleAppMenu(const Services& services, LauncherState& state, const QString& id,
                               const std::optional<QUuid>& inFolder) {
    QPointer<Grid> g(&services.grid);
    QPointer<AppCatalog> c(&services.catalog);
    QPointer<WorkspaceLibrary> w(&services.workspaces);
    QPointer<Navigation> n(&services.navigation);
    QPointer<LauncherState> s(&state);
    QList<MenuEntry> out;
    // The two pointers are tested separately, so the launcher still hides when the catalog no
    // longer exists.
    out.append(MenuEntry::item(localized("Open"), [c, n, id] {
        if (c)
            c->launch(id);
        if (n)
            n->hideLauncher();
    }));
    out.append(MenuEntry::item(localized("Show in Files"), [c, n, id] {
        if (c) {
            // The app is looked up when the row is chosen, not when the menu is built. If it has
            // left the catalog nothing is revealed, though the launcher still hides.
            const auto app = c->apps().constFind(id);
            const auto reveal = Platform::find<FileReveal>();
            if (app != c->apps().constEnd() && reveal)
                reveal->reveal({app->url}, {});
        }
        if (n)
            n->hideLauncher();
    }));
    // Copies the catalog's `url` for the app as it stands when chosen, and leaves the clipboard
    // alone if the app has gone. Unlike the two rows above, it keeps the launcher open.
    out.append(MenuEntry::item(localized("Copy Path"), [c, id] {
        if (!c)
            return;
        const auto app = c->apps().constFind(id);
        const auto clipboard = Platform::find<Clipboard>();
        if (app != c->apps().constEnd() && clipboard)
            clipboard->setText(app->url);
    }));
    // The quick actions are spliced in as rows of this menu, not as a submenu. For an app that
    // neither runs nor has recent documents the list is empty, and the separator below is then the
    // one line between "Copy Path" and "Rename…".
    out.append(QuickActions::entries(services.catalog, services.navigation, id));
    out.append(MenuEntry::separator());
    out.append(MenuEntry::item(localized("Rename…"), [g, c, s, id] {
        if (g && c && s)
            renameApp(*g, *c, *s, id);
    }));
    out.append(MenuEntry::item(localized("Choose Icon…"), [g, id] {
        if (g)
            g->chooseIcon(id);
    }));
    // Offered when the board holds an icon of its own for this app at the time the menu opens;
    // otherwise there is nothing to reset.
    if (services.grid.board().icons.contains(id))
        out.append(MenuEntry::item(localized("Use the App's Own Icon"), [g, id] {
            if (g)
                g->resetIcon(id);
        }));
    out.append(MenuEntry::item(localized("Hide"), [g, id] {
        if (g)
            g->hide({id});
    }));
    // What matters here is that a folder is given, not which one: the move below finds the app by
    // its id.
    if (inFolder)
        out.append(MenuEntry::item(localized("Take Out of Folder"), [g, id] {
            if (!g)
                return;
            // The size is read inside the edit, so the target is the end of the board as it is
            // then. With 12 tiles the app is moved to index 12, one past the last tile.
            editBoard(
                *g, [&](Board& b) { b.moveApp(id, static_cast<int>(b.tiles.size())); },
                localized("Moved out of folder"));
        }));
    if (!services.workspaces.workspaces().isEmpty()) {
        QList<MenuEntry> items;
        for (const Workspace& workspace : services.workspaces.workspaces()) {
            // The id is captured instead of the workspace, so `addToWorkspace` works on the
            // current version and not on a copy from when the menu opened. The id is also the
            // row's identifier, as two workspaces may share a name.
            const QUuid wid = workspace.id;
            items.append(MenuEntry::item(
                workspace.name,
                [w, wid, id] {
                    if (w)
                        addToWorkspace(*w, wid, id);
                },
                uuidText(wid)));
        }
        out.append(MenuEntry::submenu(localized("Add to Workspace"), std::move(items)));
    }
    // The separator is added together with the row, so the menu doesn't end in a stray line when
    // uninstalling isn't offered.
    if (offersUninstall(services.catalog, id)) {
        out.append(MenuEntry::separator());
        out.append(MenuEntry::item(localized("Uninstall…"), [n, id] {
            if (n)
                n->openUninstall(id);
        }));
    }
    return out;
}

} // namespace

QList<MenuEntry> entries(const Services& services, LauncherState& state, const Tile& tile,
                         const std::optional<QUuid>& inFolder) {
    // Folders are handled first, so a folder tile gets its own menu whatever is selected.
    if (const Folder* folder = tile.asFolder())
        return folderMenu(services.grid, state, *folder);
    const QString id = tile.asApp() ? *tile.asApp() : QString();
    const QSet<QString>& selected = state.selected();
    // The tile must itself be part of the selection. With A and B selected, the menu on A acts on
    // both, while the menu on C acts on C alone and leaves the selection as it is. The ids come
    // from a `QSet`, so their order is unspecified.
    if (selected.contains(id) && selected.size() >= 2)
        return groupMenu(services.grid, state, QStringList(selected.cbegin(), selected.cend()));
    return singleAppMenu(services, state, id, inFolder);
}

bool offersUninstall(const AppCatalog& catalog, const QString& bundleID) {
    const auto app = catalog.apps().constFind(bundleID);
    // An id missing from the catalog gives false before `canUninstall` is asked, so the end
    // iterator is never dereferenced.
    return app != catalog.apps().constEnd() && Leftovers::canUninstall(*app);
}

bool offersUninstall(const AppModel& model, const QString& bundleID) {
    return offersUninstall(AppCatalog::of(model), bundleID);
}

void renameApp(Grid& grid, const AppCatalog& catalog, LauncherState& state,
               const QString& bundleID) {
    const auto app = catalog.apps().constFind(bundleID);
    Dialogs::TextAlert alert;
    // The message uses the catalog entry's `name`, or the bundle id when the app isn't in the
    // catalog, while the text field starts with what `catalog.name` returns.
    alert.message = formatted("Rename %@", app != catalog.apps().constEnd() ? app->name : bundleID);
    alert.informative = localized(
        "Only the name in velmora changes. Leave it empty to go back to the app's own name.");
    alert.text = catalog.name(bundleID);
    alert.confirmButton = localized("Rename");
    alert.cancelButton = localized("Cancel");
    alert.fieldWidth = 260;
    // No answer and an empty answer differ: cancelling leaves the name untouched, while an empty
    // text is passed on to `rename` to bring back the app's own name.
    if (const std::optional<QString> answer = MenuEntries::askText(state, alert))
        grid.rename(bundleID, *answer);
}

void addToWorkspace(WorkspaceLibrary& workspaces, const QUuid& workspace, const QString& bundleID) {
    // The list as it is now: a change made since the menu opened (a cloud
    // pull, an edit) is kept, and a workspace deleted meanwhile stays gone.
    const auto& list = workspaces.workspaces();
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [&](const Workspace& w) { return w.id == workspace; });
    if (it == list.cend())
        return;
    // The library's list is read-only here, so the change is made on a copy and handed back
    // through `updateWorkspace`.
    Workspace copy = *it;
    const bool present =
        std::any_of(copy.items.cbegin(), copy.items.cend(), [&](const Workspace::Item& item) {
            // Both the kind and the payload must match, so an item of another kind with the same
            // text doesn't count as this app.
            return item.isApp() && item.payload() == bundleID;
        });
    // Keeps an app from being listed twice. If it is already there, the workspace is still saved
    // as it is and the toast still appears.
    if (!present)
        copy.items.append(Workspace::Item::app(bundleID));
    // A failed write has told the user why; no success is claimed.
    if (!workspaces.updateWorkspace(copy))
        return;
    Toast::show(formatted("Added to %@", copy.name), QStringLiteral("rectangle.3.group"), 1.8);
}

void show(const Services& services, LauncherState& state, const Tile& tile,
          const std::optional<QUuid>& inFolder, const QPoint& at) {
    // The rows are built once, before the menu opens, so changes made while it is open don't alter
    // what it shows.
    MenuEntries::exec(entries(services, state, tile, inFolder), at);
}

} // namespace velmora::TileMenu
