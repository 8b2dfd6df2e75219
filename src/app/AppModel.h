#pragma once

#include "app/AppScan.h"
#include "app/Navigation.h"
#include "app/Prefs.h"
#include "app/Settings.h"
#include "app/SettingsTab.h"
#include "app/Theme.h"
#include "app/WindowRequest.h"
#include "app/WorkspaceLibrary.h"
#include "core/ask/AskApp.h"
#include "core/base/Shared.h"
#include "core/grid/Board.h"
#include "core/grid/BoardStore.h"
#include "core/grid/GridFilter.h"
#include "core/grid/InstalledApp.h"
#include "core/grid/Layout.h"
#include "core/grid/UsageStore.h"
#include "core/history/LaunchLog.h"
#include "core/import/RivalImport.h"
#include "core/workspaces/Workspace.h"
#include "core/workspaces/WorkspaceSession.h"
#include "platform/FolderWatcher.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace velmora {

struct HotkeyAction;

/// The one shared model of the application: the grid and its store, the
/// scanned apps, usage and launch log, the workspaces and the open session,
/// the Focus grid filter, Dock badges and running apps, and what it applies
/// of the settings (which `Settings` owns). Every window and service reads
/// this state and changes it through these operations. Main thread only.
///
/// Each observed field has a getter, a setter that stores the value and
/// emits `<field>Changed()` only when it differs from the stored one.
class AppModel : public QObject {
    Q_OBJECT
public:
    /// A model of its own, not yet started. The app uses `shared()`; tests
    /// make their own and install it with `AppModelScope`. Reads only the
    /// Focus grid filter from the user defaults; the settings are those of
    /// `Settings::shared()`.
    explicit AppModel(QObject* parent = nullptr);
    ~AppModel() override;

    /// The one model of the process: the one the entry installed (or a test
    /// did, with `AppModelScope`). Never makes a model; without one installed
    /// it throws std::logic_error (a wiring fault). Callbacks and queued
    /// work hold the model they were made by (`this` or a `QPointer`)
    /// rather than reaching for this.
    static AppModel& shared();

    // ----- Observed state -------------------------------------------------

    /// The settings (`Settings`, which owns them; new code reaches them
    /// there).
    const Prefs& prefs() const { return settings_->prefs(); }
    /// `Settings::set`.
    void setPrefs(const Prefs& prefs) { settings_->set(prefs); }

    /// False only in the screenshot mode: board saves and settings changes
    /// then write and re-apply nothing (`Settings::persist`).
    bool persist() const { return persist_; }
    void setPersist(bool persist);

    const Board& board() const { return board_; }
    void setBoard(const Board& board);

    /// The applications of the last scan, by bundle ID.
    const QHash<QString, InstalledApp>& apps() const { return apps_; }
    void setApps(const QHash<QString, InstalledApp>& apps);
    /// False only before the first scan has told which apps there are (no
    /// app known yet): an empty grid then is not yet an empty board.
    bool knowsApps() const { return hasScanned_ || !apps_.isEmpty(); }

    const UsageStore& usage() const { return usage_; }
    void setUsage(const UsageStore& usage);

    /// Not observed.
    const LaunchLog& launchLog() const { return launchLog_; }
    void setLaunchLog(const LaunchLog& log) {
        launchLog_ = log;
        launchLogSaved_ = false;
    }

    /// The workspaces service and the way to what is shown, which the model
    /// makes and owns. New code reaches them as `WorkspaceLibrary::shared()`
    /// and `Navigation::shared()`; the forwards below are for the model's
    /// older callers.
    WorkspaceLibrary& workspaceLibrary() const { return *workspaceLibrary_; }
    Navigation& navigation() const { return *navigation_; }

    // Forwards to the workspaces service (new code uses `WorkspaceLibrary`).
    const std::optional<WorkspaceSession>& session() const { return workspaceLibrary_->session(); }
    void setSession(const std::optional<WorkspaceSession>& session) {
        workspaceLibrary_->setSession(session);
    }
    const QList<Workspace>& workspaces() const { return workspaceLibrary_->workspaces(); }
    void setWorkspaces(const QList<Workspace>& workspaces) {
        workspaceLibrary_->setWorkspaces(workspaces);
    }
    const std::optional<QUuid>& activeWorkspace() const {
        return workspaceLibrary_->activeWorkspace();
    }
    void setActiveWorkspace(const std::optional<QUuid>& id) {
        workspaceLibrary_->setActiveWorkspace(id);
    }

