/*
 * Builds the folder style menu from a snapshot of one folder and turns each choice into an edit of
 * the live board. The snapshot decides only what is listed and worded; the actions keep the
 * folder's id and look it up again when they run. Most go through `folderEdit` and so through
 * `editBoard`, which saves only a real change.
 */
#include "launcher/menus/FolderStyleMenu.h"

#include "app/Grid.h"
#include "core/base/Localized.h"
#include "launcher/LauncherState.h"
#include "launcher/menus/BoardEdit.h"

#include <QPointer>

namespace velmora::FolderStyleMenu {

namespace {

/// A board edit of one field of the folder, by id.
std::function<void()> folderEdit(QPointer<Grid> m, QUuid id, std::function<void(Folder&)> change,
                                 QString reason) {
    return [m, id, change = std::move(change), reason = std::move(reason)] {
        if (m)
            editBoard(
                *m, [&](Board& b) { b.updateFolder(id, change); }, reason);
    };
}

} // namespace

// Built on the first call and kept for the rest of the run, so the names stay in the language in
// use at that moment.
const QList<QPair<QString, std::optional<QString>>>& colors() {
    static const QList<QPair<QString, std::optional<QString>>> list = {
        {localized("Glass"), std::nullopt},
        {localized("Teal"), QStringLiteral("#0E9E99")},
        {localized("Blue"), QStringLiteral("#3346E8")},
        {localized("Purple"), QStringLiteral("#8B5CF6")},
        {localized("Pink"), QStringLiteral("#EC4899")},
        {localized("Orange"), QStringLiteral("#F97316")},
        {localized("Green"), QStringLiteral("#22C55E")},
        {localized("Graphite"), QStringLiteral("#4B5563")},
    };
    return list;
}

const QStringList& emojis() {
    static const QStringList list = {
        QString(),
        QStringLiteral("🛠"),
        QStringLiteral("🎨"),
        QStringLiteral("💼"),
        QStringLiteral("🎮"),
        QStringLiteral("🎵"),
        QStringLiteral("📚"),
        QStringLiteral("💬"),
        QStringLiteral("🧪"),
        QStringLiteral("⭐\uFE0F"),
        QStringLiteral("📁"),
        QStringLiteral("🚀"),
    };
    return list;
}

QList<MenuEntry> entries(AppModel& model, LauncherState& state, const Folder& folder) {
    QPointer<Grid> m(&Grid::of(model));
    QPointer<LauncherState> s(&state);
    const QUuid id = folder.id;
    QList<MenuEntry> out;

    out.append(MenuEntry::header(localized("Colour")));
    // The glass entry has no code, so choosing it empties `color`. The colour's name doubles as
    // the entry's identifier.
    for (const auto& [name, code] : colors())
        out.append(MenuEntry::item(
            name,
            folderEdit(
                m, id, [code = code](Folder& f) { f.color = code; }, localized("Folder colour")),
            name));

    out.append(MenuEntry::header(localized("Cover")));
    // Picking a picture is left to the grid, so unlike its neighbours this entry makes no board
    // edit itself.
    out.append(MenuEntry::item(localized("Picture…"), [m, id] {
        if (m)
            m->chooseCover(id);
    }));
    // Listed only if the folder had a cover when the menu was built.
    if (folder.cover)
        out.append(MenuEntry::item(
            localized("Remove picture"),
            folderEdit(
                m, id, [](Folder& f) { f.cover.reset(); }, localized("Folder cover"))));

    out.append(MenuEntry::header(localized("Icon")));
    for (const QString& emoji : emojis()) {
        // The empty string becomes no value, so "App icons" clears `emoji` instead of storing an
        // empty one. Its identifier is empty as well, which `MenuEntries::find` ignores: this
        // entry is found by its text alone.
        const std::optional<QString> value =
            emoji.isEmpty() ? std::nullopt : std::optional<QString>(emoji);
        out.append(MenuEntry::item(
            emoji.isEmpty() ? localized("App icons") : emoji,
            folderEdit(
                m, id, [value](Folder& f) { f.emoji = value; }, localized("Folder icon")),
            emoji));
    }

    out.append(MenuEntry::separator());
    // Worded now, while the title is at hand, as the action keeps only the id. A folder titled
    // "Games" gives "Broke up Games" before translation.
    const QString reason = Localized::format(QStringLiteral("Broke up %@"), {folder.title});
    out.append(MenuEntry::item(localized("Break up folder"), [m, s, id, reason] {
        // Closes the open folder first, so that the launcher is not left showing one the board no
        // longer holds.
        if (s)
            s->setOpenFolder(std::nullopt);
        if (m)
            editBoard(
                *m, [&](Board& b) { b.dissolveFolder(id); }, reason);
    }));
    return out;
}

Folder current(const AppModel& model, const QUuid& id) {
    // Searches the top-level tiles and returns a copy, so the result stays valid when the board
    // changes later.
    for (const Tile& tile : Grid::of(model).board().tiles)
        if (const Folder* folder = tile.asFolder(); folder && folder->id == id)
            return *folder;
    Folder gone;
    gone.id = id;
    return gone;
}

void show(AppModel& model, LauncherState& state, const QUuid& id, const QPoint& at) {
    MenuEntries::exec(entries(model, state, current(model, id)), at);
}

} // namespace velmora::FolderStyleMenu
