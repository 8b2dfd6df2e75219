// The Workspaces window and its editor offscreen: the list, adding and
// deleting, the snapshot sheet, and editing that applies each change to the
// model's current workspace.

#include "workspacesview/WorkspacesView.h"

#include "controls/ShortcutRecorder.h"
#include "core/base/Uuid.h"
#include "core/host/VelmoraPaths.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "support/WorkspaceFixture.h"
#include "system/HotkeyCenter.h"
#include "ui/Toast.h"
#include "workspacesview/WorkspaceEditor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velmora {
namespace {

using namespace velmora::test;
using Trigger = Workspace::Trigger;

// Drives the Workspaces window and its editor by clicks, keys and direct calls, then reads the
// outcome from the model, the file on disk or the widgets. The view holds the selection and builds
// an editor for the selected workspace, which the editor knows by its ID. A typed name reaches the
// model at once and the disk later, so tests fire the save timer or let the editor go to bring the
// two together. The fixture has to exist before a view or editor is built, since neither is handed
// a model. Many widgets are found by object name, so renaming one there breaks the lookup here.
TEST(WorkspacesViewTest, NamesNewWorkspacesWithTheFirstFreeDefault) {
    // "coding" does not use up "Coding", because names are compared with their case. Once the
    // defaults are taken, the number is one more than the count of existing names: seven names
    // give "Workspace 8", not "Workspace 1".
    const struct Row {
        QStringList existing;
        QString next;
    } rows[] = {
        {{}, "Coding"},
        {{"Coding", "Design"}, "Writing"},
        {{"coding"}, "Coding"},
        {{"Coding", "Design", "Writing", "Meetings", "Study", "Focus", "Other"}, "Workspace 8"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WorkspacesView::nextName(row.existing), row.next) << row.next.toStdString();
}

TEST(WorkspacesViewTest, AddDeleteAndTheEmptyState) {
    WorkspaceFixture f;
    WorkspacesView view;
    view.resize(820, 600);
    view.show();
    EXPECT_EQ(view.selection(), std::nullopt);
    EXPECT_EQ(view.editor(), nullptr);
    EXPECT_FALSE(view.findChild<QToolButton*>("delete")->isEnabled());

    QTest::mouseClick(view.findChild<QToolButton*>("add"), Qt::LeftButton);
    ASSERT_EQ(f.m.workspaces().size(), 1);
    const Workspace coding = f.m.workspaces().at(0);
    EXPECT_EQ(coding.name, QStringLiteral("Coding"));
    // Any symbol the editor offers will do; the test does not fix which one a new workspace gets.
    EXPECT_TRUE(WorkspaceEditor::symbols.contains(coding.symbol));
    EXPECT_EQ(view.selection(), coding.id);
    ASSERT_NE(view.editor(), nullptr);
    EXPECT_EQ(view.editor()->workspaceID(), coding.id);

    // Adding also selects the new workspace, so the delete below takes Design and not Coding.
    view.add();
    EXPECT_EQ(f.m.workspaces().at(1).name, QStringLiteral("Design"));
    view.deleteSelected();
    EXPECT_EQ(f.m.workspaces(), QList<Workspace>({coding}));
    EXPECT_EQ(view.selection(), coding.id); // back to the first one
    view.deleteSelected();
    EXPECT_EQ(view.selection(), std::nullopt);
    EXPECT_EQ(view.editor(), nullptr);
}

TEST(WorkspacesViewTest, TheEmptyStateShowsItsWholeDescriptionInTheDesktopsFont) {
    WorkspaceFixture f;
    // The window's font is the desktop's, set after the view is built.
    for (const int pixels : {11, 15, 22}) {
        // A fresh view for each size, so that the font change always meets a window laid out for
        // its first font.
        WorkspacesView view;
        QFont font = view.font();
        font.setPixelSize(pixels);
        view.setFont(font);
        view.resize(820, 600);
        view.show();
        // Delivers the events posted by the font change and the resize, so the heights below are
        // those of the finished layout.
        QCoreApplication::sendPostedEvents();
        auto* description = view.findChild<QLabel*>(QStringLiteral("emptyDescription"));
        ASSERT_TRUE(description);
        ASSERT_TRUE(description->isVisible());
        // The label wraps, so the height it needs depends on its width. Anything less than
        // heightForWidth() would cut off the last lines.
        EXPECT_GE(description->height(), description->heightForWidth(description->width()))
            << pixels << " px";
        // A picture to look at by eye; the test does not depend on whether it could be saved.
        if (pixels == 22)
            view.grab().save(QDir::temp().filePath(QStringLiteral("velmora-workspaces-empty.png")));
    }
}

TEST(WorkspacesViewTest, SelectsTheRequestedWorkspaceOrTheFirst) {
    WorkspaceFixture f;
    const auto a = WorkspaceFixture::workspace("A", {});
    const auto b = WorkspaceFixture::workspace("B", {});
    const auto c = WorkspaceFixture::workspace("C", {});
    f.m.setWorkspaces({a, b, c});
    {
        WorkspacesView view(c.id);
        view.show();
        EXPECT_EQ(view.selection(), c.id);
        EXPECT_EQ(view.editor()->workspaceID(), c.id);
        // Picking another row builds a new editor for it.
        QPointer<WorkspaceEditor> old = view.editor();
        auto* list = view.findChild<QListWidget*>();
        list->setCurrentRow(1);
        EXPECT_EQ(view.selection(), b.id);
        EXPECT_EQ(view.editor()->workspaceID(), b.id);
        // An object given to deleteLater() lives until its deferred delete event is handled. No
        // event loop runs here, so the event is sent by hand before the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(old);
    }
    // Without a requested ID the first workspace in the model's order is selected.
    WorkspacesView view;
    view.show();
    EXPECT_EQ(view.selection(), a.id);
}

TEST(WorkspacesViewTest, TheSheetMakesAWorkspaceFromWhatIsOpen) {
    WorkspaceFixture f;
    auto locations = std::make_shared<FakeOpenLocations>();
    PlatformScope<OpenLocations> scope(locations);
    locations->folders = {"/home/me/A", "/home/me/B"};
    const qint64 pid = f.desk->add("editor").pid;
    f.desk->add("viewer");
    f.desk->add("player");
    for (int i = 0; i < 3; ++i)
        f.windows->add(pid, QRectF(10 * i, 10, 400, 300), {});
    WorkspacesView view;
    view.resize(820, 600);
    view.show();
    view.showSheet();
    EXPECT_TRUE(view.sheetShown());
    // The sheet is opaque and reads as the window does: the shade's dimming
    // reaches neither it nor what is on it.
    auto* sheet = view.findChild<QWidget*>("sheet");
    EXPECT_EQ(sheet->palette().color(QPalette::Window), view.palette().color(QPalette::Window));
    const QImage shot = view.grab().toImage();
    // A spot 12 pixels in from the sheet's top right corner, mapped to the view because the
    // picture is of the whole view.
    const QPoint inside = sheet->mapTo(&view, QPoint(sheet->width() - 12, 12));
    EXPECT_EQ(shot.pixelColor(inside).rgb(), view.palette().color(QPalette::Window).rgb());
    // Escape closes the sheet and must leave the model as it was; Return below accepts it.
    QTest::keyClick(view.findChild<QWidget*>("sheet"), Qt::Key_Escape);
    EXPECT_FALSE(view.sheetShown());
    EXPECT_TRUE(f.m.workspaces().isEmpty());

    view.showSheet();
    QTest::keyClick(view.findChild<QWidget*>("sheet"), Qt::Key_Return);
    EXPECT_FALSE(view.sheetShown());
    ASSERT_EQ(f.m.workspaces().size(), 1);
    EXPECT_EQ(view.selection(), f.m.workspaces().at(0).id);
    // Three apps and two folders make the 5 items, and all 3 windows belong to the editor app.
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("5 items · 3 windows saved"));
}

// A fixture whose model starts with the single workspace w. w keeps its first values throughout,
// so tests use it for the ID and call saved() for the present state.
struct EditorFixture : WorkspaceFixture {
    // Member initialisers run before the constructor body, so w is complete when it is handed to
    // the model.
    Workspace w = [] {
        Workspace w = workspace("Deep Work", {"editor"});
        // A symbol outside the editor's choice, to show that editing something else does not
        // replace it.
        w.symbol = QStringLiteral("not.offered");
        return w;
    }();
    EditorFixture() { m.setWorkspaces({w}); }
    // Looks in the model and not in the file, so an edit shows here before it is written. Once the
    // workspace is deleted this gives a default Workspace, not an error.
    Workspace saved() const {
        for (const Workspace& x : m.workspaces())
            if (x.id == w.id)
                return x;
        return {};
    }
};

TEST(WorkspaceEditorTest, EachEditAppliesToTheCurrentWorkspaceAndIsSaved) {
    EditorFixture f;
    WorkspaceEditor editor(f.w.id);
    editor.show();
    auto* name = editor.findChild<QLineEdit*>("name");
    name->setFocus();
    // Puts the cursor after the last character with nothing selected, so the typed "!" is appended
    // and does not replace the name.
    name->end(false);
    QTest::keyClicks(name, "!");
    EXPECT_EQ(f.saved().name, QStringLiteral("Deep Work!"));
    // The keystroke does not wait for the disk: written once typing pauses.
    EXPECT_TRUE(f.m.workspaceLibrary().workspacesUnsaved());
    fireTimer(f.m.workspaceLibrary().workspaceSaveTimer());
    // value(0) gives a default Workspace when the list is empty, so a file that was not written
    // shows up as a wrong name and not as an access out of range.
    EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()).value(0).name,
              QStringLiteral("Deep Work!"));
    EXPECT_EQ(f.saved().symbol, QStringLiteral("not.offered")); // kept until one is picked

    // A change made elsewhere meanwhile survives the editor's next edit.
    Workspace elsewhere = f.saved();
    // An editor that wrote back the copy it was opened with would undo this choice when the app is
    // added.
    elsewhere.others = Workspace::Others::quit;
    ASSERT_TRUE(f.m.updateWorkspace(elsewhere));
    editor.addApp("notes");
    editor.addApp("notes"); // once
    EXPECT_EQ(f.saved().others, Workspace::Others::quit);
    EXPECT_EQ(f.saved().appIDs(), QStringList({"editor", "notes"}));

    // Deleted elsewhere: an edit does not bring it back.
    ASSERT_TRUE(f.m.deleteWorkspace(f.w.id));
    // The editor's ID no longer matches anything in the model, so the edit is dropped.
    editor.addApp("mail");
    EXPECT_TRUE(f.m.workspaces().isEmpty());
}

