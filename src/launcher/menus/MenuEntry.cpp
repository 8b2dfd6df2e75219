/*
 * Turns lists of `MenuEntry` values into Qt menus, and lets the same lists be read and run without
 * a menu. The factories make the entries; `fill` connects them to a menu the caller owns, while
 * `exec` shows a temporary menu and runs the chosen action after it has closed. `outline`, `find`
 * and `trigger` walk the list itself and never create a widget. `askText` is the helper for
 * actions that need a typed answer.
 */
#include "launcher/menus/MenuEntry.h"

#include "launcher/LauncherState.h"
#include "platform/Platform.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace velmora {

// Leaves `kind` at its default; the other factories set it. The action may be empty, which gives a
// row that does nothing.
MenuEntry MenuEntry::item(QString text, std::function<void()> action, QString identifier) {
    MenuEntry e;
    e.text = std::move(text);
    e.action = std::move(action);
    e.identifier = std::move(identifier);
    return e;
}

MenuEntry MenuEntry::submenu(QString text, QList<MenuEntry> children) {
    MenuEntry e;
    e.kind = Kind::submenu;
    e.text = std::move(text);
    e.children = std::move(children);
    return e;
}

MenuEntry MenuEntry::separator() {
    MenuEntry e;
    e.kind = Kind::separator;
    return e;
}

MenuEntry MenuEntry::header(QString text) {
    MenuEntry e;
    e.kind = Kind::header;
    e.text = std::move(text);
    return e;
}

namespace MenuEntries {

// Qt takes a single ampersand in a menu text as the mark of a shortcut letter. Doubled, it is
// shown as written: "R&D" is passed as "R&&D" and reads "R&D".
QString escaped(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

QString plainToolTip(const QString& text) {
    // Keeps an absent tooltip absent instead of making an empty paragraph of it.
    if (text.isEmpty())
        return {};
    // A leading tag makes Qt read the rest as rich text, where the escaped
    // characters show as themselves.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

namespace {

/// Fills `menu`; each action is connected to its entry's action, or, with
/// `chosen` set, recorded there instead so that the caller runs it.
void fillMenu(QMenu& menu, const QList<MenuEntry>& entries,
              QHash<QAction*, std::function<void()>>* chosen) {
    // Lets a menu be filled again without piling new rows onto the old ones.
    menu.clear();
    // Menus do not show the tooltips of their actions unless asked to.
    menu.setToolTipsVisible(true);
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::separator:
            menu.addSeparator();
            break;
        case MenuEntry::Kind::header:
            menu.addSection(escaped(entry.text));
            break;
        case MenuEntry::Kind::submenu: {
            QMenu* child = menu.addMenu(escaped(entry.text));
            child->setEnabled(entry.enabled);
            // The row that opens a submenu is the submenu's own action, so the tooltip belongs
            // there.
            child->menuAction()->setToolTip(plainToolTip(entry.toolTip));
            // Passes `chosen` down, so that actions at every depth land in the one table `exec`
            // looks in.
            fillMenu(*child, entry.children, chosen);
            break;
        }
        case MenuEntry::Kind::item: {
            QAction* action = menu.addAction(escaped(entry.text));
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
            action->setEnabled(entry.enabled);
            action->setToolTip(plainToolTip(entry.toolTip));
            if (!entry.action)
                break;
            if (chosen)
                chosen->insert(action, entry.action);
            else
                QObject::connect(action, &QAction::triggered, action,
                                 [run = entry.action] { run(); });
            break;
        }
        }
    }
}

} // namespace

void fill(QMenu& menu, const QList<MenuEntry>& entries) {
    fillMenu(menu, entries, nullptr);
}

void exec(const QList<MenuEntry>& entries, const QPoint& globalPos) {
    QHash<QAction*, std::function<void()>> actions;
    std::function<void()> run;
    {
        QMenu menu;
        fillMenu(menu, entries, &actions);
        // Null when the menu is dismissed. The table has no such key, so `run` stays empty and
        // nothing is scheduled.
        QAction* chosen = menu.exec(globalPos);
        // Copied out before the block ends, because the menu and its actions are destroyed there.
        // The table's keys dangle afterwards and must not be used.
        run = actions.value(chosen);
    }
    // Runs once the menu is gone and the event that opened it is done, so
    // that an alert it opens does not stack over a closing menu and an edit
    // that rebuilds or removes the widget under the pointer does so while
    // no handler of that widget is running.
    if (run)
        QTimer::singleShot(0, QCoreApplication::instance(), run);
}

// One line per entry, depth first. A submenu "Sort" holding "By Use" gives "Sort >" and then "  By
// Use"; each further level adds two more spaces, as every return from the recursion indents its
// lines again. An entry both checked and disabled ends in " ✓ (off)".
QStringList outline(const QList<MenuEntry>& entries) {
    QStringList out;
    for (const MenuEntry& entry : entries) {
        QString line;
        switch (entry.kind) {
        case MenuEntry::Kind::separator:
            line = QStringLiteral("---");
            break;
        case MenuEntry::Kind::header:
            line = QLatin1Char('[') + entry.text + QLatin1Char(']');
            break;
        case MenuEntry::Kind::submenu:
            line = entry.text + QStringLiteral(" >");
            break;
        case MenuEntry::Kind::item:
            line = entry.text;
            break;
        }
        if (entry.checked)
            line += QStringLiteral(" ✓");
        if (!entry.enabled)
            line += QStringLiteral(" (off)");
        out.append(line);
        if (entry.kind == MenuEntry::Kind::submenu)
            for (const QString& child : outline(entry.children))
                out.append(QStringLiteral("  ") + child);
    }
    return out;
}

// Each step of the path names one entry, by text or identifier, one level deeper than the last.
// For "Sort", "By Use" the first step finds the submenu and moves `level` to its children, where
// the second finds the item. The first match in a level wins, headers included. An empty path
// gives null. The result points into `entries` and is valid only as long as that list is.
const MenuEntry* find(const QList<MenuEntry>& entries, const QStringList& path) {
    const QList<MenuEntry>* level = &entries;
    const MenuEntry* found = nullptr;
    for (const QString& step : path) {
        if (!level)
            return nullptr;
        found = nullptr;
        for (const MenuEntry& entry : *level)
            if (entry.kind != MenuEntry::Kind::separator &&
                (entry.text == step || (!entry.identifier.isEmpty() && entry.identifier == step))) {
                found = &entry;
                break;
            }
        if (!found)
            return nullptr;
        // Only a submenu can be entered, so a path that goes on past an item or header ends in
        // null at the next step.
        level = found->kind == MenuEntry::Kind::submenu ? &found->children : nullptr;
    }
    return found;
}

bool trigger(const QList<MenuEntry>& entries, const QStringList& path) {
    const MenuEntry* entry = find(entries, path);
    if (!entry || !entry->action)
        return false;
    // Runs at once, inside this call, unlike an action chosen through `exec`.
    entry->action();
    return true;
}

std::optional<QString> askText(LauncherState& state, const Dialogs::TextAlert& alert) {
    // The state may go while the alert runs its own event loop.
    QPointer<LauncherState> kept(&state);
    // Must precede the alert, so that the launcher stays open while the question is up.
    state.setKeepOpen(true);
    std::optional<QString> answer;
    // Where no dialogs are registered the answer stays empty, and the flag is still cleared below.
    if (const auto dialogs = Platform::find<Dialogs>())
        answer = dialogs->askText(alert);
    if (kept)
        kept->setKeepOpen(false);
    return answer;
}

} // namespace MenuEntries
} // namespace velmora
