#pragma once

#include "app/AppCatalog.h"
#include "app/AppScan.h"
#include "app/Grid.h"
#include "app/Hotkeys.h"
#include "app/ModelCommands.h"
#include "app/Navigation.h"
#include "app/Prefs.h"
#include "app/Settings.h"
#include "app/SettingsTab.h"
#include "app/SetupAdoption.h"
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
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace velmora {

struct HotkeyAction;
class WorkerPool;

/// The one shared model of the application: it makes and holds the services
/// (the installed apps in `AppCatalog`, the board in `Grid`), runs the scans,
/// keeps the workspaces and the open session, and applies what it applies of
/// the settings (which `Settings` owns). It carries out the commands of
/// `ModelCommands` and the adoptions of `SetupAdoption`, the faces its
/// callers take instead of this header. Main thread only.
///
/// Each observed field has a getter, a setter that stores the value and
/// emits `<field>Changed()` only when it differs from the stored one.
class AppModel : public QObject, public SetupAdoption, public ModelCommands {
    Q_OBJECT
public:
    /// A model of its own, not yet started. The app uses `shared()`; tests
    /// make their own and install it with `AppModelScope`. Its grid reads
    /// only the Focus grid filter from the user defaults; the settings are those of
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

    /// The installed apps, their names, usage and the launch log, the
    /// running apps and their badges.
    AppCatalog& catalog() const { return *catalog_; }
    /// The board and its store, what the grid shows and its commands.
    Grid& grid() const { return *grid_; }

    // ----- Forwards to the catalog and the grid ---------------------------
    // Kept for the callers not yet moved and the tests; new code uses
    // `AppCatalog` and `Grid` (with their signals) instead.

    const Board& board() const { return grid_->board(); }
    void setBoard(const Board& board) { grid_->setBoard(board); }
    const QHash<QString, InstalledApp>& apps() const { return catalog_->apps(); }
    void setApps(const QHash<QString, InstalledApp>& apps) { catalog_->setApps(apps); }
    bool knowsApps() const { return catalog_->knowsApps(); }
    const UsageStore& usage() const { return catalog_->usage(); }
    void setUsage(const UsageStore& usage) { catalog_->setUsage(usage); }
    const LaunchLog& launchLog() const { return catalog_->launchLog(); }
    void setLaunchLog(const LaunchLog& log) { catalog_->setLaunchLog(log); }
    bool showAllApps() const { return grid_->showAllApps(); }
    void setShowAllApps(bool showAll) { grid_->setShowAllApps(showAll); }
    const std::optional<GridFilter>& focusFilter() const { return grid_->focusFilter(); }
    void setFocusFilter(const std::optional<GridFilter>& filter) { grid_->setFocusFilter(filter); }
    const QHash<QString, QString>& badges() const { return catalog_->badges(); }
    void setBadges(const QHash<QString, QString>& badges) { catalog_->setBadges(badges); }
    const QSet<QString>& running() const { return catalog_->running(); }
    void setRunning(const QSet<QString>& running) { catalog_->setRunning(running); }
    const BoardStore& store() const { return grid_->store(); }
    const std::optional<QString>& layoutDisplay() const { return grid_->layoutDisplay(); }
    const QList<RunningApps::KnownApp>& knownApps() const { return catalog_->knownApps(); }
    const QHash<QString, QStringList>& keywords() const { return catalog_->keywords(); }
    const QSet<QString>& settingsDialogs() const { return catalog_->settingsDialogs(); }
    QTimer& usageSaveTimer() const { return catalog_->usageSaveTimer(); }
    void saveBoard(const std::optional<QString>& reason) { grid_->saveBoard(reason); }
    void flushSaves() const { grid_->flushSaves(); }
    void reconcile(const std::optional<QString>& reason) { grid_->reconcile(reason); }
    void useLayout(const std::optional<QString>& forDisplay) { grid_->useLayout(forDisplay); }
    void saveUsage() { catalog_->saveUsage(); }
    void launch(const QString& bundleID) { catalog_->launch(bundleID); }
    QString name(const QString& bundleID) const { return catalog_->name(bundleID); }
    QString displayName(const QString& bundleID) const { return catalog_->displayName(bundleID); }
    const std::vector<Tile>& visibleTiles() const { return grid_->visibleTiles(); }
    std::optional<qsizetype> visiblePosition(const QString& bundleID) const {
        return grid_->visiblePosition(bundleID);
    }
    QStringList search(const QString& query) const { return grid_->search(query); }
    QStringList purposeSearch(const QString& query, const QSet<QString>& except) const {
        return grid_->purposeSearch(query, except);
    }
    QStringList smartList() const { return grid_->smartList(); }
    QSet<QString> runningApps() const { return catalog_->runningApps(); }
    void autoFolders() { grid_->autoFolders(); }
    Board categoryBoard() const { return grid_->categoryBoard(); }
    void sortAlphabetically() { grid_->sortAlphabetically(); }
    void sortByUse() { grid_->sortByUse(); }
    void restore(const BoardStore::Snapshot& snapshot) { grid_->restore(snapshot); }
    void hide(const QStringList& bundleIDs) { grid_->hide(bundleIDs); }
    void unhide(const QString& bundleID) { grid_->unhide(bundleID); }
    void rename(const QString& bundleID, const QString& to) { grid_->rename(bundleID, to); }
    void buildKeywords() { catalog_->buildKeywords(); }
    void saveLayout(const QString& as) { grid_->saveLayout(as); }
    void loadSavedLayout(const QString& name) { grid_->loadSavedLayout(name); }
    void chooseIcon(const QString& forBundleID) { grid_->chooseIcon(forBundleID); }
    void resetIcon(const QString& forBundleID) { grid_->resetIcon(forBundleID); }
    void chooseCover(const QUuid& forFolder) { grid_->chooseCover(forFolder); }
    static QString iconFileName(const QString& bundleID, const QString& extension) {
        return Grid::iconFileName(bundleID, extension);
    }
    void refreshBadges() { catalog_->refreshBadges(); }

    // ----- The workspaces and the way to what is shown ---------------------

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

    // ----- Plain state ----------------------------------------------------

    /// The repeating 60 s timer that runs `tick()`; null before `start()`.
    QTimer* minuteTimer() const { return minuteTimer_; }
    /// The pending rescan: one single-shot 2.0 s timer restarted by every
    /// change of a watched application folder.
    QTimer& rescanTimer() const { return *rescanWork_; }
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

    // ----- Hot keys: forwards to `Hotkeys` (new code uses the service) --------

    /// The global hot keys, which the model makes and owns.
    Hotkeys& hotkeys() const { return *hotkeys_; }
    void registerShortcuts() { hotkeys_->registerShortcuts(); }
    void hotkeyPressed(const HotkeyAction& action) { hotkeys_->pressed(action); }
    void hotkeyReleased(const HotkeyAction& action) { hotkeys_->released(action); }

    // ----- Themes (src/app/AppModelThemes.cpp) -------------------------------

    /// Puts the theme's look into the settings in one write and confirms
    /// with a toast, even when nothing changed.
    void apply(const Theme& theme) override;
    /// Asks for a file and writes the current look as a theme file into it.
    void exportTheme() override;
    /// Asks for a theme file, reads it (at most 1 MiB, values held inside the
    /// Look ranges) and applies it.
    void importTheme() override;

    // ----- Command-line tool ----------------------------------------------

    /// "~/.local/bin/velmora".
    static QString cliPath();
    /// Installs the script; a toast on success, an alert on failure.
    void installCLI() override;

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
    bool importLaunchpad() override;
    /// Makes the layout another launcher keeps the board. True when the board
    /// changed.
    bool importFrom(RivalImport::Source source) override;
    /// Asks for a layout backup or export of another launcher and makes it
    /// the board. True when the board changed.
    bool importRivalFile() override;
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
    void exportSetup() override;
    /// Asks for a setup file and imports it (without asking again). True
    /// when its adoption started.
    bool importSetupPanel() override;
    /// How `importSetup` was started.
    enum class SetupOpened {
        /// By the user inside the app (a panel): no further question.
        here,
        /// From outside (a file opened in the file manager): asks before
        /// replacing the grid and every workspace.
        fromOutside,
    };
    /// Replaces the board and workspaces from a setup file, adopted on the
    /// model's writer (`adoptSetupLater`). Only a regular file of at most
    /// `Workspace::maxFileBytes()` is read; anything else gets the alert of an
    /// unreadable or too large setup file, and a setup that cannot be adopted
    /// an alert saying why, once adopted. True when the adoption started.
    bool importSetup(const QString& fromPath, SetupOpened opened = SetupOpened::here);
    /// Makes a setup (from a file or another computer) the grid and the
    /// workspaces. First the workspaces as they are go into the workspaces
    /// history and a different grid is saved with `reason` (the replaced one
    /// into the layout history); when either cannot be written, or the
    /// setup is too large to keep, nothing is replaced. Then the grid is
    /// fitted to the installed apps and the workspaces are replaced and
    /// saved; hot keys, sync, index and habits follow.
    [[nodiscard]] Adoption adoptSetup(const BoardStore::Backup& backup, const QString& reason);
    /// `adoptSetup` with the encoding and every write on a worker, so that a
    /// large setup does not hold the main thread: the workspaces' history
    /// entry first, then the new workspaces written whole beside their file,
    /// then the grid and the workspaces put in place together (a quit leaves
    /// the files before or after, never half). The main thread then swaps
    /// the grid and the workspaces in memory, emits what follows and calls
    /// `done` with the outcome. Edits made meanwhile are replaced with the
    /// rest. One at a time: while one runs, `adopting()`; later ones wait.
    void adoptSetupLater(const BoardStore::Backup& backup, const QString& reason,
                         std::function<void(const Adoption&)> done) override;
    /// True from `adoptSetupLater` until its `done`.
    bool adopting() const { return adopting_; }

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
    /// The workspace service's signals, forwarded (new code connects to
    /// `WorkspaceLibrary`'s): `workspacesChanged` and
    /// `activeWorkspaceChanged` after the grid's tiles were dropped.
    void sessionChanged();
    void workspacesChanged();
    void activeWorkspaceChanged();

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
    /// A link told that the desktop's focus is now `name` (empty for none).
    void focusModeChanged(const QString& name);

private:
    /// Connects what the model applies of the settings: the taskbar
    /// presence, the scanned folders and the per-display board.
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
    /// Takes in the newest scan's result on the main thread.
    void scanArrived(AppScan::Result result);
    /// The part of start-up that needs the installed apps.
    void finishStart();
    /// Connects to the workspaces service's signals, before anyone else can.
    void followWorkspaces();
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
    /// What an adoption writes, taken on the main thread (AppModelImports.cpp).
    struct AdoptionJob;
    AdoptionJob adoptionJob(const BoardStore::Backup& backup, const QString& reason) const;
    /// The adoption's files: any thread. Its outcome says whether the grid
    /// and the workspaces may be swapped (adopted, unsaved) or not.
    static Adoption writeAdoption(const AdoptionJob& job);
    /// The adoption's main-thread part: the swap and what follows it.
    Adoption finishAdoption(const AdoptionJob& job, const Adoption& written);

    /// Kept for the model's lifetime.
    std::shared_ptr<Settings> settings_;
    std::unique_ptr<AppCatalog> catalog_;
    std::unique_ptr<Grid> grid_;
    bool persist_ = true;
    QTimer* minuteTimer_ = nullptr;
    struct FolderWatch {
        QString folder;
        /// True: a folder above a missing root, watched only for the root
        /// to appear.
        bool awaitsRoot = false;
        std::unique_ptr<FolderWatcher::Watch> watch;
    };
    std::vector<FolderWatch> appWatchers_;
    /// The newest scan started; results of older ones are dropped.
    quint64 scanGeneration_ = 0;
    bool scanPending_ = false;
    /// Start-up waits for the first scan to finish.
    bool startPending_ = false;
    /// Start-up found a stored board.
    bool storedBoard_ = false;
    std::vector<QFuture<AppScan::Result>> scansInFlight_;
    QTimer* rescanWork_ = nullptr;
    std::unique_ptr<WorkspaceLibrary> workspaceLibrary_;
    std::unique_ptr<Navigation> navigation_;
    std::unique_ptr<Hotkeys> hotkeys_;
    /// Writes an adopted setup's files (`adoptSetupLater`).
    std::unique_ptr<WorkerPool> adoptionWriter_;
    bool adopting_ = false;
};

/// Installs a model as `AppModel::shared()` for the lifetime of the scope:
/// one the scope owns (`std::shared_ptr`) or one owned elsewhere (`AppModel&`,
/// which must outlive the scope).
using AppModelScope = Shared<AppModel>::Scope;

} // namespace velmora