    /// True: the grid ignores the Focus grid filter and the workspace-only grid.
    bool showAllApps() const { return showAllApps_; }
    void setShowAllApps(bool showAll);

    const std::optional<GridFilter>& focusFilter() const { return focusFilter_; }
    /// Sets the Focus grid filter; an empty filter counts as none. Stored in
    /// the user defaults while `persist` is on.
    void setFocusFilter(const std::optional<GridFilter>& filter);

    /// Dock badge text of running apps, by bundle ID.
    const QHash<QString, QString>& badges() const { return badges_; }
    void setBadges(const QHash<QString, QString>& badges);

    /// Running regular apps, by bundle ID.
    const QSet<QString>& running() const { return running_; }
    void setRunning(const QSet<QString>& running);

    // ----- Plain state ----------------------------------------------------

    /// The store `board` came from and is saved to, once every save handed
    /// to the background has been written.
    const BoardStore& store() const;
    /// The display whose own board is loaded; none for "layout.json".
    const std::optional<QString>& layoutDisplay() const { return layoutDisplay_; }
    /// The installed apps as running processes are matched against them
    /// (with their programs), from the last scan.
    const QList<RunningApps::KnownApp>& knownApps() const { return knownApps_; }
    /// Purpose keywords of each app, rebuilt after every scan.
    const QHash<QString, QSet<QString>>& keywords() const { return keywords_; }
    /// The apps that are settings dialogs of other apps, rebuilt with the
    /// keywords: purpose search and Ask rank them after the apps.
    const QSet<QString>& settingsDialogs() const { return settingsDialogs_; }

    /// The repeating 60 s timer that runs `tick()`; null before `start()`.
    QTimer* minuteTimer() const { return minuteTimer_; }
    /// The pending rescan: one single-shot 2.0 s timer restarted by every
    /// change of a watched application folder.
    QTimer& rescanTimer() const { return *rescanWork_; }
    /// The pending save of usage and launch log: one single-shot 5.0 s timer
    /// restarted by every launch.
    QTimer& usageSaveTimer() const { return *usageSaveWork_; }
    /// The folders being watched now: every folder the last scan listed,
    /// and for each scan root that does not exist, the nearest folder above
    /// it that does (so that the root is noticed when it appears).
    QStringList watchedFolders() const;

    // ----- Start-up and saving --------------------------------------------

    /// The start-up sequence, run once after launching.
    void start();
    /// Runs every minute once started.
    void tick();
    /// Milliseconds from now to half a second past the next whole minute
    /// (at most 60 s): the minute timer's next interval.
    static int msUntilNextMinute();
    /// Writes the board through the store: the single save path of every
    /// grid edit. With a reason the replaced layout goes into the history
    /// and sync and the search index are told; a failure shows a toast.
    void saveBoard(const std::optional<QString>& reason);
    /// Waits until every save of the board made in the background (after a
    /// rescan) has been written. Every other save and every read of the
    /// store waits for them first, and so does the model's end.
    void flushSaves() const;

    // ----- Scanning and per-display boards -----------------------------------

    /// The folders scanned for application bundles: the standard ones, then
    /// `prefs.extraFolders` in order (repeats kept).
    QStringList scanRoots() const;
    /// Scans now (the bundles of `scanRoots` and this desktop's application
    /// entries), on the calling thread, and replaces `apps` and the
    /// keywords. A scan still running on a worker is dropped.
    void scanApps();
    /// Scans again on a worker thread; back on the main thread the result
    /// replaces `apps` and the keywords, and the board is reconciled when the
    /// set of apps changed. A result overtaken by a later scan is dropped.
    void rescan();
    /// True while a scan runs whose result has not arrived yet.
    bool scanning() const { return scanPending_; }
    /// Brings the board up to date with the last scan: removed apps go, new
    /// apps are appended; saves and announces only when something changed.
    /// Does nothing before the first scan has arrived.
    void reconcile(const std::optional<QString>& reason);
    /// Switches to the board of the named display (while per-display layouts
    /// are on), or back to "layout.json".
    void useLayout(const std::optional<QString>& forDisplay);

    // ----- Launching and usage --------------------------------------------

