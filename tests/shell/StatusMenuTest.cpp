/*
 * Checks the rows the status menu offers and what its actions do. The entries come from the
 * current preferences, workspaces, active workspace and habit suggestions, so the tests change
 * those and read the rows again. fill turns the same entries into a QMenu, and perform runs an
 * action by its name, with a text saying which workspace or habit is meant. The model,
 * HabitCenter, StatusMenu and launcher are reached as shared objects, so a test has to put back
 * what it changes.
 */
#include "shell/StatusMenu.h"

#include "core/base/Uuid.h"
#include "launcher/LauncherController.h"
#include "smart/HabitCenter.h"
#include "support/ModelFixture.h"
#include "support/RecordingServices.h"
#include "support/RecordingSurfaces.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// A fresh id each time, so two workspaces stay distinct even with equal names.
Workspace workspace(const QString& name, const QString& symbol) {
    Workspace w;
    w.id = QUuid::createUuid();
    w.name = name;
    w.symbol = symbol;
    return w;
}

// The minute counts from midnight: 540 is 9:00.
HabitDetector::Habit habit(const QStringList& apps, int minute) {
    HabitDetector::Habit h;
    h.apps = apps;
    h.minute = minute;
    return h;
}

/// "title|key|checked|indent" per row, "-" for a separator, "#title" for a header.
QStringList rows() {
    QStringList list;
    // Asks for the entries anew on each call, so a second rows() sees changes made to the model in
    // between.
    for (const StatusMenu::Entry& e : StatusMenu::shared().entries()) {
        // An item's three texts go in with one arg call and the indent, a number, with a second. A
        // plain item without key, mark or indent therefore reads "Title|||0".
        if (e.kind == StatusMenu::Entry::Kind::separator)
            list.append(QStringLiteral("-"));
        else if (e.kind == StatusMenu::Entry::Kind::header)
            list.append(QStringLiteral("#") + e.title);
        else
            list.append(QStringLiteral("%1|%2|%3|%4")
                            .arg(e.title, e.keyText, e.checked ? QStringLiteral("on") : QString())
                            .arg(e.indent));
    }
    return list;
}

// Suggestions live in the shared HabitCenter and would outlast a test, so they are cleared on both
// sides. The destructor body runs before f is destroyed, so the model is still there at that
// point.
struct MenuFixture {
    ModelFixture f;
    MenuFixture() {
        f.makeModel();
        HabitCenter::shared().setSuggestions({});
    }
    ~MenuFixture() { HabitCenter::shared().setSuggestions({}); }
};

} // namespace

// Without workspaces and habits their sections vanish together with the header and separators,
// leaving no doubled separator.
TEST(StatusMenuTest, PlainMenuWithoutWorkspacesOrHabits) {
    MenuFixture t;
    EXPECT_EQ(rows(), QStringList({"Open velmora|Alt+Space||0", "-", "Ask velmora…|||0",
                                   "Time Machine…|||0", "Workspaces…|||0", "Settings…|Ctrl+,||0",
                                   "-", "Quit velmora|Ctrl+Q||0"}));

    // Disabling the shortcut empties the key text but keeps the item, so the menu can still open
    // the launcher.
    Prefs prefs = t.f.model().prefs();
    prefs.toggleShortcut.disabled = true;
    t.f.model().setPrefs(prefs);
    EXPECT_EQ(rows().first(), QStringLiteral("Open velmora|||0"));
}

// "Close Write" appears because a workspace is active, and it names that one.
TEST(StatusMenuTest, WorkspacesActiveMarkCloseItemAndTwoHabits) {
    MenuFixture t;
    AppModel& model = t.f.model();
    const Workspace write = workspace(QStringLiteral("Write"), QStringLiteral("pencil"));
    const Workspace odd = workspace(QStringLiteral("Odd"), QStringLiteral("no.such.symbol"));
    model.setWorkspaces({write, odd});
    model.setActiveWorkspace(write.id);
    // Three suggestions go in and the first two come out; the one at 660 must not show up in the
    // rows below.
    HabitCenter::shared().setSuggestions(
        {habit({"a", "b"}, 540), habit({"c", "d"}, 600), habit({"e", "f"}, 660)});

    const QStringList list = rows();
    // Times and app lines are taken from HabitCenter instead of being spelled out, so a change in
    // their wording does not break this test. The half of the habit that the text does not use is
    // left empty or zero.
    const QString nine = HabitCenter::shared().timeText(habit({}, 540));
    const QString ten = HabitCenter::shared().timeText(habit({}, 600));
    const QString ab = HabitCenter::shared().appsLine(habit({"a", "b"}, 0));
    const QString cd = HabitCenter::shared().appsLine(habit({"c", "d"}, 0));
    EXPECT_EQ(list, QStringList({"Open velmora|Alt+Space||0", "-", "#Workspaces", "Write||on|0",
                                 "Odd|||0", "Close Write|||0", "-",
                                 QStringLiteral("Save %1 as a workspace|||0").arg(ab),
                                 QStringLiteral("…and open it at %1|||1").arg(nine), "-",
                                 QStringLiteral("Save %1 as a workspace|||0").arg(cd),
                                 QStringLiteral("…and open it at %1|||1").arg(ten), "-",
                                 "Ask velmora…|||0", "Time Machine…|||0", "Workspaces…|||0",
                                 "Settings…|Ctrl+,||0", "-", "Quit velmora|Ctrl+Q||0"}));
    // Indices follow the list above: 0 is "Open velmora", 1 the separator, 2 the header, 3 and 4
    // the workspaces.
    const auto entries = StatusMenu::shared().entries();
    EXPECT_EQ(entries[3].symbol, QStringLiteral("pencil"));
    EXPECT_TRUE(entries[4].symbol.isEmpty()); // names no symbol
    // This text is what perform receives to find the workspace again.
    EXPECT_EQ(entries[3].represented, uuidText(write.id));

    // The menu the user sees holds the same rows.
    QMenu menu;
    // Separators are actions in a QMenu too, so counts and indices match the entries one to one.
    StatusMenu::shared().fill(menu);
    ASSERT_EQ(menu.actions().size(), entries.size());
    // QMenu shows what follows the tab in the shortcut column.
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Open velmora\tAlt+Space"));
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_FALSE(menu.actions()[2]->isEnabled());
    EXPECT_TRUE(menu.actions()[3]->isChecked());
}

