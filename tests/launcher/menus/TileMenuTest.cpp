#include "launcher/menus/TileMenu.h"

#include "core/base/Uuid.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/menus/MenuFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kNotes = QStringLiteral("org.example.Notes");
const QString kPaint = QStringLiteral("org.example.Paint");
const QString kChess = QStringLiteral("org.example.Chess");

QList<MenuEntry> appMenu(MenuFixture& t, const QString& id,
                         const std::optional<QUuid>& inFolder = std::nullopt) {
    return TileMenu::entries(t.services(), t.state, Tile::app(id), inFolder);
}

QStringList outline(const QList<MenuEntry>& menu) {
    return MenuEntries::outline(menu);
}

} // namespace

TEST(TileMenuTest, VariantsAndTheirEntries) {
    MenuFixture t;
    const QStringList plain = {"Open",         "Show in Files", "Copy Path", "---",       "Rename…",
                               "Choose Icon…", "Hide",          "---",       "Uninstall…"};

    // A folder shows its two entries whatever is selected.
    t.state.setSelected({kNotes, kPaint});
    EXPECT_EQ(
        outline(TileMenu::entries(t.services(), t.state, Tile::folder(t.games()), std::nullopt)),
        (QStringList{"Open Folder", "Break Up Folder"}));
    // An app of a selection of three: the group menu, counting them.
    t.state.setSelected({kNotes, kPaint, kChess});
    EXPECT_EQ(outline(appMenu(t, kPaint)),
              (QStringList{"Put 3 apps in a new folder", "Hide 3 apps"}));
    // An app outside the selection, or a selection of one: the app's own menu;
    // the selection stays.
    EXPECT_EQ(outline(appMenu(t, QStringLiteral("org.example.Go"))), plain);
    t.state.setSelected({kNotes});
    EXPECT_EQ(outline(appMenu(t, kNotes)), plain);
    EXPECT_EQ(t.state.selected(), QSet<QString>{kNotes});

    // A custom icon, a place in a folder and saved workspaces add entries in
    // their places.
    Board board = t.m.board();
    board.icons.insert(kChess, t.f.home.file(QStringLiteral("chess.png")));
    t.m.setBoard(board);
    const Workspace work = MenuFixture::workspace(QStringLiteral("Work & Play"));
    const Workspace home = MenuFixture::workspace(QStringLiteral("Home"));
    t.m.setWorkspaces({work, home});
    const QList<MenuEntry> full = appMenu(t, kChess, MenuFixture::kGames);
    EXPECT_EQ(outline(full),
              (QStringList{"Open", "Show in Files", "Copy Path", "---", "Rename…", "Choose Icon…",
                           "Use the App's Own Icon", "Hide", "Take Out of Folder",
                           "Add to Workspace >", "  Work & Play", "  Home", "---", "Uninstall…"}));
    EXPECT_EQ(MenuEntries::find(full, {"Add to Workspace", uuidText(home.id)})->text,
              QStringLiteral("Home"));

    // A running app's quick actions sit between "Copy Path" and "Rename…".
    RunningApps::App running;
    running.bundleID = kNotes;
    running.pid = 7;
    t.f.running->apps = {running};
    t.windows->trusted = false;
    EXPECT_EQ(
        outline(appMenu(t, kNotes)).mid(2, 7),
        (QStringList{"Copy Path", "---", "Hide App", "Quit", "Force Quit", "---", "Rename…"}));
}

TEST(TileMenuTest, UninstallIsOfferedOnlyForInstalledAppsOfTheUser) {
    MenuFixture t;
    const struct {
        const char* id;
        bool offered;
    } cases[] = {
        {"org.example.Notes", true},    // an entry of the user's own
        {"org.example.Chess", true},    // a bundle
        {"org.example.Paint", false},   // a packaged app's entry
        {"com.apple.Safari", false},    // a system app by its identifier
        {"org.example.Clock", false},   // in the system folder
        {"com.zorvane.velmora", false}, // this program
        {"org.example.Missing", false}, // not installed
    };
    for (const auto& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(TileMenu::offersUninstall(t.m, id), c.offered) << c.id;
        const QStringList menu = outline(appMenu(t, id));
        EXPECT_EQ(menu.contains(QStringLiteral("Uninstall…")), c.offered) << c.id;
        if (!c.offered) {
            EXPECT_EQ(menu.last(), QStringLiteral("Hide")) << c.id << ": no separator left over";
        }
    }

    t.choose(appMenu(t, kNotes), {"Uninstall…"});
    ASSERT_EQ(t.surfaces->windows.size(), 1);
    ASSERT_TRUE(t.surfaces->windows[0].as<WindowRequest::Uninstall>());
    EXPECT_EQ(t.surfaces->windows[0].as<WindowRequest::Uninstall>()->bundleID, kNotes);
    EXPECT_EQ(t.hides(), 1);
}

