/*
 * Checks the menus of the grid's background and of a folder's style, and the step that turns menu
 * entries into a QMenu. A menu is a plain list of entries that can be compared as an indented
 * outline and run by a path of titles, so only the first test needs a real QMenu. What a choice
 * did is read back from the board, the launcher state, the history's reasons and the fakes for
 * dialogs and windows. A list keeps the rows it was built with: tests build it anew to see a
 * change, or hold on to an old one to run entries whose folder is gone.
 */
#include "launcher/menus/BackgroundMenu.h"
#include "launcher/menus/FolderStyleMenu.h"

#include "launcher/menus/MenuFixture.h"
#include "support/RecordingSurfaces.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

TEST(MenuEntryTest, TheAdapterShowsTextsAsWrittenAndRunsTheAction) {
    int runs = 0;
    // The text holds both things Qt would read as markup: an ampersand, which marks a shortcut
    // letter in a menu, and tags, which a tooltip may show as rich text.
    MenuEntry recent = MenuEntry::item(QStringLiteral("R&D <b>plan</b>.txt"), [&] { ++runs; });
    recent.toolTip = QStringLiteral("/home/al/R&D <b>plan</b>.txt");
    MenuEntry checked = MenuEntry::item(QStringLiteral("Checked"), {});
    checked.checkable = checked.checked = true;
    checked.enabled = false;
    QMenu menu;
    MenuEntries::fill(menu, {MenuEntry::header(QStringLiteral("A & B")),
                             MenuEntry::submenu(QStringLiteral("Open Recent"), {recent}),
                             MenuEntry::separator(), checked});
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    // Qt draws a doubled ampersand as one; a single one would vanish and underline the character
    // after it.
    EXPECT_EQ(actions[0]->text(), QStringLiteral("A && B"));
    // value(0) gives null for an empty submenu, which the next line turns into a plain failure.
    QAction* file = actions[1]->menu()->actions().value(0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->text(), QStringLiteral("R&&D <b>plan</b>.txt"));
    // The tooltip is made rich text on purpose, with the path escaped inside it, so that the tags
    // are read as characters and white-space:pre keeps the path's spaces and stops it from
    // wrapping.
    EXPECT_EQ(file->toolTip(), QStringLiteral("<p style='white-space:pre'>/home/al/R&amp;D "
                                              "&lt;b&gt;plan&lt;/b&gt;.txt</p>"));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_TRUE(actions[3]->isChecked());
    EXPECT_FALSE(actions[3]->isEnabled());
    file->trigger();
    EXPECT_EQ(runs, 1);
    // Filling again replaces the rows.
    MenuEntries::fill(menu, {recent});
    EXPECT_EQ(menu.actions().size(), 1);
}

TEST(BackgroundMenuTest, EntriesAndWhereTheyLead) {
    MenuFixture t;
    // Saved out of order and in mixed case: the menu must list Archive, home, Work, whereas an
    // order by character code would put "home" last.
    for (const char* name : {"Work", "home", "Archive"})
        t.m.saveLayout(QString::fromLatin1(name));
    const QList<MenuEntry> menu = BackgroundMenu::entries(t.m.grid(), t.m.navigation(), t.state);
    EXPECT_EQ(MenuEntries::outline(menu),
              (QStringList{"Sort >", "  Alphabetically", "  By Use", "  Into Folders by Category",
                           "Layouts >", "  Archive", "  home", "  Work", "  ---",
                           "  Save This Layout…", "Show Open Windows", "Ask velmora…",
                           "Time Machine…", "Layout History…", "Workspaces…", "---", "Settings…"}));

    t.choose(menu, {"Ask velmora…"});
    EXPECT_EQ(t.state.query(), QStringLiteral("? "));
    // Chosen twice from the same list, the view is still on afterwards: the entry switches it on
    // and does not toggle it.
    t.choose(menu, {"Show Open Windows"});
    t.choose(menu, {"Show Open Windows"});
    EXPECT_TRUE(t.state.showWindows());
    t.choose(menu, {"Sort", "Alphabetically"});
    // The board began with Notes, Paint, Safari and Clock, and with the folder last. After
    // sorting, the folder stands among the apps by its title, between Clock and Notes.
    EXPECT_EQ(topLevel(t.m.board()).mid(0, 3),
              (QStringList{"org.example.Clock", "folder:Games", "org.example.Notes"}));
    // Asking, showing windows and sorting leave the launcher open, unlike the four entries that
    // follow.
    EXPECT_EQ(t.hides(), 0);

    // The windows are asked for with what they should show.
    auto surfaces = std::make_shared<RecordingSurfaces>();
    {
        const SurfacesScope scope(surfaces);
        t.choose(menu, {"Settings…"});
        t.choose(menu, {"Layout History…"});
        t.choose(menu, {"Time Machine…"});
        t.choose(menu, {"Workspaces…"});
    }
    // The requests are compared in the order of the choices above. The layout history has no
    // window of its own here: it is the settings window on its backup tab.
    EXPECT_EQ(surfaces->windows,
              QList<WindowRequest>({WindowRequest::settings(),
                                    WindowRequest::settings(SettingsTab::backup),
                                    WindowRequest::timeMachine(), WindowRequest::workspaces()}));
    // At least one hide for each of the four windows; more than one is allowed.
    EXPECT_GE(surfaces->calls.count(QStringLiteral("hideLauncher")), 4);
}

