#pragma once

#include "core/workspaces/Workspace.h"
#include "core/workspaces/WorkspaceSession.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class QTimer;

namespace velmora {

class AppModel;
class Settings;

/// The saved workspaces and the open one: the list and its file
/// ("workspaces.json") with its history, the active workspace, the session
/// of the open workspace with its focus timer, edits waiting to be written,
/// and the observer of app launches that notes them for the usage. Made and
/// owned by the model (`AppModel::workspaceLibrary()`); reached as
/// `WorkspaceLibrary::shared()`, the installed model's. Main thread only,
/// but for the static `backUpWorkspaces` and a `Replacement`'s writes.
///
/// Each observed field has a getter and a setter that stores the value and
/// emits `<field>Changed()` only when it differs from the stored one.
class WorkspaceLibrary : public QObject {
    Q_OBJECT
public:
    /// The library of `model`, which owns it and outlives it, with the
    /// model's settings.
    WorkspaceLibrary(AppModel& model, Settings& settings);
    ~WorkspaceLibrary() override;

    /// The library of the installed model (`AppModel::shared()`); throws
    /// std::logic_error when no model is installed.
    static WorkspaceLibrary& shared();
    /// The library of the installed model, or null when none is installed
    /// (a window that outlives the model at the end).
    static WorkspaceLibrary* find();
    /// The library of `model`, for a caller handed the model.
    static WorkspaceLibrary& of(AppModel& model);

    // ----- Observed state -------------------------------------------------

    const QList<Workspace>& workspaces() const { return workspaces_; }
    void setWorkspaces(const QList<Workspace>& workspaces);

    const std::optional<QUuid>& activeWorkspace() const { return activeWorkspace_; }
    void setActiveWorkspace(const std::optional<QUuid>& id);

    const std::optional<WorkspaceSession>& session() const { return session_; }
    void setSession(const std::optional<WorkspaceSession>& session);

    // ----- The store ------------------------------------------------------

    /// Reads the saved workspaces ("workspaces.json") and makes them the list.
    void load();
    /// Notes every app launched from now on for the usage
    /// (`appLaunchObserved`); once, later calls do nothing.
    void observeLaunches();
    /// Makes `list` the saved workspaces in place of all of them, dropping
    /// edits held back for the old list, and writes it while the model
    /// persists (then the hot keys follow and `workspacesReplaced` is
    /// emitted, also when the write failed). False, with the reason in
    /// `error`, when the file could not be written. With `written` the file
    /// is not written again: a `Replacement` put it in place already (or
    /// failed to, which its caller reports).
    [[nodiscard]] bool replaceAll(const QList<Workspace>& list, QString* error,
                                  bool written = false);
    /// Keeps the workspaces as they are now in "WorkspacesHistory" under
    /// `reason` (the newest `kWorkspaceBackups` are kept), before something
    /// replaces them all. False, with the reason in `error`, when they could
    /// not be written.
    [[nodiscard]] bool backUpWorkspaces(const QString& reason, QString* error = nullptr) const;
    /// `backUpWorkspaces` of `workspaces` into the history folder `history`,
    /// named for `at`: any thread.
    [[nodiscard]] static bool backUpWorkspaces(const QList<Workspace>& workspaces,
                                               const QString& history, const QString& reason,
                                               const QDateTime& at, QString* error = nullptr);
    static constexpr int kWorkspaceBackups = 20;

    /// A replacement of all the workspaces whose files are written away from
    /// the main thread, together with other files (an adopted setup's grid):
    /// taken on the main thread by `replacement()`, its writes run on any
    /// thread. `replaceAll(list, error, true)` then swaps the list in memory.
    struct Replacement {
        /// The workspaces as they were when it was taken.
        QList<Workspace> current;
        /// The workspaces' file and their history folder.
        QString file;
        QString history;

        /// Keeps `current` in the history under `reason`, named for `at`.
        [[nodiscard]] bool backUp(const QString& reason, const QDateTime& at, QString* error) const;
        /// Writes `encoded` (from `Workspace::encodeFile`) whole beside the
        /// file, the long part; `putInPlace` then makes it the file with one
        /// rename, under `QuitDeadline::holdOff()` with the files it lands
        /// with. `drop` removes what `stage` wrote when those fail.
        [[nodiscard]] bool stage(const QByteArray& encoded, QString* error) const;
        [[nodiscard]] bool putInPlace(QString* error) const;
        void drop() const;
    };
    Replacement replacement() const;

    // ----- Operations -----------------------------------------------------

