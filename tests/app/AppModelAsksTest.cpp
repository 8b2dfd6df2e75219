// What the model tells the services through its signals and asks of them
// through the interfaces the shell installs, seen through recording
// stand-ins: who is told or asked, with what, and in which order with what
// the model shows.

#include "app/AppModel.h"
#include "app/AskPlanner.h"
#include "app/HotkeyRegistry.h"
#include "app/ModelWiring.h"
#include "app/WorkspaceDesk.h"
#include "core/base/Uuid.h"
#include "core/summon/HotkeyAction.h"
#include "support/ModelFixture.h"
#include "support/RecordingSurfaces.h"
#include "support/WorkspaceFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace velmora {
namespace {

using namespace velmora::test;

/// A desk that changes nothing and notes each request in the surfaces'
/// calls, so that the order with the launcher and the toasts shows. Notes
/// also what the model had recorded of the session when it was asked.
class RecordingDesk : public WorkspaceDesk {
public:
    explicit RecordingDesk(std::shared_ptr<RecordingSurfaces> journal)
        : journal_(std::move(journal)) {}

    QStringList folders;
    QStringList tabs;
    QList<Workspace::WindowSlot> frames;
    /// The protected apps of the last run.
    QSet<QString> protectedApps;
    /// The workspace of the model's session as each request came; none when
    /// the model had none.
    QList<std::optional<QUuid>> sessionAt;

    void recordBeforeOpening() override { note(QStringLiteral("recordDesk")); }
    void run(const Workspace& workspace, const QSet<QString>& protectedOnes) override {
        protectedApps = protectedOnes;
        note(QStringLiteral("run:") + workspace.name);
    }
    void cancelPlacement() override { note(QStringLiteral("cancelPlacement")); }
    QStringList fileManagerFolders() override {
        note(QStringLiteral("folders"));
        return folders;
    }
    QStringList browserTabs() override {
        note(QStringLiteral("tabs"));
        return tabs;
    }
    QList<Workspace::WindowSlot> captureWindows(const Workspace&) override {
        note(QStringLiteral("windows"));
        return frames;
    }

private:
    void note(const QString& call) {
        journal_->calls << call;
        const auto& session = AppModel::shared().session();
        sessionAt << (session ? std::optional<QUuid>(session->workspace) : std::nullopt);
    }
    std::shared_ptr<RecordingSurfaces> journal_;
};

/// A planner that notes each question in the surfaces' calls.
class RecordingPlanner : public AskPlanner {
public:
    explicit RecordingPlanner(std::shared_ptr<RecordingSurfaces> journal)
        : journal_(std::move(journal)) {}
    void submit(const QString& question) override {
        journal_->calls << QStringLiteral("plan:") + question;
    }

private:
    std::shared_ptr<RecordingSurfaces> journal_;
};

/// A registry that keeps each table and who is to hear of its keys.
class RecordingRegistry : public HotkeyRegistry {
public:
    std::vector<Table> tables;
    QList<Hotkeys*> receivers;
    void registerTable(const Table& table, Hotkeys& receiver) override {
        tables.push_back(table);
        receivers << &receiver;
    }
};

/// A wiring that notes every model it is asked to wire.
class RecordingWiring : public ModelWiring {
public:
    QList<AppModel*> wired;
    void wire(AppModel& model) override { wired << &model; }
};

/// Recording surfaces, desk and planner, installed for the scope.
struct RecordingAsks {
    std::shared_ptr<RecordingSurfaces> surfaces = std::make_shared<RecordingSurfaces>();
    std::shared_ptr<RecordingDesk> desk = std::make_shared<RecordingDesk>(surfaces);
    SurfacesScope surfacesScope{surfaces};
    WorkspaceDeskScope deskScope{desk};
    AskPlannerScope plannerScope{std::make_shared<RecordingPlanner>(surfaces)};