// A menu can stay open while its workspace or habit disappears, so perform has to look up the text
// it is given and cope with finding nothing.
TEST(StatusMenuTest, ActionsOnWhatIsGoneDoNothing) {
    MenuFixture t;
    AppModel& model = t.f.model();
    const Workspace write = workspace(QStringLiteral("Write"), QStringLiteral("pencil"));
    model.setWorkspaces({write});
    {
        // The recorder lives in this block alone; the actions further down, which do succeed, run
        // after it is gone.
        const RecordingServices services;
        StatusMenu::shared().perform(QStringLiteral("openWorkspace"),
                                     uuidText(QUuid::createUuid()));
        // A habit is named by its apps joined with "+". The fixture has cleared the suggestions,
        // so "x+y" matches none.
        StatusMenu::shared().perform(QStringLiteral("saveHabit"), QStringLiteral("x+y"));
        EXPECT_TRUE(services.calls().isEmpty());
        EXPECT_TRUE(services.surfaces->windows.isEmpty());
        EXPECT_EQ(model.workspaces(), QList<Workspace>({write}));
        EXPECT_EQ(model.activeWorkspace(), std::nullopt);
    }

    // The same action with a known id does activate the workspace, which shows that the silence
    // above came from the id and not from the action name.
    StatusMenu::shared().perform(QStringLiteral("openWorkspace"), uuidText(write.id));
    EXPECT_EQ(model.activeWorkspace(), write.id);
    // Minute 60 is 1:00, hence "Night setup". The timed action also gives the new workspace a
    // trigger for that hour.
    HabitCenter::shared().setSuggestions({habit({"x", "y"}, 60)});
    StatusMenu::shared().perform(QStringLiteral("saveHabitTimed"), QStringLiteral("x+y"));
    ASSERT_EQ(model.workspaces().size(), 2);
    EXPECT_EQ(model.workspaces().last().name, QStringLiteral("Night setup"));
    EXPECT_EQ(model.workspaces().last().triggers.size(), 1);
    StatusMenu::shared().perform(QStringLiteral("openGrid"));
    EXPECT_TRUE(LauncherController::shared().isShown());
    // The fixture does not hide the launcher, so it is done here before the next test.
    LauncherController::shared().hide();
}

// Requests land in the recorder instead of opening windows. Clearing it before each case makes the
// comparison prove that one action asks for one window.
TEST(StatusMenuTest, WindowItemsOpenTheirOwnWindows) {
    MenuFixture t;
    auto surfaces = std::make_shared<RecordingSurfaces>();
    const SurfacesScope scope(surfaces);
    const struct {
        const char* action;
        WindowRequest request;
    } cases[] = {
        {"timeMachine", WindowRequest::timeMachine()},
        {"editWorkspaces", WindowRequest::workspaces(std::nullopt)},
        {"settings", WindowRequest::settings(std::nullopt)},
    };
    for (const auto& c : cases) {
        surfaces->windows.clear();
        StatusMenu::shared().perform(QString::fromLatin1(c.action));
        EXPECT_EQ(surfaces->windows, QList<WindowRequest>({c.request})) << c.action;
    }
}

TEST(StatusMenuTest, NoTrayOffscreenLeavesNoItem) {
    MenuFixture t;
    // The repeated call must not leave an item behind either.
    StatusMenu::shared().install();
    StatusMenu::shared().install();
    EXPECT_FALSE(StatusMenu::shared().installed());
}