    /// Writes "usage.json" and "launches.json" now, each unless it holds
    /// what was read from or last written to it.
    void saveUsage();
    /// Opens the scanned app with that bundle ID; a failure shows a toast.
    void launch(const QString& bundleID);
    /// The name shown for an app on the grid: its custom name, else the
    /// scanned name, else the bundle ID.
    QString name(const QString& bundleID) const;
    /// Like `name`, but also names apps the scan did not find.
    QString displayName(const QString& bundleID) const;

    // ----- Hot keys (src/app/AppModelHotkeys.cpp) --------------------------

    /// Builds the table of hot-key actions from the settings and workspaces
    /// and registers it (`HotkeyRegistry`); the model acts on each action
    /// pressed and released.
    void registerShortcuts();
    /// What a registered hot key does when pressed, and when released.
    void hotkeyPressed(const HotkeyAction& action);
    void hotkeyReleased(const HotkeyAction& action);

    // ----- Grid queries ---------------------------------------------------

    /// The tiles the grid shows, in grid order: available apps only, after
    /// the Focus filter and the workspace-only grid. Worked out once after
    /// each change of what it depends on; the reference holds until then.
    const std::vector<Tile>& visibleTiles() const;
    /// Where the app's tile, or the folder tile that holds it, stands in
    /// `visibleTiles()`; none when the grid does not show it.
    std::optional<qsizetype> visiblePosition(const QString& bundleID) const;
    /// Available apps of the board whose name the query matches, best first.
    QStringList search(const QString& query) const;
    /// At most 14 available apps whose purpose keywords match, best first
    /// (settings dialogs after the apps).
    QStringList purposeSearch(const QString& query, const QSet<QString>& except) const;
    /// The smart row above the grid: at most one row of bundle IDs, never
    /// velmora itself.
    QStringList smartList() const;
    /// Bundle IDs of the running regular apps.
    QSet<QString> runningApps() const;

    // ----- Grid commands --------------------------------------------------

    void autoFolders();
    /// The installed apps as a board of category folders (two apps or more
    /// make a folder), with nothing hidden, renamed or given a picture.
    Board categoryBoard() const;
    void sortAlphabetically();
    void sortByUse();
    void restore(const BoardStore::Snapshot& snapshot);
    void hide(const QStringList& bundleIDs);
    void unhide(const QString& bundleID);
    void rename(const QString& bundleID, const QString& to);

    // ----- Keywords, saved layouts, pictures -------------------------------

    void buildKeywords();
    void saveLayout(const QString& as);
    void loadSavedLayout(const QString& name);
    void chooseIcon(const QString& forBundleID);
    void resetIcon(const QString& forBundleID);
    void chooseCover(const QUuid& forFolder);
    /// The file name a custom picture of the app gets in "Icons": only
    /// letters, digits, "." and "-" of the bundle ID are kept.
    static QString iconFileName(const QString& bundleID, const QString& extension);

    // ----- Themes (src/app/AppModelThemes.cpp) -------------------------------

    /// Puts the theme's look into the settings in one write and confirms
    /// with a toast, even when nothing changed.
    void apply(const Theme& theme);
    /// Asks for a file and writes the current look as a theme file into it.
    void exportTheme();
    /// Asks for a theme file, reads it (at most 1 MiB, values held inside the
    /// Look ranges) and applies it.
    void importTheme();

    // ----- Dock badges ----------------------------------------------------

    /// Refreshes `running` now and the badges in the background.
    void refreshBadges();

    // ----- Command-line tool ----------------------------------------------

    /// "~/.local/bin/velmora".
    static QString cliPath();
    /// Installs the script; a toast on success, an alert on failure.
    void installCLI();

    // ----- Links (src/app/AppModelRouter.cpp) ------------------------------

    /// Acts on a link of the app's own scheme; ignores every other link. The
    /// link is the text as it arrived: scheme and verb are compared
    /// case-sensitively, which a parsed URL (lower-cased) no longer allows.
    void handle(const QString& link);

    // ----- Workspaces: forwards to `WorkspaceLibrary` (new code uses it) ------