TEST(WorkspaceEditorTest, TheLastNameTypedIsOnDiskWhenTheEditorGoes) {
    const auto onDisk = [] { return Workspace::load(VelmoraPaths::workspaces()).value(0).name; };
    // Two ways to leave an editor inside the view. The third, destroying an editor that stands
    // alone, follows after the loop.
    const struct Row {
        const char* way;
        std::function<void(WorkspacesView&)> leave;
    } rows[] = {
        {"window closed", [](WorkspacesView& view) { view.close(); }},
        {"other workspace picked",
         [](WorkspacesView& view) { view.findChild<QListWidget*>()->setCurrentRow(1); }},
    };
    for (const Row& row : rows) {
        EditorFixture f;
        ASSERT_TRUE(f.m.updateWorkspace(f.w));
        // Gives the list the second row that the "other workspace picked" case switches to.
        ASSERT_TRUE(f.m.updateWorkspace(WorkspaceFixture::workspace("Other", {})));
        WorkspacesView view(f.w.id);
        view.show();
        auto* name = view.editor()->findChild<QLineEdit*>("name");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "Writing");
        // The old name must still be on disk at this point. Otherwise the typing itself would have
        // saved it, and the check after leaving would prove nothing.
        ASSERT_EQ(onDisk(), QStringLiteral("Deep Work")) << row.way;
        row.leave(view);
        EXPECT_EQ(onDisk(), QStringLiteral("Writing")) << row.way;
        EXPECT_FALSE(f.m.workspaceLibrary().workspacesUnsaved()) << row.way;
    }
    EditorFixture f;
    {
        WorkspaceEditor editor(f.w.id);
        auto* name = editor.findChild<QLineEdit*>("name");
        name->end(false);
        QTest::keyClicks(name, "!");
        EXPECT_TRUE(f.m.workspaceLibrary().workspacesUnsaved());
    }
    // The end of the block destroyed the editor. No timer was fired, so its going away is what
    // wrote the name.
    EXPECT_EQ(onDisk(), QStringLiteral("Deep Work!"));
}