TEST(BackgroundMenuTest, SaveThisLayoutSavesTheTrimmedNameOrNothing) {
    MenuFixture t;
    QSignalSpy keepOpen(&t.state, &LauncherState::keepOpenChanged);
    // One answer for each round: a padded name, a blank one, and a dialog that was cancelled.
    t.f.dialogs->textAnswers = {QStringLiteral("  Trip  "), QStringLiteral("   "), std::nullopt};
    for (int i = 0; i < 3; ++i)
        t.choose(BackgroundMenu::entries(t.m.grid(), t.m.navigation(), t.state),
                 {"Layouts", "Save This Layout…"});
    const Dialogs::TextAlert& alert = t.f.dialogs->textAlerts.value(0);
    EXPECT_EQ(alert.message, QStringLiteral("Save this layout"));
    EXPECT_EQ(alert.placeholder, QStringLiteral("Name, e.g. Work"));
    EXPECT_EQ(alert.fieldWidth, 240);
    // Skips the four rows of the Sort submenu. "Trip" as the only layout shows both the trimming
    // and that the blank and cancelled rounds saved nothing.
    EXPECT_EQ(MenuEntries::outline(BackgroundMenu::entries(t.m.grid(), t.m.navigation(), t.state))
                  .mid(4, 4),
              (QStringList{"Layouts >", "  Trip", "  ---", "  Save This Layout…"}));
    // Two changes in each of three rounds: the launcher is held open while the dialog asks and
    // released afterwards, even when the answer is blank or cancelled.
    EXPECT_EQ(keepOpen.count(), 6);
    EXPECT_FALSE(t.state.keepOpen());
}

TEST(FolderStyleMenuTest, EntriesFollowTheFolder) {
    MenuFixture t;
    QStringList expected = {"[Colour]", "Glass",  "Teal",     "Blue",     "Purple",
                            "Pink",     "Orange", "Green",    "Graphite", "[Cover]",
                            "Picture…", "[Icon]", "App icons"};
    // The first of the twelve emojis gets no row, so eleven follow "App icons".
    for (const QString& emoji : FolderStyleMenu::emojis().mid(1))
        expected.append(emoji);
    expected += QStringList{"---", "Break up folder"};
    EXPECT_EQ(MenuEntries::outline(FolderStyleMenu::entries(t.m, t.state, t.games())), expected);
    EXPECT_EQ(FolderStyleMenu::emojis().size(), 12);
    // The star carries U+FE0F, which asks for the coloured emoji form; a bare star would be a
    // different string.
    EXPECT_EQ(FolderStyleMenu::emojis()[9], QStringLiteral("⭐\uFE0F"));

    // The cover is set on a copy that never reaches the board, so the extra row must come from the
    // folder passed in.
    Folder covered = t.games();
    covered.cover = t.f.home.file(QStringLiteral("cover.png"));
    // Index 11 lies right after "Picture…" and before the "[Icon]" header.
    expected.insert(11, QStringLiteral("Remove picture"));
    EXPECT_EQ(MenuEntries::outline(FolderStyleMenu::entries(t.m, t.state, covered)), expected);
}

