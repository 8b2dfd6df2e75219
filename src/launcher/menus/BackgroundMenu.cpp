#include "launcher/menus/BackgroundMenu.h"

#include "app/AppModel.h"
#include "core/base/Localized.h"
#include "core/grid/SavedLayouts.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/LauncherState.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

#include <QDir>
#include <QPointer>

namespace velmora::BackgroundMenu {

QList<MenuEntry> entries(AppModel& model, LauncherState& state) {
    QPointer<AppModel> m(&model);
    QPointer<LauncherState> s(&state);
    const auto onModel = [m](void (AppModel::*operation)()) {
        return [m, operation] {
            if (m)
                (m.data()->*operation)();
        };
    };

    QList<MenuEntry> layouts;
    const SavedLayouts saved(
        QDir(VelmoraPaths::support()).filePath(QStringLiteral("SavedLayouts")));
    for (const QString& name : saved.names())
        layouts.append(MenuEntry::item(
            name,
            [m, name] {
                if (m)
                    m->loadSavedLayout(name);
            },
            name));
    layouts.append(MenuEntry::separator());
    layouts.append(MenuEntry::item(localized("Save This Layout…"), [m, s] {
        if (m && s)
            saveLayout(*m, *s);
    }));

    return {
        MenuEntry::submenu(localized("Sort"),
                           {
                               MenuEntry::item(localized("Alphabetically"),
                                               onModel(&AppModel::sortAlphabetically)),
                               MenuEntry::item(localized("By Use"), onModel(&AppModel::sortByUse)),
                               MenuEntry::item(localized("Into Folders by Category"),
                                               onModel(&AppModel::autoFolders)),
                           }),
        MenuEntry::submenu(localized("Layouts"), layouts),
        MenuEntry::item(localized("Show Open Windows"),
                        [s] {
                            if (s)
                                s->setShowWindows(true);
                        }),
        MenuEntry::item(localized("Ask velmora…"),
                        [s] {
                            if (s)
                                s->setQuery(QStringLiteral("? "));
                        }),
        MenuEntry::item(localized("Time Machine…"), onModel(&AppModel::openTimeMachine)),
        MenuEntry::item(localized("Layout History…"),
                        [m] {
                            if (m)
                                m->openSettings(SettingsTab::backup);
                        }),
        MenuEntry::item(localized("Workspaces…"),
                        [m] {
                            if (m)
                                m->openWorkspaces(std::nullopt);
                        }),
        MenuEntry::separator(),
        MenuEntry::item(localized("Settings…"),
                        [m] {
                            if (m)
                                m->openSettings(std::nullopt);
                        }),
    };
}

void saveLayout(AppModel& model, LauncherState& state) {
    Dialogs::TextAlert alert;
    alert.message = localized("Save this layout");
    alert.informative = localized("Saved layouts are in the Layouts menu (right-click the "
                                  "background) and velmora://layout/<name>.");
    alert.placeholder = localized("Name, e.g. Work");
    alert.confirmButton = localized("Save");
    alert.cancelButton = localized("Cancel");
    alert.fieldWidth = 240;
    // The model trims the name and ignores a blank one.
    if (const std::optional<QString> answer = MenuEntries::askText(state, alert))
        model.saveLayout(*answer);
}

void show(AppModel& model, LauncherState& state, const QPoint& at) {
    MenuEntries::exec(entries(model, state), at);
}

} // namespace velmora::BackgroundMenu