TEST(TileMenuTest, FolderAndGroupEditsSaveOnceUnderTheirReasons) {
    MenuFixture t;
    const QList<MenuEntry> folderMenu =
        TileMenu::entries(t.services(), t.state, Tile::folder(t.games()), std::nullopt);
    t.choose(folderMenu, {"Open Folder"});
    EXPECT_EQ(t.state.openFolder(), MenuFixture::kGames);
    t.choose(folderMenu, {"Break Up Folder"});
    EXPECT_EQ(topLevel(t.m.board()).mid(5), (QStringList{kChess, "org.example.Go"}));
    // The same menu chosen again finds no folder: nothing is saved.
    t.choose(folderMenu, {"Break Up Folder"});
    EXPECT_EQ(t.reasons(), QStringList{"Broke up Games"});

    // A group of apps goes into a new folder; the selection empties.
    t.state.setSelected({kNotes, kPaint});
    t.choose(appMenu(t, kNotes), {"Put 2 apps in a new folder"});
    EXPECT_TRUE(t.state.selected().isEmpty());
    EXPECT_TRUE(topLevel(t.m.board()).contains(QStringLiteral("folder:Folder")));
    EXPECT_EQ(t.reasons().first(), QStringLiteral("New folder"));

    // A selection none of whose apps is on the board saves nothing, and
    // still empties.
    t.state.setSelected({QStringLiteral("x.one"), QStringLiteral("x.two")});
    t.choose(appMenu(t, QStringLiteral("x.one")), {"Put 2 apps in a new folder"});
    EXPECT_TRUE(t.state.selected().isEmpty());
    EXPECT_EQ(t.reasons().size(), 2);

    t.state.setSelected({kChess, "org.example.Go"});
    t.choose(appMenu(t, kChess), {"Hide 2 apps"});
    EXPECT_TRUE(t.m.board().hidden.contains(kChess));
    EXPECT_TRUE(t.state.selected().isEmpty());
    EXPECT_EQ(t.hides(), 0) << "the launcher stays for every edit";
}

TEST(TileMenuTest, SingleAppEntriesActThroughTheirServices) {
    MenuFixture t;
    const QString notesPath = t.m.apps().value(kNotes).url;
    t.state.setSelected({kPaint});

    // "Show in Files" reveals the app's file and hides the launcher; for an
    // app that is not installed it reveals nothing and hides all the same.
    t.choose(appMenu(t, kNotes), {"Show in Files"});
    t.choose(appMenu(t, QStringLiteral("x.gone")), {"Show in Files"});
    EXPECT_EQ(t.reveal->requests, QList<QStringList>{{notesPath}});
    EXPECT_EQ(t.hides(), 2);

    // "Copy Path" puts the path as plain text and leaves the launcher open;
    // an app that is not installed leaves the clipboard alone.
    t.choose(appMenu(t, kNotes), {"Copy Path"});
    t.choose(appMenu(t, QStringLiteral("x.gone")), {"Copy Path"});
    EXPECT_EQ(t.clipboard->plainText, notesPath);
    EXPECT_EQ(t.clipboard->writes, 1);
    EXPECT_EQ(t.hides(), 2);

    // "Take Out of Folder" makes the app the last top-level tile.
    t.choose(appMenu(t, kChess, MenuFixture::kGames), {"Take Out of Folder"});
    EXPECT_EQ(topLevel(t.m.board()).last(), kChess);
    EXPECT_EQ(t.reasons(), QStringList{"Moved out of folder"});

    // "Hide" hides the one app and leaves the selection as it was.
    t.choose(appMenu(t, kNotes), {"Hide"});
    EXPECT_TRUE(t.m.board().hidden.contains(kNotes));
    EXPECT_EQ(t.state.selected(), QSet<QString>{kPaint});
    EXPECT_EQ(t.hides(), 2);
}