    void open(const Workspace& workspace, std::optional<int> minutes) {
        workspaceLibrary_->open(workspace, minutes);
    }
    void closeWorkspace(bool silently, const QSet<QString>& keep) {
        workspaceLibrary_->closeWorkspace(silently, keep);
    }
    [[nodiscard]] bool updateWorkspace(const Workspace& workspace) {
        return workspaceLibrary_->updateWorkspace(workspace);
    }
    void updateWorkspaceSoon(const Workspace& workspace) {
        workspaceLibrary_->updateWorkspaceSoon(workspace);
    }
    bool saveWorkspacesNow() { return workspaceLibrary_->saveWorkspacesNow(); }
    [[nodiscard]] bool deleteWorkspace(const QUuid& id) {
        return workspaceLibrary_->deleteWorkspace(id);
    }
    std::optional<Workspace> snapshotWorkspace(bool windows, bool finder, bool tabs) {
        return workspaceLibrary_->snapshotWorkspace(windows, finder, tabs);
    }
    QList<Workspace> shownWorkspaces() const { return workspaceLibrary_->shownWorkspaces(); }
    std::optional<QString> activeWorkspaceName() const {
        return workspaceLibrary_->activeWorkspaceName();
    }

    // ----- Ask (src/app/AppModelAsk.cpp) ------------------------------------

    /// The apps Ask plans with: the installed apps but those hidden in the
    /// grid and velmora itself, in the localized standard order of their
    /// names.
    QList<AskApp> askApps() const;

    // ----- Layout imports and setup files (src/app/AppModelImports.cpp) -----
    // Each user-started action reports a failure in an alert and a success
    // in a toast; the imports tell whether the board changed, so a caller
    // (the settings, the welcome tour) can go on from there.

    /// Makes the grid of the system's former Launchpad the board. Without its
    /// database an alert says there is none. True when the board changed.
    bool importLaunchpad();
    /// Makes the layout another launcher keeps the board. True when the board
    /// changed.
    bool importFrom(RivalImport::Source source);
    /// Asks for a layout backup or export of another launcher and makes it
    /// the board. True when the board changed.
    bool importRivalFile();
    /// The common end of `importFrom` and `importRivalFile`: the layout
    /// becomes the board (see `boardFromLayout`), saved with the history
    /// reason "Imported from <from>", and a toast counts what came in. A
    /// layout without any installed app leaves the board alone and shows
    /// the failure alert of the source it came from. True when the board
    /// changed.
    bool applyImported(const Layout& layout, const QString& from);
    /// The board an imported layout makes: its tiles fitted to the apps
    /// installed now (a fresh scan; the missing go, the others are appended
    /// in name order), with the current hidden apps and names and no custom
    /// pictures. None when no app of the layout is installed.
    std::optional<Board> boardFromLayout(const Layout& layout) const;

    /// "velmora setup <UTC date>.velmora": the name offered for an export.
    static QString setupFileName(const QDateTime& now);
    /// Asks where to save and writes the setup file of the board and the
    /// workspaces.
    void exportSetup();
    /// Asks for a setup file and imports it (without asking again). True
    /// when the board changed.
    bool importSetupPanel();
    /// How `importSetup` was started.
    enum class SetupOpened {
        /// By the user inside the app (a panel): no further question.
        here,
        /// From outside (a file opened in the file manager): asks before
        /// replacing the grid and every workspace.
        fromOutside,
    };
    /// Replaces the board and workspaces from a setup file (see
    /// `adoptSetup`). Only a regular file of at most
    /// `Workspace::maxFileBytes()` is read; anything else gets the alert of an
    /// unreadable or too large setup file, and a setup that cannot be adopted
    /// an alert saying why. True when the board changed.
    bool importSetup(const QString& fromPath, SetupOpened opened = SetupOpened::here);
    /// What became of a setup given to `adoptSetup`.
    struct Adoption {
        enum class Outcome {
            /// The grid and the workspaces are the setup's, and saved.
            adopted,
            /// Adopted, but the workspaces could not be written: they are in
            /// use, and would be gone after a restart.
            unsaved,
            /// Nothing replaced: the setup's workspaces take more than
            /// `Workspace::maxFileBytes()`, more than velmora reads back.
            tooLarge,
            /// Nothing replaced: the workspaces as they are could not be kept
            /// in their history, or the grid (with its history) not saved.
            notKept,
        };
        Outcome outcome = Outcome::adopted;
        /// Why, as a sentence for the user; empty when adopted.
        QString why;
    };
    /// Makes a setup (from a file or another computer) the grid and the
    /// workspaces. First the workspaces as they are go into the workspaces
    /// history and a different grid is saved with `reason` (the replaced one
    /// into the layout history); when either cannot be written, or the
    /// setup is too large to keep, nothing is replaced. Then the grid is
    /// fitted to the installed apps and the workspaces are replaced and
    /// saved; hot keys, sync, index and habits follow.
    [[nodiscard]] Adoption adoptSetup(const BoardStore::Backup& backup, const QString& reason);
    // ----- The launcher and the app's windows: forwards to `Navigation` -----
    // (new code uses it).