TEST(WorkspaceEditorTest, TheShortcutRowRecordsClearsAndShowsARefusedKey) {
    EditorFixture f;
    auto keys = std::make_shared<LocalGlobalHotkeys>();
    PlatformScope<GlobalHotkeys> scope(keys);
    // Has to come after the scope above, so that the registration goes to the keys object the test
    // holds.
    f.m.registerShortcuts();
    WorkspaceEditor editor(f.w.id);
    editor.show();
    auto* recorder = editor.findChild<ShortcutRecorder*>("shortcut");
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->text(), QStringLiteral("None"));
    // The preferences file a workspace's shortcut under the text form of its ID, so renaming the
    // workspace does not lose it.
    const QString key = uuidText(f.w.id);
    // Sends the key to the editor's window and not to the recorder widget. windowHandle() is null
    // until the window has been created, so show() must come first.
    const auto press = [&](int qtKey, Qt::KeyboardModifiers mods) {
        QKeyEvent event(QEvent::KeyPress, qtKey, mods);
        QCoreApplication::sendEvent(editor.windowHandle(), &event);
    };

    recorder->click();
    // Registered shortcuts pause while recording, so that a combination already in use can be
    // typed without setting off its action. They resume as soon as a key is taken.
    EXPECT_TRUE(HotkeyCenter::shared().suspended());
    press(Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(HotkeyCenter::shared().suspended());
    ASSERT_TRUE(f.m.prefs().workspaceShortcuts.contains(key));
    const Shortcut recorded = f.m.prefs().workspaceShortcuts.value(key);
    // The stored code is not Qt's key value: Qt::Key_W is 87, while the shortcut holds 13. Alt is
    // likewise stored as Option.
    EXPECT_EQ(recorded.keyCode, 13u);
    EXPECT_EQ(recorded.modifiers, std::uint32_t(Shortcut::Control | Shortcut::Option));
    EXPECT_EQ(recorder->text(), recorded.display());
    EXPECT_TRUE(keys->press(recorded.keyCode, recorded.modifiers)); // registered

    // Another program holds the combination: shown as in use.
    HotkeyCenter::shared().registerTable({{HotkeyAction::of(HotkeyAction::Kind::ask), recorded},
                                          {HotkeyAction::openWorkspace(f.w.id), recorded}});
    EXPECT_TRUE(recorder->text().endsWith(QStringLiteral("in use by another program")));

    recorder->click();
    // While recording, a bare Delete clears the shortcut and is not recorded as one.
    press(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_FALSE(f.m.prefs().workspaceShortcuts.contains(key));
    EXPECT_EQ(recorder->text(), QStringLiteral("None"));
}

TEST(WorkspaceEditorTest, OpensAddsItemsAndLinks) {
    EditorFixture f;
    WorkspaceEditor editor(f.w.id);
    editor.show();
    f.desk->add("editor");
    f.desk->add("com.apple.finder");
    f.desk->add("chat");
    f.desk->add("chat");
    editor.addRunningApps();
    // The editor app was in the workspace already, Finder is left out, and the two chat instances
    // count once.
    EXPECT_EQ(f.saved().appIDs(), QStringList({"editor", "chat"}));

    // The answers are used up in order: the first call gets the cancel, the second the same path
    // twice.
    f.dialogs->itemAnswers = {std::nullopt, QStringList({"/home/me/a.txt", "/home/me/a.txt"})};
    editor.addFilesAndFolders(); // cancelled
    editor.addFilesAndFolders();
    // Two apps plus the same file twice make 4. Unlike apps, files are not checked for duplicates.
    EXPECT_EQ(f.saved().items.size(), 4);

    auto* url = editor.findChild<QLineEdit*>("url");
    auto* addLink = [&] {
        for (auto* b : editor.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Add link"))
                return b;
        // The cast gives both returns the same type, which a lambda without a declared return type
        // needs.
        return static_cast<QPushButton*>(nullptr);
    }();
    ASSERT_TRUE(addLink);
    // The button judges the text exactly as typed: a link needs its scheme, and spaces around it
    // switch the button off.
    const struct Row {
        QString typed;
        bool enabled;
    } rows[] = {{"example.com", false},
                {"https://example.com", true},
                {"mailto:me@example.com", true},
                {"", false},
                {" https://x.example ", false}};
    for (const Row& row : rows) {
        url->setText(row.typed);
        EXPECT_EQ(addLink->isEnabled(), row.enabled) << row.typed.toStdString();
    }
    url->setText(QStringLiteral("\thttps://x.example/a"));
    editor.addURL(); // not a link as typed, but trimmed it is
    EXPECT_EQ(f.saved().items.last(), Workspace::Item::url("https://x.example/a"));
    // The field is emptied only when a link was added. Refused text, as below, stays so that it
    // can be corrected.
    EXPECT_TRUE(url->text().isEmpty());
    url->setText(QStringLiteral("plain words"));
    QTest::keyClick(url, Qt::Key_Return);
    EXPECT_EQ(url->text(), QStringLiteral("plain words"));

    EXPECT_EQ(WorkspaceEditor::link("workspace", "Deep Work"),
              QStringLiteral("velmora://workspace/Deep%20Work"));
    editor.openNow(50);
    ASSERT_TRUE(f.m.session());
    EXPECT_EQ(f.m.session()->workspace, f.w.id);
    // 50 minutes become an end 50 * 60 = 3000 seconds after the start.
    EXPECT_EQ(f.m.session()->started.secsTo(*f.m.session()->ends), 50 * 60);
}

TEST(WorkspaceEditorTest, TheAddAppMenuLeavesOutVelmoraItself) {
    EditorFixture f;
    // A hash keeps no useful order, so "Mail" before "Notes" in the menu comes from sorting by
    // name.
    QHash<QString, InstalledApp> apps;
    for (const auto& [id, name] : {std::pair{QStringLiteral("notes"), QStringLiteral("Notes")},
                                   std::pair{Workspace::kOwnBundleID, QStringLiteral("velmora")},
                                   std::pair{QStringLiteral("mail"), QStringLiteral("Mail")}})
        apps.insert(id, InstalledApp{id, name, QStringLiteral("/apps/") + id});
    f.m.setApps(apps);
    WorkspaceEditor editor(f.w.id);
    auto* button = editor.findChild<QPushButton*>(QStringLiteral("addApp"));
    ASSERT_TRUE(button);
    QMenu* menu = button->menu();
    ASSERT_TRUE(menu);
    // The menu is filled each time it is about to show. Emitting the signal fills it without
    // opening a popup, which would need a user to close it.
    emit menu->aboutToShow();
    QStringList names;
    for (const QAction* action : menu->actions())
        names.append(action->text());
    EXPECT_EQ(names, QStringList({"Mail", "Notes"}));
}

TEST(WorkspaceEditorTest, WindowLayoutCaptureAndClear) {
    EditorFixture f;
    WorkspaceEditor editor(f.w.id);
    editor.show();
    const qint64 pid = f.desk->add("editor").pid;
    for (int i = 0; i < 3; ++i)
        f.windows->add(pid, QRectF(10 * i, 10, 400, 300), {});
    editor.captureLayout();
    EXPECT_EQ(f.saved().windows.size(), 3);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Saved 3 windows"));

    f.windows->entries.clear();
    // Both containers are emptied, so the fake has no windows left while the editor app goes on
    // running.
    f.windows->order.clear();
    editor.captureLayout();
    // A capture that finds nothing still counts as one: it replaces the three saved slots with
    // none.
    EXPECT_TRUE(f.saved().windows.isEmpty());
    EXPECT_EQ(ModelFixture::lastToast(),
              QStringLiteral("None of this workspace's apps have windows open"));

    Workspace withSlots = f.saved();
    // Puts a slot back, so that the refused capture below has something it could lose.
    withSlots.windows = {{"editor", 0, {0, 0, 100, 100}, std::nullopt}};
    ASSERT_TRUE(f.m.updateWorkspace(withSlots));
    f.windows->trusted = false;
    editor.captureLayout();
    ASSERT_EQ(f.dialogs->alerts.size(), 1);
    EXPECT_EQ(f.dialogs->alerts[0].message,
              QStringLiteral("velmora can't read or move windows here"));
    // Without trust the saved layout is left alone and an alert is shown, unlike the trusted but
    // empty capture above.
    EXPECT_EQ(f.saved().windows.size(), 1);
}

TEST(WorkspaceEditorTest, TriggersAreAddedAsTypedAndRemovedByRow) {
    EditorFixture f;
    WorkspaceEditor editor(f.w.id);
    editor.show();
    editor.addSchedule();
    editor.addSchedule();
    // Equal schedules may stand side by side; nothing merges them.
    EXPECT_EQ(f.saved().triggers, QList<Trigger>({Trigger::schedule({2, 3, 4, 5, 6}, 9, 0),
                                                  Trigger::schedule({2, 3, 4, 5, 6}, 9, 0)}));
    // Without any day chosen, addSchedule() adds nothing, so the count stays at 2.
    editor.days.clear();
    editor.addSchedule();
    EXPECT_EQ(f.saved().triggers.size(), 2);

    auto* display = editor.findChild<QLineEdit*>("displayName");
    auto* focus = editor.findChild<QLineEdit*>("focusName");
    display->setText(QStringLiteral("   "));
    editor.addDisplay();
    // Trimming only decides whether a name is blank. The trailing space is stored, so "DELL " and
    // "DELL" would be different triggers.
    display->setText(QStringLiteral("DELL "));
    editor.addDisplay();
    EXPECT_TRUE(display->text().isEmpty());
    focus->setText(QStringLiteral("Deep Work"));
    editor.addFocus();
    EXPECT_EQ(f.saved().triggers.mid(2),
              QList<Trigger>({Trigger::display("DELL "), Trigger::focus("Deep Work")}));
    EXPECT_EQ(WorkspaceEditor::link("focus", "Deep Work"),
              QStringLiteral("velmora://focus/Deep%20Work"));

    // The second of two equal rows goes, exactly that one.
    QList<QToolButton*> removers;
    // Other tool buttons live in the editor too, so the accessible name picks out the removers:
    // two schedules, one display and one focus.
    for (auto* b : editor.findChildren<QToolButton*>())
        if (b->accessibleName() == QStringLiteral("Remove trigger"))
            removers.append(b);
    ASSERT_EQ(removers.size(), 4);
    QTest::mouseClick(removers.at(1), Qt::LeftButton);
    // Removing by value would have taken both equal schedules. One is left, so the removal goes by
    // row.
    EXPECT_EQ(f.saved().triggers,
              QList<Trigger>({Trigger::schedule({2, 3, 4, 5, 6}, 9, 0), Trigger::display("DELL "),
                              Trigger::focus("Deep Work")}));
}

TEST(WorkspaceEditorTest, LooksRightOffscreen) {
    EditorFixture f;
    Workspace w = f.saved();
    w.items.append(Workspace::Item::url("https://example.com"));
    w.triggers = {Trigger::focus("Work")};
    ASSERT_TRUE(f.m.updateWorkspace(w));
    WorkspacesView view;
    // Tall enough for the editor's cards down to its triggers.
    view.resize(820, 820);
    view.show();
    const QImage shot = view.grab().toImage();
    // Equal sizes mean one picture pixel for each widget pixel, which the colour lookups at the
    // end rely on.
    EXPECT_EQ(shot.size(), QSize(820, 820));
    if (const QByteArray dir = qgetenv("VELMORA_SHOTS"); !dir.isEmpty())
        shot.save(QString::fromUtf8(dir) + "/workspaces.png");

    // The texts shown, each where it can be seen and tall enough for its
    // text: the workspace in the list and in the editor, what it opens and
    // what opens it.
    const QRect window = view.rect();
    QStringList shown;
    for (QWidget* w : view.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            text = line->text();
        // A widget scrolled out of its area still reports isVisible(), so the visible region is
        // checked as well.
        if (text.isEmpty() || !w->isVisible() || w->visibleRegion().isEmpty())
            continue;
        // Position in the view's own coordinates, so widgets at any depth can be compared with the
        // window's rectangle.
        const QRect at(w->mapTo(&view, QPoint(0, 0)), w->size());
        if (!window.contains(at))
            continue; // scrolled partly out of sight
        shown.append(text);
        if (qobject_cast<QLineEdit*>(w))
            continue; // sized by its box (a time field's line, for one)
        // A wrapped label needs a height that depends on its width; the other widgets state theirs
        // in the minimum size hint.
        const int needed =
            w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
        EXPECT_GE(w->height(), needed) << "cut off: " << text.toStdString();
    }
    for (const char* text : {"Deep Work", "editor", "https://example.com", "Open now"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // The focus name "Work" is shown within a longer sentence, so a part of the text is enough.
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const QString& t) {
        return t.contains(QStringLiteral("Work Focus"));
    }));

    // The selected workspace's row is drawn highlighted on a plate set in
    // from the list's sides, with its name.
    auto* list = view.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Deep Work"));
    const QRect row = list->visualItemRect(list->item(0));
    ASSERT_FALSE(row.isEmpty());
    // Item rectangles are relative to the list's viewport, while the picture is of the whole view.
    const QPoint rowAt = list->viewport()->mapTo(&view, row.topLeft());
    // Near the right end of the row at half its height, past the short name, so no letter is
    // sampled.
    const QColor highlight = shot.pixelColor(rowAt + QPoint(row.width() - 12, row.height() / 2));
    // Four row heights down from the top of the only row, which is bare list.
    const QColor background = shot.pixelColor(rowAt + QPoint(row.width() - 12, row.height() * 4));
    // Two pixels in from the left the list's background still shows, because the plate starts
    // further in.
    EXPECT_EQ(shot.pixelColor(rowAt + QPoint(2, row.height() / 2)), background);
    EXPECT_NE(highlight, background);
    EXPECT_EQ(highlight, list->palette().color(QPalette::Highlight));
}

} // namespace
} // namespace velmora