    /// Makes the workspace the open one: a desk snapshot, the silent close of
    /// another open workspace (leaving this one's apps alone), the session
    /// record, the launcher hidden and the runner. Re-opening the open
    /// workspace keeps the record of its first opening and its timer unless
    /// new minutes are given.
    void open(const Workspace& workspace, std::optional<int> minutes);
    /// Ends the open workspace: undoes what opening did (as `prefs.closeApps`
    /// says for the apps it launched), except for the apps in `keep`.
    void closeWorkspace(bool silently, const QSet<QString>& keep);
    /// Replaces the saved workspace with the same id in place, or appends it,
    /// and saves the list. When the file cannot be written nothing changes
    /// in memory, a toast says why and the result is false.
    [[nodiscard]] bool updateWorkspace(const Workspace& workspace);
    /// `updateWorkspace` for a run of small edits (typing a name): the
    /// workspace is replaced in memory and announced at once, and the file is
    /// written when the edits pause for `kWorkspaceSaveDelayMs`, when another
    /// change of the list is saved, or by `saveWorkspacesNow()`. A workspace
    /// not in the list is added and saved at once, as by `updateWorkspace`.
    void updateWorkspaceSoon(const Workspace& workspace);
    /// Writes the edits `updateWorkspaceSoon` holds back. When the file
    /// cannot be written, those edits are undone in memory (a toast says why)
    /// and the result is false; true when nothing was pending.
    bool saveWorkspacesNow();
    /// True while edits of `updateWorkspaceSoon` wait to be written. While
    /// the model adopts a setup (`AppModel::adopting()`) they are not: the
    /// adoption replaces them, or calls `saveHeldEditsSoon` when it did not.
    bool workspacesUnsaved() const { return !unsavedWorkspaces_.isEmpty(); }
    /// Writes the edits held back after `kWorkspaceSaveDelayMs`, as if one
    /// had just been made; nothing when none are held.
    void saveHeldEditsSoon();
    QTimer& workspaceSaveTimer() const { return *workspaceSaveWork_; }
    static constexpr int kWorkspaceSaveDelayMs = 400;
    /// Removes the workspace and its hot key and saves the list; like
    /// `updateWorkspace` on a failed write.
    [[nodiscard]] bool deleteWorkspace(const QUuid& id);
    /// Saves a new workspace of the running apps and, as asked, their window
    /// frames, the file manager's open folders and the browsers' tabs. None
    /// when it could not be saved (a toast said why).
    std::optional<Workspace> snapshotWorkspace(bool windows, bool finder, bool tabs);
    /// The repeating 15 s timer of a timed focus session; null when none runs.
    QTimer* sessionTimer() const { return sessionTimer_; }

    // ----- Queries --------------------------------------------------------

    /// The workspaces offered in bars and menus: those of the Focus grid
    /// filter, unless the grid shows all apps.
    QList<Workspace> shownWorkspaces() const;
    /// The name of the active workspace.
    std::optional<QString> activeWorkspaceName() const;
    /// "under 1 m", "25 m", "1 h 30 m".
    static QString duration(double seconds) { return WorkspaceSession::duration(seconds); }

signals:
    void workspacesChanged();
    void activeWorkspaceChanged();
    void sessionChanged();
    /// The saved workspaces were replaced and written (or tried to be, when a
    /// new setup was adopted): sync, the desktop's search and the habits
    /// follow. Not while the model does not persist.
    void workspacesReplaced();
    /// An app with this bundle ID was launched (by anyone), as the observer
    /// of `observeLaunches` saw it.
    void appLaunchObserved(const QString& bundleID);

private:
    /// Closes the session: `keep` is left alone entirely; the apps in
    /// `leaveQuit` are not reopened and those in `leaveHidden` not shown
    /// again (the workspace opening next sets them aside at once).
    void closeSession(bool silently, const QSet<QString>& keep, const QSet<QString>& leaveQuit,
                      const QSet<QString>& leaveHidden);
    /// Where the app is: the scanned bundle, else the system's register.
    std::optional<QString> locateApp(const QString& bundleID) const;
    void scheduleSessionEnd();
    void sessionTick();
    /// Writes `list` as the saved workspaces; on success assigns it and tells
    /// the services. False (with a toast) when the file could not be written.
    bool commitWorkspaces(const QList<Workspace>& list);
    /// Drops the edits held back by `updateWorkspaceSoon`: the file now
    /// holds them, or they go with the list they were made to.
    void dropHeldEdits();

    AppModel& model_;
    Settings& settings_;
    QList<Workspace> workspaces_;
    std::optional<QUuid> activeWorkspace_;
    std::optional<WorkspaceSession> session_;
    QTimer* sessionTimer_ = nullptr;
    /// Workspaces edited by `updateWorkspaceSoon` and not yet written, each
    /// with its version before the first such edit.
    QHash<QUuid, Workspace> unsavedWorkspaces_;
    QTimer* workspaceSaveWork_ = nullptr;
    int launchObserver_ = 0;
};

} // namespace velmora