TEST(TileMenuTest, RenameAlertStartsFromTheShownNameAndKeepsTheLauncherOpen) {
    MenuFixture t;
    t.m.rename(kPaint, QStringLiteral("Sketch"));
    QSignalSpy keepOpen(&t.state, &LauncherState::keepOpenChanged);

    t.f.dialogs->textAnswers = {std::nullopt}; // Cancel
    t.choose(appMenu(t, kPaint), {"Rename…"});
    ASSERT_EQ(t.f.dialogs->textAlerts.size(), 1);
    const Dialogs::TextAlert& alert = t.f.dialogs->textAlerts[0];
    EXPECT_EQ(alert.message, QStringLiteral("Rename Paint & Draw")); // the installed name
    EXPECT_EQ(alert.text, QStringLiteral("Sketch"));                 // the name shown now
    EXPECT_EQ(alert.confirmButton, QStringLiteral("Rename"));
    EXPECT_EQ(alert.cancelButton, QStringLiteral("Cancel"));
    EXPECT_EQ(t.m.name(kPaint), QStringLiteral("Sketch"));
    EXPECT_EQ(keepOpen.count(), 2);
    EXPECT_FALSE(t.state.keepOpen());

    // Confirming an empty field brings the app's own name back.
    t.f.dialogs->textAnswers = {QString()};
    t.choose(appMenu(t, kPaint), {"Rename…"});
    EXPECT_EQ(t.m.name(kPaint), QStringLiteral("Paint & Draw"));
    EXPECT_FALSE(t.state.keepOpen());

    // An app that is not installed is named by its identifier.
    t.choose(appMenu(t, QStringLiteral("x.gone")), {"Rename…"});
    EXPECT_EQ(t.f.dialogs->textAlerts.last().message, QStringLiteral("Rename x.gone"));
}

TEST(TileMenuTest, AddToWorkspaceActsOnTheWorkspaceAsItIsWhenChosen) {
    MenuFixture t;
    Workspace work = MenuFixture::workspace(QStringLiteral("Work"), {kPaint});
    Workspace home = MenuFixture::workspace(QStringLiteral("Home"));
    ASSERT_TRUE(t.m.updateWorkspace(work));
    ASSERT_TRUE(t.m.updateWorkspace(home));
    const QList<MenuEntry> menu = appMenu(t, kNotes);

    // Changed after the menu opened: the change stays and the app is added.
    work.name = QStringLiteral("Office");
    work.items.append(Workspace::Item::url(QStringLiteral("https://example.org")));
    ASSERT_TRUE(t.m.updateWorkspace(work));
    t.choose(menu, {"Add to Workspace", uuidText(work.id)});
    EXPECT_EQ(t.m.workspaces().value(0).items,
              (QList<Workspace::Item>{Workspace::Item::app(kPaint),
                                      Workspace::Item::url(QStringLiteral("https://example.org")),
                                      Workspace::Item::app(kNotes)}));
    EXPECT_EQ(t.m.workspaces().value(0).name, QStringLiteral("Office"));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Added to Office"));
    EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), t.m.workspaces());

    // Already there: the items stay as they were, the toast still shows.
    ModelFixture::clearToast();
    t.choose(menu, {"Add to Workspace", uuidText(work.id)});
    EXPECT_EQ(t.m.workspaces().value(0).items.size(), 3);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Added to Office"));

    // Deleted after the menu opened: it does not come back.
    ASSERT_TRUE(t.m.deleteWorkspace(home.id));
    ModelFixture::clearToast();
    t.choose(menu, {"Add to Workspace", uuidText(home.id)});
    EXPECT_EQ(t.m.workspaces().size(), 1);
    EXPECT_TRUE(ModelFixture::lastToast().isEmpty());

    // A write that fails says so, and no success is claimed.
    Workspace broken = MenuFixture::workspace(QStringLiteral("Broken"));
    broken.windows = {{kNotes, 0, {0, 0, std::nan(""), 10}, std::nullopt}};
    t.m.setWorkspaces({broken});
    t.surfaces->calls.clear();
    t.choose(appMenu(t, kNotes), {"Add to Workspace", uuidText(broken.id)});
    ASSERT_EQ(t.surfaces->calls.size(), 1);
    EXPECT_TRUE(
        t.surfaces->calls.front().startsWith(QStringLiteral("toast:Couldn't save workspaces")))
        << t.surfaces->calls.front().toStdString();
    EXPECT_TRUE(t.m.workspaces().value(0).items.isEmpty());
}