    /// The calls since the last `taken()`.
    QStringList taken() {
        QStringList calls = surfaces->calls;
        surfaces->calls.clear();
        return calls;
    }
};

TEST(AppModelAsksTest, OpeningRecordsTheDeskFirstAndRunsTheWorkspaceOnceItsSessionIsRecorded) {
    RecordingAsks asks;
    WorkspaceFixture f;
    Prefs prefs = f.m.prefs();
    prefs.protectedApps = {QStringLiteral("com.keep")};
    f.m.setPrefs(prefs);
    const Workspace a = WorkspaceFixture::workspace(QStringLiteral("A"), {});
    const Workspace b = WorkspaceFixture::workspace(QStringLiteral("B"), {});

    f.m.open(a, std::nullopt);
    EXPECT_EQ(asks.taken(), QStringList({"recordDesk", "hideLauncher", "run:A"}));
    EXPECT_EQ(asks.desk->sessionAt, QList<std::optional<QUuid>>({std::nullopt, a.id}));
    EXPECT_EQ(asks.desk->protectedApps, QSet<QString>({"com.keep"}));

    // Switching: the desk as it is with A open, then A's placement stops
    // before B runs.
    asks.desk->sessionAt.clear();
    f.m.open(b, std::nullopt);
    EXPECT_EQ(asks.taken(),
              QStringList({"recordDesk", "cancelPlacement", "hideLauncher", "run:B"}));
    EXPECT_EQ(asks.desk->sessionAt, QList<std::optional<QUuid>>({a.id, a.id, b.id}));

    f.m.closeWorkspace(false, {});
    EXPECT_EQ(asks.taken(), QStringList({"cancelPlacement", "toast:Workspace closed"}));
}

TEST(AppModelAsksTest, ASnapshotAsksTheDeskOnlyForWhatItIsToKeep) {
    struct Case {
        bool windows, folders, tabs;
        QStringList asked;
        qsizetype items, frames;
    };
    const Case cases[] = {
        {true, true, true, {"folders", "tabs", "windows"}, 2, 1},
        {false, false, false, {}, 0, 0},
        {true, false, false, {"windows"}, 0, 1},
        {false, true, false, {"folders"}, 1, 0},
        {false, false, true, {"tabs"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.join(' ').toStdString());
        RecordingAsks asks;
        ModelFixture f;
        AppModel& model = f.makeModel();
        asks.desk->folders = {QStringLiteral("/home/me/Projects")};
        asks.desk->tabs = {QStringLiteral("https://a.example/")};
        asks.desk->frames = {{QStringLiteral("editor"), 0, {10, 10, 600, 400}, std::nullopt}};

        const auto saved = model.snapshotWorkspace(c.windows, c.folders, c.tabs);
        ASSERT_TRUE(saved);
        EXPECT_EQ(asks.taken(), c.asked);
        EXPECT_EQ(saved->items.size(), c.items);
        EXPECT_EQ(saved->windows.size(), c.frames);
        if (c.folders) {
            EXPECT_TRUE(saved->items.contains(Workspace::Item::file("/home/me/Projects")));
        }
        if (c.tabs) {
            EXPECT_TRUE(saved->items.contains(Workspace::Item::url("https://a.example/")));
        }
    }
}

TEST(AppModelAsksTest, AQuestionIsPlannedAfterTheLauncherShowsItAndAnEmptyOneIsNot) {
    RecordingAsks asks;
    ModelFixture f;
    AppModel& model = f.makeModel();
    model.openAsk(QString());
    EXPECT_EQ(asks.taken(), QStringList({"searchLauncher:? "}));
    model.openAsk(QStringLiteral("write mail"));
    // Showing a hidden launcher clears the Ask state: the plan comes after.
    EXPECT_EQ(asks.taken(), QStringList({"searchLauncher:? write mail", "plan:write mail"}));
}

TEST(AppModelAsksTest, HotKeysAreRegisteredThroughTheRegistryAndComeBackToTheModelsHotKeys) {
    RecordingAsks asks;
    auto registry = std::make_shared<RecordingRegistry>();
    const HotkeyRegistryScope registryScope(registry);
    ModelFixture f;
    AppModel& model = f.makeModel();
    const Workspace a = WorkspaceFixture::workspace(QStringLiteral("A"), {});
    ASSERT_TRUE(model.updateWorkspace(a));
    Prefs prefs = model.prefs();
    prefs.voice = true;
    prefs.workspaceShortcuts.insert(uuidText(a.id), Shortcut{});
    model.setPrefs(prefs);
    registry->tables.clear();
    registry->receivers.clear();

    model.registerShortcuts();
    ASSERT_EQ(registry->tables.size(), 1u);
    EXPECT_EQ(registry->receivers, QList<Hotkeys*>({&Hotkeys::of(model)}));
    const HotkeyRegistry::Table& table = registry->tables.front();
    EXPECT_TRUE(table.contains(HotkeyAction::of(HotkeyAction::Kind::toggle)));
    EXPECT_TRUE(table.contains(HotkeyAction::of(HotkeyAction::Kind::voice)));
    EXPECT_TRUE(table.contains(HotkeyAction::openWorkspace(a.id)));

    // The voice key is told to whoever listens; the workspace's key opens it.
    QSignalSpy down(&Hotkeys::of(model), &Hotkeys::voiceKeyPressed);
    QSignalSpy up(&Hotkeys::of(model), &Hotkeys::voiceKeyReleased);
    model.hotkeyPressed(HotkeyAction::of(HotkeyAction::Kind::voice));
    model.hotkeyReleased(HotkeyAction::of(HotkeyAction::Kind::voice));
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(up.count(), 1);
    asks.taken();
    model.hotkeyPressed(HotkeyAction::openWorkspace(a.id));
    EXPECT_EQ(asks.taken(), QStringList({"recordDesk", "hideLauncher", "run:A"}));
    // Deleting the workspace registers a table without its key.
    ASSERT_TRUE(model.deleteWorkspace(a.id));
    EXPECT_FALSE(registry->tables.back().contains(HotkeyAction::openWorkspace(a.id)));
}

TEST(AppModelAsksTest, EveryModelIsWiredOnceAndToldOnlyOfWhatWasWritten) {
    auto wiring = std::make_shared<RecordingWiring>();
    const ModelWiringScope wiringScope(wiring);
    RecordingAsks asks;
    ModelFixture f;
    AppModel& model = f.makeModel();
    EXPECT_EQ(wiring->wired, QList<AppModel*>({&model}));

    // A save with a reason is a named change sync and the search follow; one
    // without a reason (a reconcile, a first board) is not.
    QSignalSpy boardSaved(&model, &AppModel::boardSaved);
    model.saveBoard(QStringLiteral("Sorted"));
    model.saveBoard(std::nullopt);
    ASSERT_EQ(boardSaved.count(), 1);
    EXPECT_EQ(boardSaved.front().front().toString(), QStringLiteral("Sorted"));

    // Workspaces that could not be written are no change to pass on.
    QSignalSpy replaced(&model, &AppModel::workspacesReplaced);
    Workspace a = WorkspaceFixture::workspace(QStringLiteral("A"), {});
    ASSERT_TRUE(model.updateWorkspace(a));
    EXPECT_EQ(replaced.count(), 1);
    a.windows = {{QStringLiteral("x"), 0, {0, 0, std::nan(""), 10}, std::nullopt}};
    EXPECT_FALSE(model.updateWorkspace(a));
    EXPECT_EQ(replaced.count(), 1);

    // Nothing is told while nothing is written (the screenshot mode).
    model.setPersist(false);
    model.saveBoard(QStringLiteral("Demo"));
    ASSERT_TRUE(model.updateWorkspace(WorkspaceFixture::workspace(QStringLiteral("B"), {})));
    EXPECT_EQ(boardSaved.count(), 1);
    EXPECT_EQ(replaced.count(), 1);
}

} // namespace
} // namespace velmora