    bool launcherShown() const { return navigation_->launcherShown(); }
    void showLauncher() { navigation_->showLauncher(); }
    void hideLauncher() { navigation_->hideLauncher(); }
    void toggleLauncher() { navigation_->toggleLauncher(); }
    void searchLauncher(const QString& query) { navigation_->searchLauncher(query); }
    void showFolder(const std::optional<QUuid>& folder) { navigation_->showFolder(folder); }
    void openAsk(const QString& question) { navigation_->openAsk(question); }
    void openTimeMachine() { navigation_->openTimeMachine(); }
    void openSettings(std::optional<SettingsTab> tab = std::nullopt) {
        navigation_->openSettings(tab);
    }
    void openWelcome() { navigation_->openWelcome(); }
    void openWorkspaces(const std::optional<QUuid>& select) { navigation_->openWorkspaces(select); }
    void openUninstall(const QString& bundleID) { navigation_->openUninstall(bundleID); }
    void windowClosed(WindowID id) { navigation_->windowClosed(id); }
    bool launchAtLogin() const { return navigation_->launchAtLogin(); }
    void setLaunchAtLogin(bool on) { navigation_->setLaunchAtLogin(on); }

    // ----- Demo data (src/app/AppModelDemo.cpp) ---------------------------

    /// Fills the model with invented data for the screenshot mode and stops
    /// all writing (`persist` off for the rest of the process).
    void loadDemo(const QList<InstalledApp>& apps, const Board& board,
                  const QList<Workspace>& workspaces, const std::optional<GridFilter>& focusFilter,
                  const std::optional<QUuid>& active,
                  const std::optional<WorkspaceSession>& session);
    /// Replaces the usage with one launch per app, the i-th 10 minutes * i
    /// ago; writes nothing.
    void loadDemoUsage(const QStringList& ids);

signals:
    void boardChanged();
    /// The layout history may have new entries: a save with a reason was
    /// written (also on the writer thread), or the grid now keeps the
    /// history of another display.
    void layoutHistoryChanged();
    /// A named layout was saved.
    void savedLayoutsChanged();
    void appsChanged();
    void usageChanged();
    /// The workspace service's signals, forwarded (new code connects to
    /// `WorkspaceLibrary`'s): `workspacesChanged` and
    /// `activeWorkspaceChanged` after the grid's tiles were dropped.
    void sessionChanged();
    void workspacesChanged();
    void activeWorkspaceChanged();
    void showAllAppsChanged();
    void focusFilterChanged();
    void badgesChanged();
    void runningChanged();
    /// A scan's result was taken in (and, at start-up, the start finished).
    void scanned();

    // What happened, for the services (`ModelWiring` connects them).

    /// The start-up has its first scan and the board in place, the tray and
    /// the launcher's triggers are set: the services start now. Once, before
    /// the minute timer runs and the welcome tour opens.
    void started();
    /// A minute passed (`tick()`).
    void minutePassed();
    /// A save of the board with `reason` is being written, now or on the
    /// writer thread: a named change that sync and the desktop's search
    /// follow. Not while `persist` is off.
    void boardSaved(const QString& reason);
    /// `WorkspaceLibrary::workspacesReplaced`, forwarded (new code connects
    /// to the service's).
    void workspacesReplaced();
    /// An app was launched at `at`; the usage and the launch log have it.
    void appLaunched(const QString& bundleID, const QDateTime& at);
    /// A link told that the desktop's focus is now `name` (empty for none).
    void focusModeChanged(const QString& name);
    /// The voice hot key went down, and up again.
    void voiceKeyPressed();
    void voiceKeyReleased();

private:
    /// Connects what the model applies of the settings: hot keys, the
    /// taskbar presence, the scanned folders and the per-display board.
    void followSettings();
    /// Shows the app in the taskbar or not, as the settings say.
    void applyDockPresence();
    void watchAppFolders();
    /// The roots a scan or the desktop's entries may find apps in, existing
    /// or not.
    QStringList awaitedRoots() const;
    /// A folder above a missing root changed.
    void awaitedFolderChanged();
    /// Starts a scan on a worker thread as the newest generation.
    void scanInBackground();
    enum class SaveMode { now, inBackground };
    /// `reconcile`, saving a changed board now or on the writer thread.
    void reconcile(const std::optional<QString>& reason, SaveMode mode);
    /// `saveBoard` on the writer thread: the board and the time are taken
    /// now, the files written in order after every earlier save; a failure
    /// shows its toast when it is known.
    void saveBoardInBackground(const std::optional<QString>& reason);
    /// Takes in the newest scan's result on the main thread.
    void scanArrived(AppScan::Result result);
    /// Replaces the snapshot, `apps` and the keywords.
    void applyScan(AppScan::Result result);
    /// The part of start-up that needs the installed apps.
    void finishStart();
    void seedLaunchLogIfEmpty();
    /// Connects to the workspaces service's signals, before anyone else can.
    void followWorkspaces();
    void saveUsageSoon();
    /// Tells of a failed write of the usage or the launch log and retries.
    void usageNotSaved(const QString& error);
    void launched(const QString& bundleID);
    /// Assigns `edited` and saves it with `reason` when it differs from the board.
    bool commit(const Board& edited, const QString& reason);
    /// `saveBoard`, telling whether the file was written (true when nothing
    /// is written because `persist` is off). With `error` a failure is
    /// handed to the caller to report instead of shown in a toast.
    [[nodiscard]] bool writeBoard(const std::optional<QString>& reason, QString* error = nullptr);
    /// Makes `layout` the board for an import action; the failure alert
    /// `title`/`text` when none of its apps is installed. True when changed.
    struct ImportOutcome {
        bool applied = false;
        bool changed = false;
    };
    ImportOutcome takeLayout(const Layout& layout, const QString& reason, const QString& title,
                             const QString& text);
    /// Hides the launcher, brings the app forward and shows an alert.
    void failAlert(const QString& message, const QString& informative);

