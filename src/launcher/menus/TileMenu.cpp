#include "launcher/menus/TileMenu.h"

#include "app/AppModel.h"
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

QString formatted(const char* key, const QString& value) {
    return Localized::format(QString::fromUtf8(key), {value});
}

QList<MenuEntry> folderMenu(AppModel& model, LauncherState& state, const Folder& folder) {
    QPointer<AppModel> m(&model);
    QPointer<LauncherState> s(&state);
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
                        [m, id, reason] {
                            if (m)
                                editBoard(
                                    Grid::of(*m), [&](Board& b) { b.dissolveFolder(id); }, reason);
                        }),
    };
}

QList<MenuEntry> groupMenu(AppModel& model, LauncherState& state, const QStringList& ids) {
    QPointer<AppModel> m(&model);
    QPointer<LauncherState> s(&state);
    const QString count = QString::number(ids.size());
    return {
        MenuEntry::item(Localized::format(QStringLiteral("Put %lld apps in a new folder"), {count}),
                        [m, s, ids] {
                            if (m) {
                                const QString title = localized("Folder");
                                editBoard(
                                    Grid::of(*m), [&](Board& b) { (void)b.makeFolder(ids, title); },
                                    localized("New folder"));
                            }
                            if (s)
                                s->setSelected({});
                        }),
        MenuEntry::item(Localized::format(QStringLiteral("Hide %lld apps"), {count}),
                        [m, s, ids] {
                            if (m)
                                m->hide(ids);
                            if (s)
                                s->setSelected({});
                        }),
    };
}

QList<MenuEntry> singleAppMenu(AppModel& model, LauncherState& state, const QString& id,
                               const std::optional<QUuid>& inFolder) {
    QPointer<AppModel> m(&model);
    QPointer<LauncherState> s(&state);
    QList<MenuEntry> out;
    out.append(MenuEntry::item(localized("Open"), [m, id] {
        if (m)
            m->launch(id);
        AppModel::shared().hideLauncher();
    }));
    out.append(MenuEntry::item(localized("Show in Files"), [m, id] {
        if (m) {
            const auto app = m->apps().constFind(id);
            const auto reveal = Platform::find<FileReveal>();
            if (app != m->apps().constEnd() && reveal)
                reveal->reveal({app->url}, {});
        }
        AppModel::shared().hideLauncher();
    }));
    out.append(MenuEntry::item(localized("Copy Path"), [m, id] {
        if (!m)
            return;
        const auto app = m->apps().constFind(id);
        const auto clipboard = Platform::find<Clipboard>();
        if (app != m->apps().constEnd() && clipboard)
            clipboard->setText(app->url);
    }));
    out.append(QuickActions::entries(model, id));
    out.append(MenuEntry::separator());
    out.append(MenuEntry::item(localized("Rename…"), [m, s, id] {
        if (m && s)
            renameApp(*m, *s, id);
    }));
    out.append(MenuEntry::item(localized("Choose Icon…"), [m, id] {
        if (m)
            m->chooseIcon(id);
    }));
    if (model.board().icons.contains(id))
        out.append(MenuEntry::item(localized("Use the App's Own Icon"), [m, id] {
            if (m)
                m->resetIcon(id);
        }));
    out.append(MenuEntry::item(localized("Hide"), [m, id] {
        if (m)
            m->hide({id});
    }));
    if (inFolder)
        out.append(MenuEntry::item(localized("Take Out of Folder"), [m, id] {
            if (!m)
                return;
            editBoard(
                Grid::of(*m), [&](Board& b) { b.moveApp(id, static_cast<int>(b.tiles.size())); },
                localized("Moved out of folder"));
        }));
    if (!model.workspaces().isEmpty()) {
        QList<MenuEntry> items;
        for (const Workspace& workspace : model.workspaces()) {
            const QUuid wid = workspace.id;
            items.append(MenuEntry::item(
                workspace.name,
                [m, wid, id] {
                    if (m)
                        addToWorkspace(*m, wid, id);
                },
                uuidText(wid)));
        }
        out.append(MenuEntry::submenu(localized("Add to Workspace"), std::move(items)));
    }
    if (offersUninstall(model, id)) {
        out.append(MenuEntry::separator());
        out.append(MenuEntry::item(localized("Uninstall…"), [m, id] {
            if (m)
                m->openUninstall(id);
        }));
    }
    return out;
}

} // namespace

QList<MenuEntry> entries(AppModel& model, LauncherState& state, const Tile& tile,
                         const std::optional<QUuid>& inFolder) {
    if (const Folder* folder = tile.asFolder())
        return folderMenu(model, state, *folder);
    const QString id = tile.asApp() ? *tile.asApp() : QString();
    const QSet<QString>& selected = state.selected();
    if (selected.contains(id) && selected.size() >= 2)
        return groupMenu(model, state, QStringList(selected.cbegin(), selected.cend()));
    return singleAppMenu(model, state, id, inFolder);
}

bool offersUninstall(const AppModel& model, const QString& bundleID) {
    const auto app = model.apps().constFind(bundleID);
    return app != model.apps().constEnd() && Leftovers::canUninstall(*app);
}

void renameApp(AppModel& model, LauncherState& state, const QString& bundleID) {
    const auto app = model.apps().constFind(bundleID);
    Dialogs::TextAlert alert;
    alert.message = formatted("Rename %@", app != model.apps().constEnd() ? app->name : bundleID);
    alert.informative = localized(
        "Only the name in velmora changes. Leave it empty to go back to the app's own name.");
    alert.text = model.name(bundleID);
    alert.confirmButton = localized("Rename");
    alert.cancelButton = localized("Cancel");
    alert.fieldWidth = 260;
    if (const std::optional<QString> answer = MenuEntries::askText(state, alert))
        model.rename(bundleID, *answer);
}

void addToWorkspace(AppModel& model, const QUuid& workspace, const QString& bundleID) {
    // The list as it is now: a change made since the menu opened (a cloud
    // pull, an edit) is kept, and a workspace deleted meanwhile stays gone.
    const auto& list = model.workspaces();
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [&](const Workspace& w) { return w.id == workspace; });
    if (it == list.cend())
        return;
    Workspace copy = *it;
    const bool present =
        std::any_of(copy.items.cbegin(), copy.items.cend(), [&](const Workspace::Item& item) {
            return item.isApp() && item.payload() == bundleID;
        });
    if (!present)
        copy.items.append(Workspace::Item::app(bundleID));
    // A failed write has told the user why; no success is claimed.
    if (!model.updateWorkspace(copy))
        return;
    Toast::show(formatted("Added to %@", copy.name), QStringLiteral("rectangle.3.group"), 1.8);
}

void show(AppModel& model, LauncherState& state, const Tile& tile,
          const std::optional<QUuid>& inFolder, const QPoint& at) {
    MenuEntries::exec(entries(model, state, tile, inFolder), at);
}

} // namespace velmora::TileMenu
