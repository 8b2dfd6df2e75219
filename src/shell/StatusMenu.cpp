/*
 * Keeps a tray icon in step with the showMenuIcon setting and offers the app's main commands from
 * its context menu. Each time the menu is about to show, entries() turns the workspaces, habits
 * and preferences into plain records, and fill() makes menu actions of them. A triggered action
 * passes its record's two strings, a command name and an id, to perform(), which looks the object
 * up again and calls the navigation, workspace or habit service. A plain or middle click bypasses
 * the menu and toggles the mini launcher.
 */
#include "shell/StatusMenu.h"

#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"
#include "core/base/Uuid.h"
#include "smart/HabitCenter.h"
#include "ui/AppIcon.h"
#include "ui/Symbols.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>

#include <algorithm>

namespace velmora {

namespace {

QIcon symbolIcon(const QString& symbol, const QColor& colour, int pixels) {
    QPixmap pixmap(pixels, pixels);
    // A new pixmap's content is uninitialised, so it is cleared before the symbol is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::paint(painter, QRectF(0, 0, pixels, pixels), symbol, colour, pixels);
    // Painting ends before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}

StatusMenu::Entry item(const QString& title, const QString& action, const QString& keyText = {}) {
    StatusMenu::Entry entry;
    entry.title = title;
    entry.action = action;
    entry.keyText = keyText;
    return entry;
}

StatusMenu::Entry separator() {
    StatusMenu::Entry entry;
    entry.kind = StatusMenu::Entry::Kind::separator;
    return entry;
}

} // namespace

StatusMenu& StatusMenu::shared() {
    return Shared<StatusMenu>::getOrMake();
}

StatusMenu::StatusMenu() {
    // The setting can be applied repeatedly, so install() has to cope with an icon that already
    // exists or is already gone.
    Settings::shared().onApply({Prefs::Key::showMenuIcon}, this, [this] { install(); });
}

// Gives false when nothing could be shown: no icon, a hidden one, or a desktop without tray
// messages. The message asks for 10000 ms, ten seconds.
bool StatusMenu::showMessage(const QString& text) {
    if (!item_ || !item_->isVisible() || !QSystemTrayIcon::supportsMessages())
        return false;
    item_->showMessage(QStringLiteral("velmora"), text, QSystemTrayIcon::Warning, 10000);
    return true;
}

// Brings the icon into line with the setting and may be called at any time: when the icon's
// presence already matches, nothing changes.
void StatusMenu::install() {
    const bool wanted = Settings::shared().prefs().showMenuIcon;
    if (!wanted) {
        if (item_) {
            item_->hide();
            delete item_;
            // showMessage(), togglePopover() and the next install() all test this pointer. The
            // menu stays for a later icon, since a tray icon does not own its context menu.
            item_ = nullptr;
        }
        return;
    }
    if (item_)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Warned about once per object, however often the setting is applied.
        if (!toldNoTray_) {
            toldNoTray_ = true;
            qCWarning(logTray, "this desktop has no system tray; the tray icon is not shown (the "
                               "hot key and velmora: links still work)");
        }
        return;
    }
    // Made once and reused by later icons, so aboutToShow is connected once and fill() runs once
    // per showing.
    if (!menu_) {
        menu_ = new QMenu;
        connect(menu_, &QMenu::aboutToShow, this, [this] {
            // A right click while the mini launcher is open closes it first.
            Surfaces::installed().closeMiniLauncher();
            // Rebuilt at every showing, so names, ticks and suggestions are those of the moment.
            fill(*menu_);
        });
    }
    item_ = new QSystemTrayIcon(AppIcon::icon());
    item_->setToolTip(QStringLiteral("velmora"));
    item_->setContextMenu(menu_);
    connect(item_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { clicked(int(reason)); });
    item_->show();
}

// Takes the activation reason as an int; other reasons, such as a double click, are ignored.
void StatusMenu::clicked(int reason) {
    // The context menu opens by itself on a right click; a plain (or
    // middle) click toggles the mini launcher.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::MiddleClick)
        togglePopover();
}

// Only describes the menu, without touching a widget. The action strings must match those
// perform() compares with.
QList<StatusMenu::Entry> StatusMenu::entries() const {
    const WorkspaceLibrary& workspaces = WorkspaceLibrary::shared();
    QList<Entry> list;
    list.append(item(Localized::text(QStringLiteral("Open velmora")), QStringLiteral("openGrid"),
                     Settings::shared().prefs().toggleShortcut.display()));

    const QList<Workspace> shown = workspaces.shownWorkspaces();
    if (!shown.isEmpty()) {
        list.append(separator());
        Entry header;
        header.kind = Entry::Kind::header;
        header.title = Localized::text(QStringLiteral("Workspaces"));
        list.append(header);
        for (const Workspace& workspace : shown) {
            Entry entry = item(workspace.name, QStringLiteral("openWorkspace"));
            // An unmapped symbol becomes an empty string, for which fill() sets no icon.
            entry.symbol = Symbols::isMapped(workspace.symbol) ? workspace.symbol : QString();
            entry.represented = uuidText(workspace.id);
            entry.checked = workspaces.activeWorkspace() == workspace.id;
            list.append(entry);
        }
    }
    // Stands outside the block above, so an active workspace can be closed even when the list
    // shows none.
    if (const auto name = workspaces.activeWorkspaceName())
        list.append(item(Localized::format(QStringLiteral("Close %@"), {*name}),
                         QStringLiteral("closeWorkspace")));

    const HabitCenter& habits = HabitCenter::shared();
    // At most two: five suggestions give two, one gives one. Each adds a separator and two
    // entries.
    const auto suggestions = habits.suggestions().mid(0, 2);
    for (const HabitDetector::Habit& habit : suggestions) {
        list.append(separator());
        Entry save = item(
            Localized::format(QStringLiteral("Save %@ as a workspace"), {habits.appsLine(habit)}),
            QStringLiteral("saveHabit"));
        save.symbol = QStringLiteral("sparkles.rectangle.stack");
        save.toolTip = Localized::format(QStringLiteral("You often open these together around %@"),
                                         {habits.timeText(habit)});
        save.represented = habit.id();
        list.append(save);
        Entry timed = item(Localized::format(QString::fromUtf8("\u2026and open it at %@"),
                                             {habits.timeText(habit)}),
                           QStringLiteral("saveHabitTimed"));
        timed.indent = 1;
        // The same id as the entry above; only the action name tells perform() whether to save
        // with the time.
        timed.represented = habit.id();
        list.append(timed);
    }

    list.append(separator());
    list.append(
        item(Localized::text(QString::fromUtf8("Ask velmora\u2026")), QStringLiteral("ask")));
    list.append(item(Localized::text(QString::fromUtf8("Time Machine\u2026")),
                     QStringLiteral("timeMachine")));
    list.append(item(Localized::text(QString::fromUtf8("Workspaces\u2026")),
                     QStringLiteral("editWorkspaces")));
    list.append(item(Localized::text(QString::fromUtf8("Settings\u2026")),
                     QStringLiteral("settings"), QStringLiteral("Ctrl+,")));
    list.append(separator());
    list.append(item(Localized::text(QStringLiteral("Quit velmora")), QStringLiteral("quit"),
                     QStringLiteral("Ctrl+Q")));
    return list;
}

void StatusMenu::fill(QMenu& menu) {
    menu.clear();
    for (const Entry& entry : entries()) {
        if (entry.kind == Entry::Kind::separator) {
            menu.addSeparator();
            continue;
        }
        // The key hint follows a tab: shown at the right, never registered
        // as a shortcut of its own.
        QString text = QString(entry.indent * 4, QLatin1Char(' ')) + entry.title;
        if (!entry.keyText.isEmpty())
            text += QLatin1Char('\t') + entry.keyText;
        QAction* action = menu.addAction(text);
        // Headers are disabled, so they show as text that cannot be chosen.
        action->setEnabled(entry.kind == Entry::Kind::item);
        if (!entry.symbol.isEmpty())
            action->setIcon(symbolIcon(entry.symbol, menu.palette().color(QPalette::Text), 32));
        if (!entry.toolTip.isEmpty())
            action->setToolTip(entry.toolTip);
        // A click flips a checkable action's tick by itself; the next showing sets it again from
        // the active workspace.
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // The entry is captured by value because the list from entries() is gone by the time of a
        // click.
        if (!entry.action.isEmpty())
            connect(action, &QAction::triggered, this,
                    [this, entry] { perform(entry.action, entry.represented); });
    }
    // Menus do not show their actions' tooltips unless told to.
    menu.setToolTipsVisible(true);
}

// Ids are resolved at the click, not when the menu was filled: one that no longer matches, like an
// unknown action, does nothing.
void StatusMenu::perform(const QString& action, const QString& represented) {
    Navigation& navigation = Navigation::shared();
    WorkspaceLibrary& workspaces = WorkspaceLibrary::shared();
    if (action == QLatin1String("openGrid")) {
        navigation.showLauncher();
    } else if (action == QLatin1String("openWorkspace")) {
        // Searches all of workspaces(), not just the shown ones, comparing the same uuidText()
        // form that entries() stored.
        for (const Workspace& workspace : workspaces.workspaces())
            if (uuidText(workspace.id) == represented) {
                workspaces.open(workspace, std::nullopt);
                return;
            }
    } else if (action == QLatin1String("closeWorkspace")) {
        workspaces.closeWorkspace(false, {});
    } else if (action == QLatin1String("saveHabit") || action == QLatin1String("saveHabitTimed")) {
        // A local copy, so the loop does not depend on the center's own list while save() runs.
        const auto suggestions = HabitCenter::shared().suggestions();
        for (const HabitDetector::Habit& habit : suggestions)
            if (habit.id() == represented) {
                (void)HabitCenter::shared().save(habit, action == QLatin1String("saveHabitTimed"));
                return;
            }
    } else if (action == QLatin1String("ask")) {
        navigation.openAsk(QString());
    } else if (action == QLatin1String("timeMachine")) {
        navigation.openTimeMachine();
    } else if (action == QLatin1String("editWorkspaces")) {
        navigation.openWorkspaces(std::nullopt);
    } else if (action == QLatin1String("settings")) {
        navigation.hideLauncher();
        navigation.openSettings();
    } else if (action == QLatin1String("quit")) {
        // Leaving the event loop this way emits aboutToQuit, on which runEntry() stops serving
        // later starts and saves.
        QCoreApplication::quit();
    }
}

// Without an icon the mini launcher gets an empty rectangle.
void StatusMenu::togglePopover() {
    // Below the tray icon when the tray tells where it is.
    Surfaces::installed().toggleMiniLauncher(item_ ? item_->geometry() : QRect());
}

} // namespace velmora