    /// Kept for the model's lifetime.
    std::shared_ptr<Settings> settings_;
    bool persist_ = true;
    QTimer* minuteTimer_ = nullptr;
    Board board_;
    QHash<QString, InstalledApp> apps_;
    UsageStore usage_;
    LaunchLog launchLog_;
    /// The usage counts and the launch log as their files hold them (read
    /// or written since their last change): `saveUsage` skips them then.
    bool usageSaved_ = false;
    bool launchLogSaved_ = false;
    bool showAllApps_ = false;
    std::optional<GridFilter> focusFilter_;
    std::unique_ptr<BoardStore> store_;
    std::optional<QString> layoutDisplay_;
    QHash<QString, QSet<QString>> keywords_;
    QSet<QString> settingsDialogs_;
    /// The searched apps, their names and the names prepared for matching,
    /// dropped by every change of the board or the apps (AppModelGrid.cpp).
    struct SearchNames;
    mutable std::shared_ptr<SearchNames> searchNames_;
    struct VisibleTiles;
    /// `visibleTiles()` and its index, dropped by every change of the
    /// board, the apps, the workspaces, the Focus filter or its override.
    mutable std::shared_ptr<VisibleTiles> visible_;
    QList<RunningApps::KnownApp> knownApps_;
    QHash<QString, QString> badges_;
    QSet<QString> running_;
    struct FolderWatch {
        QString folder;
        /// True: a folder above a missing root, watched only for the root
        /// to appear.
        bool awaitsRoot = false;
        std::unique_ptr<FolderWatcher::Watch> watch;
    };
    std::vector<FolderWatch> appWatchers_;
    /// The last scan: the installed apps in scan order with what their
    /// bundles declare.
    AppDiscovery::Snapshot snapshot_;
    bool hasScanned_ = false;
    /// The newest scan started; results of older ones are dropped.
    quint64 scanGeneration_ = 0;
    bool scanPending_ = false;
    /// Start-up waits for the first scan to finish.
    bool startPending_ = false;
    /// Start-up found a stored board.
    bool storedBoard_ = false;
    std::vector<QFuture<AppScan::Result>> scansInFlight_;
    QTimer* rescanWork_ = nullptr;
    /// One thread that writes the board's files in the order of the saves.
    std::unique_ptr<QThreadPool> boardWriter_;
    QTimer* usageSaveWork_ = nullptr;
    std::unique_ptr<WorkspaceLibrary> workspaceLibrary_;
    std::unique_ptr<Navigation> navigation_;
};

/// Installs a model as `AppModel::shared()` for the lifetime of the scope:
/// one the scope owns (`std::shared_ptr`) or one owned elsewhere (`AppModel&`,
/// which must outlive the scope).
using AppModelScope = Shared<AppModel>::Scope;

} // namespace velmora