TEST(FolderStyleMenuTest, EachChoiceEditsItsOwnFieldOnceAndOnlyOnAChange) {
    MenuFixture t;
    // The folder gets a cover first, so that the colour and icon steps can show that they leave it
    // alone.
    Board board = t.m.board();
    board.updateFolder(MenuFixture::kGames,
                       [&](Folder& f) { f.cover = t.f.home.file(QStringLiteral("cover.png")); });
    t.m.setBoard(board);
    const auto choose = [&](const QString& entry) {
        t.choose(FolderStyleMenu::entries(t.m, t.state, t.games()), {entry});
    };
    // The steps build on each other: each row gives the folder's whole state after its choice, not
    // only the field that changed. "Pink" comes twice in a row to show that a repeated choice
    // saves nothing.
    const struct {
        const char* entry;
        std::optional<QString> color;
        std::optional<QString> emoji;
        bool cover;
        const char* reason; // empty: nothing saved
    } steps[] = {
        {"Glass", std::nullopt, std::nullopt, true, ""}, // already glass
        {"Pink", QStringLiteral("#EC4899"), std::nullopt, true, "Folder colour"},
        {"Pink", QStringLiteral("#EC4899"), std::nullopt, true, ""},
        {"🎮", QStringLiteral("#EC4899"), QStringLiteral("🎮"), true, "Folder icon"},
        {"Remove picture", QStringLiteral("#EC4899"), QStringLiteral("🎮"), false, "Folder cover"},
        {"App icons", QStringLiteral("#EC4899"), std::nullopt, false, "Folder icon"},
        {"Glass", std::nullopt, std::nullopt, false, "Folder colour"},
    };
    // Starts at 0 because the fixture saves its board without a reason, which the first step
    // confirms by finding the history empty.
    qsizetype saves = 0;
    for (const auto& s : steps) {
        choose(QString::fromUtf8(s.entry));
        // Looked up again after each choice, as the edit may have replaced the tiles that an
        // earlier reference pointed into.
        const Folder& folder = t.games();
        EXPECT_EQ(folder.color, s.color) << s.entry;
        EXPECT_EQ(folder.emoji, s.emoji) << s.entry;
        EXPECT_EQ(folder.cover.has_value(), s.cover) << s.entry;
        if (*s.reason)
            ++saves;
        EXPECT_EQ(t.reasons().size(), saves) << s.entry;
        if (*s.reason) {
            EXPECT_EQ(t.reasons().first(), QString::fromUtf8(s.reason)) << s.entry;
        }
    }

    // "Picture…" asks for a picture; cancelling changes nothing.
    choose(QStringLiteral("Picture…"));
    EXPECT_EQ(t.f.dialogs->panelMessages.size(), 1);
    EXPECT_EQ(t.reasons().size(), saves);

    // Breaking up closes the panel and puts the apps in the folder's place.
    t.state.setOpenFolder(MenuFixture::kGames);
    // Built while the folder still exists and used again below, once it is gone.
    const QList<MenuEntry> stale = FolderStyleMenu::entries(t.m, t.state, t.games());
    t.choose(stale, {"Break up folder"});
    EXPECT_FALSE(t.state.openFolder());
    // Five app tiles stand before the folder, so its two apps now take places 5 and 6, in the
    // folder's own order.
    EXPECT_EQ(topLevel(t.m.board()).mid(5), (QStringList{"org.example.Chess", "org.example.Go"}));
    EXPECT_EQ(t.reasons().first(), QStringLiteral("Broke up Games"));
    // The folder is gone now: its entries save nothing.
    t.choose(stale, {"Teal"});
    t.choose(stale, {"Break up folder"});
    // The one save more is the break-up itself.
    EXPECT_EQ(t.reasons().size(), saves + 1);
}
