#pragma once

#include "app/AppModel.h"
#include "app/LumenperchBridge.h"
#include "app/Settings.h"
#include "core/base/Clock.h"
#include "core/base/WriteFailures.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherController.h"
#include "platform/AppActivation.h"
#include "platform/Platform.h"
#include "platform/Screens.h"
#include "shell/StatusMenu.h"
#include "smart/AskEngine.h"
#include "smart/DeskRecorder.h"
#include "smart/HabitCenter.h"
#include "smart/ShakeTrigger.h"
#include "smart/VoiceCommander.h"
#include "support/FakeScreens.h"
#include "support/FakeServices.h"
#include "support/FixtureBundles.h"
#include "support/TestSupport.h"
#include "system/CloudSync.h"
#include "system/ControllerInput.h"
#include "system/HotkeyCenter.h"
#include "system/SpotlightIndex.h"
#include "system/Updater.h"
#include "voice/VoiceHUD.h"
#include "workspaces/TriggerCenter.h"

#include <QString>

#include <memory>
#include <optional>
#include <ostream>

/// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace velmora::test {

/// Fresh instances of the app's shared services for the length of a test, so
/// that no state (a shown launcher, a registered hot-key table, recorded
/// habits) leaks from one test into the next.
struct FreshServices {
    /// Before the services that report to it, so that it outlives them.
    Shared<WriteFailures>::Scope writeFailures;
    /// Before every service that follows a setting, so that each connects
    /// to this one.
    Shared<Settings>::Scope settings;
    /// Early, so that it goes late: the launcher's state reaches for it.
    Shared<AskEngine>::Scope ask;
    Shared<LauncherController>::Scope launcher;
    Shared<HotkeyCenter>::Scope hotkeys;
    Shared<HabitCenter>::Scope habits;
    Shared<DeskRecorder>::Scope desk;
    Shared<ShakeTrigger>::Scope shake;
    Shared<VoiceCommander>::Scope voice;
    Shared<VoiceHUD>::Scope voiceHUD;
    Shared<TriggerCenter>::Scope triggers;
    Shared<StatusMenu>::Scope statusMenu;
    Shared<LumenperchBridge>::Scope bridge;
    Shared<CloudSync>::Scope sync;
    Shared<Updater>::Scope updater;
    Shared<ControllerInput>::Scope controller;
    Shared<SpotlightIndex>::Scope spotlight;
    Shared<IconCache>::Scope icons;
};

/// Everything a test of the app model needs: a temporary home and system
/// root, a manual clock, fake platform services, fresh shared services, and a
/// model installed as `AppModel::shared()`. Nothing is started until the test
/// calls `start()`.
class ModelFixture {
public:
    ModelFixture();
    ~ModelFixture();

    /// "<system root>/Applications".
    QString applications() const;
    /// Writes an app bundle into "/Applications" (or `folder`) and gives its path.
    QString install(const QString& name, const QString& bundleID, const QString& category = {},
                    std::optional<QString> folder = std::nullopt);
    /// A file in the support folder.
    QString support(const QString& name) const;

    /// Makes a new model (dropping the old one), the settings read again
    /// from the current defaults.
    AppModel& makeModel();
    AppModel& model() { return *model_; }
    /// Makes the model when there is none, starts it and waits for the
    /// start-up scan, so the whole start-up has run.
    AppModel& start();
    /// Waits until no scan of the model is outstanding and its result is in.
    void settle();
    /// Rescans and waits for the result.
    void rescan();

    /// The text of the toast shown last; empty when none was shown.
    static QString lastToast();
    /// Forgets the current toast.
    static void clearToast();

    TempHome home;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<MemoryDefaults> defaults;
    std::shared_ptr<FakeRunningApps> running;
    std::shared_ptr<FakeFolderWatcher> watcher;
    std::shared_ptr<FakeDialogs> dialogs;
    std::shared_ptr<FakeApplicationLookup> lookup;
    std::shared_ptr<FakeDockBadges> badges;
    std::shared_ptr<FakeLastUsedDates> lastUsed;
    std::shared_ptr<FakeScreens> screens;
    std::shared_ptr<AppActivation> activation;

private:
    ClockScope clockScope_;
    PlatformScope<UserDefaults> defaultsScope_;
    PlatformScope<RunningApps> runningScope_;
    PlatformScope<FolderWatcher> watcherScope_;
    PlatformScope<Dialogs> dialogsScope_;
    PlatformScope<ApplicationLookup> lookupScope_;
    PlatformScope<DockBadges> badgesScope_;
    PlatformScope<LastUsedDates> lastUsedScope_;
    PlatformScope<Screens> screensScope_;
    PlatformScope<AppActivation> activationScope_;
    FreshServices services_;
    std::unique_ptr<AppModelScope> modelScope_;
    std::unique_ptr<AppModel> model_;
};

/// The board's top level: app identifiers, and "folder:<title>" for folders.
QStringList topLevel(const Board& board);
/// The reasons of the model's layout history, newest first.
QStringList historyReasons(const AppModel& model);

} // namespace velmora::test
