#include "shell/ServiceWiring.h"

#include "app/AppModel.h"
#include "app/AskPlanner.h"
#include "app/HotkeyRegistry.h"
#include "app/Hotkeys.h"
#include "app/ModelWiring.h"
#include "app/WorkspaceDesk.h"
#include "core/base/Shared.h"
#include "smart/AskEngine.h"
#include "smart/DeskRecorder.h"
#include "smart/HabitCenter.h"
#include "smart/VoiceCommander.h"
#include "system/CloudSync.h"
#include "system/HotkeyCenter.h"
#include "system/SpotlightIndex.h"
#include "system/Updater.h"
#include "workspaces/Snapshot.h"
#include "workspaces/TriggerCenter.h"
#include "workspaces/WindowPlacer.h"
#include "workspaces/WorkspaceRunner.h"

#include <memory>

namespace velmora {

namespace {

/// The services that follow what the model tells.
class ServiceWiring : public ModelWiring {
public:
    void wire(AppModel& model) override {
        QObject::connect(&model, &AppModel::started, &model, [&model] {
            TriggerCenter::shared().start();
            // Sync is made here also when it does not start now, so that it
            // follows its setting from now on.
            CloudSync& sync = CloudSync::shared();
            if (model.prefs().iCloudSync)
                sync.start();
            Updater::shared().scheduleChecks();
            HabitCenter::shared().start();
            DeskRecorder::shared().start();
            SpotlightIndex::shared().update();
        });
        QObject::connect(&model, &AppModel::minutePassed, &model,
                         [] { TriggerCenter::shared().minute(); });
        // A named change of the grid goes to the other computers and into the
        // desktop's search.
        QObject::connect(&model, &AppModel::boardSaved, &model, [] {
            CloudSync::shared().boardChanged();
            SpotlightIndex::shared().update();
        });
        QObject::connect(&model, &AppModel::workspacesReplaced, &model, [] {
            CloudSync::shared().boardChanged();
            SpotlightIndex::shared().update();
            HabitCenter::shared().refresh();
        });
        QObject::connect(&AppCatalog::of(model), &AppCatalog::appLaunched, &model,
                         [](const QString& bundleID, const QDateTime& at) {
                             HabitCenter::shared().record(bundleID, at);
                         });
        QObject::connect(&model, &AppModel::focusModeChanged, &model,
                         [](const QString& name) { TriggerCenter::shared().focusChanged(name); });
        QObject::connect(&Hotkeys::of(model), &Hotkeys::voiceKeyPressed, &model,
                         [] { VoiceCommander::shared().pressed(); });
        QObject::connect(&Hotkeys::of(model), &Hotkeys::voiceKeyReleased, &model,
                         [] { VoiceCommander::shared().released(); });
    }
};

/// The hot-key center registers the model's table with the desktop.
class CenterHotkeys : public HotkeyRegistry {
public:
    void registerTable(const Table& table, Hotkeys& receiver) override {
        HotkeyCenter& center = HotkeyCenter::shared();
        // Connected once per center; a hot key pressed after this model is
        // gone does nothing.
        QObject::connect(&center, &HotkeyCenter::pressed, &receiver, &Hotkeys::pressed,
                         Qt::UniqueConnection);
        QObject::connect(&center, &HotkeyCenter::released, &receiver, &Hotkeys::released,
                         Qt::UniqueConnection);
        center.registerTable(table);
    }
};

/// The Ask engine plans the model's questions.
class EnginePlanner : public AskPlanner {
public:
    void submit(const QString& question) override { AskEngine::shared().submit(question); }
};

/// The desk recorder, the workspace runner and the window placer.
class RunnerDesk : public WorkspaceDesk {
public:
    void recordBeforeOpening() override {
        DeskRecorder::shared().snapshot(DeskSnapshot::Reason::beforeWorkspace);
    }
    void run(const Workspace& workspace, const QSet<QString>& protectedApps) override {
        WorkspaceRunner::open(workspace, protectedApps);
    }
    void cancelPlacement() override { WorkspaceRunner::cancelPlacement(); }
    QStringList fileManagerFolders() override { return Snapshot::finderFolders(); }
    QStringList browserTabs() override { return Snapshot::browserTabs(); }
    QList<Workspace::WindowSlot> captureWindows(const Workspace& workspace) override {
        if (!WindowPlacer::isTrusted(false))
            return {};
        return WorkspaceRunner::captureWindows(workspace);
    }
};

} // namespace

void installServiceWiring() {
    Shared<ModelWiring>::install(std::make_shared<ServiceWiring>());
    Shared<HotkeyRegistry>::install(std::make_shared<CenterHotkeys>());
    Shared<AskPlanner>::install(std::make_shared<EnginePlanner>());
    Shared<WorkspaceDesk>::install(std::make_shared<RunnerDesk>());
}

} // namespace velmora
