// The workspaces service: the saved list and its store, opening and closing
// with the session record and the focus-session timer, and changing the list.

#include "app/WorkspaceLibrary.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/LumenperchBridge.h"
#include "app/ModelFace.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "app/WorkspaceDesk.h"
#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"
#include "core/base/UnsavedWork.h"
#include "core/base/Uuid.h"
#include "core/grid/BoardStore.h"
#include "core/host/VelmoraPaths.h"
#include "platform/ApplicationLookup.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"
#include "platform/Sounds.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace velmora {

namespace {

QSet<QString> toSet(const QStringList& list) {
    return QSet<QString>(list.begin(), list.end());
}

// Keeps the order of both lists and adds a repeated id once, since contains also sees ids just
// appended: [a, b] with [b, c, c] gives [a, b, c].
void appendMissing(QStringList& to, const QStringList& from) {
    for (const QString& id : from)
        if (!to.contains(id))
            to.append(id);
}

} // namespace

WorkspaceLibrary::WorkspaceLibrary(AppModel& model, Settings& settings)
    : model_(model), settings_(settings) {
    workspaceSaveWork_ = new QTimer(this);
    workspaceSaveWork_->setSingleShot(true);
    workspaceSaveWork_->setInterval(kWorkspaceSaveDelayMs);
    // The result can be dropped because commitWorkspaces shows a toast when the write fails.
    connect(workspaceSaveWork_, &QTimer::timeout, this, [this] { (void)saveWorkspacesNow(); });
}

WorkspaceLibrary::~WorkspaceLibrary() {
    // A name being typed is not lost. An adoption on the model's writer
    // replaces the file with one of its own, which the list in memory must
    // not overwrite.
    if (QString error; ModelFace::persists(model_) && !ModelFace::adopting(model_) &&
                       !unsavedWorkspaces_.isEmpty() &&
                       !Workspace::save(workspaces_, VelmoraPaths::workspaces(), &error))
        qCWarning(logWorkspaces, "the workspaces edited last were not saved: %s",
                  qPrintable(error));
    // The entry is registered under this object's address, so it must not outlive the object.
    UnsavedWork::forget(this);
    // An id of 0 means that no observer was registered.
    if (launchObserver_ != 0)
        if (auto apps = Platform::find<RunningApps>())
            apps->removeLaunchObserver(launchObserver_);
}

// ----- Observed fields ------------------------------------------------------

void WorkspaceLibrary::setWorkspaces(const QList<Workspace>& workspaces) {
    // An equal value emits nothing, here and in the two setters below. The field is assigned
    // before the signal goes out, so a connected slot already reads the new value.
    if (workspaces_ == workspaces)
        return;
    workspaces_ = workspaces;
    emit workspacesChanged();
}

void WorkspaceLibrary::setActiveWorkspace(const std::optional<QUuid>& id) {
    if (activeWorkspace_ == id)
        return;
    activeWorkspace_ = id;
    emit activeWorkspaceChanged();
}

void WorkspaceLibrary::setSession(const std::optional<WorkspaceSession>& session) {
    if (session_ == session)
        return;
    session_ = session;
    emit sessionChanged();
}

// ----- The store --------------------------------------------------------------

void WorkspaceLibrary::load() {
    setWorkspaces(Workspace::load(VelmoraPaths::workspaces()));
}

void WorkspaceLibrary::observeLaunches() {
    // The stored id doubles as the flag for being registered, so a second call does not make each
    // launch be reported twice.
    if (launchObserver_ != 0)
        return;
    // The callback holds a QPointer, which turns null when the library is destroyed, so a launch
    // reported after that is ignored.
    launchObserver_ = Platform::get<RunningApps>().observeLaunches(
        [library = QPointer<WorkspaceLibrary>(this)](const RunningApps::App& app) {
            if (library && !app.bundleID.isEmpty())
                emit library->appLaunchObserved(app.bundleID);
        });
}

// The remembered originals, the unsaved mark and the pending timer describe one state and are
// cleared together. Call this only when the list in memory has been written or is being replaced;
// otherwise its edits would lose their pending write.
void WorkspaceLibrary::dropHeldEdits() {
    unsavedWorkspaces_.clear();
    UnsavedWork::mark(this, false);
    workspaceSaveWork_->stop();
}

bool WorkspaceLibrary::replaceAll(const QList<Workspace>& list, QString* error, bool written) {
    // Edits held back for the old list are dropped with it.
    dropHeldEdits();
    // Memory takes the new list before the write and keeps it even if that fails; commitWorkspaces
    // works the other way round and leaves memory alone on failure.
    setWorkspaces(list);
    if (!ModelFace::persists(model_))
        return true;
    // With written set, the caller says the file already holds this list, and the save is skipped.
    // Shortcuts and the signal follow even after a failed save, because the list in memory has
    // changed either way.
    const bool saved = written || Workspace::save(workspaces_, VelmoraPaths::workspaces(), error);
    ModelFace::registerShortcuts(model_);
    emit workspacesReplaced();
    return saved;
}

// Starts the delay again for edits that saveWorkspacesNow left held, having stopped the timer,
// because an adoption was under way.
void WorkspaceLibrary::saveHeldEditsSoon() {
    if (!unsavedWorkspaces_.isEmpty())
        workspaceSaveWork_->start();
}

bool WorkspaceLibrary::backUpWorkspaces(const QString& reason, QString* error) const {
    // Backs up the list in memory, so edits still held back from the workspaces file are included.
    return backUpWorkspaces(workspaces_, VelmoraPaths::workspacesHistory(), reason,
                            Clock::current().now(), error);
}

bool WorkspaceLibrary::backUpWorkspaces(const QList<Workspace>& workspaces, const QString& history,
                                        const QString& reason, const QDateTime& at,
                                        QString* error) {
    const QString name = BoardStore::historyFileName(Dates::millisecondsSince1970(at), reason);
    // Old backups are pruned only after the new one is written, so a failed write costs no earlier
    // copy.
    if (!Workspace::save(workspaces, QDir(history).filePath(name), error))
        return false;
    const auto backups = BoardStore(QString(), history, kWorkspaceBackups).snapshots();
    // Entries from index kWorkspaceBackups on are deleted, so the order in which snapshots() lists
    // the files decides which ones stay. A file that cannot be removed does not make the backup
    // fail.
    for (size_t i = kWorkspaceBackups; i < backups.size(); ++i)
        QFile::remove(backups[i].url);
    return true;
}

// Gathers the list and both paths here, so that the steps below work from what the Replacement
// holds and do not reach back into the library. The staged file belongs to the path in file:
// putInPlace and drop both need the same path that stage was given.
WorkspaceLibrary::Replacement WorkspaceLibrary::replacement() const {
    return {workspaces_, VelmoraPaths::workspaces(), VelmoraPaths::workspacesHistory()};
}

bool WorkspaceLibrary::Replacement::backUp(const QString& reason, const QDateTime& at,
                                           QString* error) const {
    return backUpWorkspaces(current, history, reason, at, error);
}

bool WorkspaceLibrary::Replacement::stage(const QByteArray& encoded, QString* error) const {
    return Workspace::stage(encoded, file, error);
}

bool WorkspaceLibrary::Replacement::putInPlace(QString* error) const {
    return Workspace::putInPlace(file, error);
}

void WorkspaceLibrary::Replacement::drop() const {
    QFile::remove(Workspace::stagedPath(file));
}

// ----- Operations -------------------------------------------------------------

std::optional<QString> WorkspaceLibrary::locateApp(const QString& bundleID) const {
    // A catalog entry without a path counts as unknown and falls through to the platform lookup.
    // The result is null when that service is absent too.
    const QHash<QString, InstalledApp>& apps = AppCatalog::of(model_).apps();
    if (const auto it = apps.constFind(bundleID); it != apps.constEnd() && !it->url.isEmpty())
        return it->url;
    if (const auto lookup = Platform::find<ApplicationLookup>())
        return lookup->applicationPath(bundleID);
    return std::nullopt;
}

void WorkspaceLibrary::open(const Workspace& workspace, std::optional<int> minutes) {
    // Must come before the apps are closed or hidden below, or the record would show a desk
    // already changed.
    WorkspaceDesk::installed().recordBeforeOpening();
    // At most one of the two flags is true, and neither is when no session runs. Opening the
    // active session's workspace again extends its record; opening a different one closes the old
    // session first.
    const bool reopening = session_ && session_->workspace == workspace.id;
    const bool closing = session_ && !reopening;
    const QSet<QString> keep = toSet(workspace.appIDs());

    // The desk this opening starts from. When another workspace closes
    // first, its quits, hides, unhides and reopens complete only later, so
    // the desk is taken as that close's plan will leave it, not as the
    // running list still shows it.
    QSet<QString> willQuit, willHide, willUnhide;
    QStringList willReopen;
    if (closing) {
        const WorkspaceSession::ClosePlan plan = session_->closePlan(settings_.prefs().closeApps);
        // The subtractions apply the same precedence as closeSession: kept apps first, then quit,
        // hide and unhide. If the plan quits A and B and the new workspace uses B, only A lands in
        // willQuit.
        willQuit = toSet(plan.quit).subtract(keep);
        willHide = toSet(plan.hide).subtract(keep).subtract(willQuit);
        willUnhide = toSet(plan.unhide).subtract(keep).subtract(willQuit).subtract(willHide);
        // An app that cannot be located is left out, as closeSession could not reopen it either.
        for (const QString& id : plan.reopen)
            if (!keep.contains(id) && locateApp(id))
                willReopen.append(id);
    }
    QStringList running;
    QSet<QString> hiddenNow;
    for (const RunningApps::App& app : Platform::get<RunningApps>().running()) {
        // Apps about to quit still appear in the running list; counting them would make the new
        // session treat them as present on its starting desk.
        if (!app.regular || app.bundleID.isEmpty() || willQuit.contains(app.bundleID))
            continue;
        running.append(app.bundleID);
        // An app counts as hidden if it is hidden now and will stay so, or if the close is about
        // to hide it. One that is hidden now but listed in willUnhide counts as visible.
        if ((app.hidden && !willUnhide.contains(app.bundleID)) || willHide.contains(app.bundleID))
            hiddenNow.insert(app.bundleID);
    }
    // An app in the reopen plan may already be running, so it is added only when missing.
    for (const QString& id : willReopen)
        if (!running.contains(id))
            running.append(id);

    const QSet<QString> protectedApps = toSet(settings_.prefs().protectedApps);
    WorkspaceSession fresh = WorkspaceSession::begin(workspace, running, hiddenNow, protectedApps,
                                                     Clock::current().now(), minutes);
    // An app the closing workspace would reopen or show again only for this
    // one to quit or hide it at once stays as it is; this session still
    // records it, so that its own close brings it back.
    if (closing)
        closeSession(true, keep, toSet(fresh.quit), toSet(fresh.hidden));
    if (reopening) {
        // The first opening's record stays: closing must still undo what it
        // changed. A timer keeps running unless new minutes replace it.
        WorkspaceSession merged = *session_;
        // Only ids the record lacks are added: quit apps [A] from the first opening and [B] from
        // this one become [A, B].
        appendMissing(merged.launched, fresh.launched);
        appendMissing(merged.hidden, fresh.hidden);
        appendMissing(merged.quit, fresh.quit);
        if (minutes)
            merged.ends = fresh.ends;
        setSession(merged);
    } else {
        setSession(fresh);
    }
    setActiveWorkspace(workspace.id);
    Grid::of(model_).setShowAllApps(false);
    Navigation::of(model_).hideLauncher();
    // Runs after closeSession, which calls cancelPlacement; in the opposite order the close would
    // stop the placement this opening starts.
    WorkspaceDesk::installed().run(workspace, protectedApps);
    // Reopening without minutes skips this, so the existing timer is not restarted. For a new
    // session without minutes the call merely clears any timer.
    if (!reopening || minutes)
        scheduleSessionEnd();
    LumenperchBridge::shared().update();
    if (minutes)
        Surfaces::installed().showToast(Localized::plural("%@ focus: %n minute",
                                                          "%@ focus: %n minutes", *minutes,
                                                          {workspace.name}),
                                        QStringLiteral("timer"), 1.8);
}

// A plain close has no following session to spare work for, so nothing is left quit or hidden on
// purpose; only the apps in keep are passed over.
void WorkspaceLibrary::closeWorkspace(bool silently, const QSet<QString>& keep) {
    closeSession(silently, keep, {}, {});
}

void WorkspaceLibrary::closeSession(bool silently, const QSet<QString>& keep,
                                    const QSet<QString>& leaveQuit,
                                    const QSet<QString>& leaveHidden) {
    // Without a session there is nothing to undo on the desk, but an active mark may still be set
    // and is cleared.
    if (!session_) {
        setActiveWorkspace(std::nullopt);
        return;
    }
    const WorkspaceSession::ClosePlan plan = session_->closePlan(settings_.prefs().closeApps);
    const QSet<QString> quit = toSet(plan.quit);
    const QSet<QString> hide = toSet(plan.hide);
    const QSet<QString> unhide = toSet(plan.unhide);
    RunningApps& apps = Platform::get<RunningApps>();
    // An app takes the first action that matches, so one listed for both quitting and hiding is
    // only terminated. Apps in keep, the ones the next workspace uses, are not touched.
    for (const RunningApps::App& app : apps.running()) {
        if (app.bundleID.isEmpty() || keep.contains(app.bundleID))
            continue;
        if (quit.contains(app.bundleID))
            apps.terminate(app);
        else if (hide.contains(app.bundleID))
            apps.hide(app);
        else if (unhide.contains(app.bundleID) && !leaveHidden.contains(app.bundleID))
            apps.unhide(app);
    }
    // Ids in leaveQuit stay closed because the next session would quit them at once. The empty
    // callback ignores the outcome, so an app that fails to open does not stop the rest of the
    // close.
    for (const QString& id : plan.reopen) {
        if (keep.contains(id) || leaveQuit.contains(id))
            continue;
        if (const auto path = locateApp(id))
            apps.openApplication(*path, false, [](const std::optional<QString>&) {});
    }
    // The fallback is used when the session's workspace is no longer in the list, for instance
    // after deleteWorkspace, which leaves the session itself in place. The search reads session_
    // and so has to come before the session is cleared.
    QString name = Localized::text(QStringLiteral("Workspace"));
    for (const Workspace& workspace : workspaces_)
        if (workspace.id == session_->workspace) {
            name = workspace.name;
            break;
        }
    WorkspaceDesk::installed().cancelPlacement();
    setSession(std::nullopt);
    setActiveWorkspace(std::nullopt);
    Grid::of(model_).setShowAllApps(false);
    // Deletes the timer at once, which is why sessionTick detaches it before calling here.
    // Deleting null does nothing, so sessions without minutes need no check.
    delete sessionTimer_;
    sessionTimer_ = nullptr;
    LumenperchBridge::shared().update();
    if (!silently)
        Surfaces::installed().showToast(Localized::format(QStringLiteral("%@ closed"), {name}),
                                        QStringLiteral("rectangle.3.group"), 1.8);
}

// Expects the session to be stored already, since it reads the end time from session_. The old
// timer goes first, so at most one is ticking.
void WorkspaceLibrary::scheduleSessionEnd() {
    delete sessionTimer_;
    sessionTimer_ = nullptr;
    if (!session_ || !session_->ends)
        return;
    sessionTimer_ = new QTimer(this);
    // The end is polled rather than timed exactly: each tick compares the clock with the stored
    // end and also updates the bridge. A session may therefore finish up to about 15 seconds late.
    sessionTimer_->setInterval(15000);
    connect(sessionTimer_, &QTimer::timeout, this, [this] { sessionTick(); });
    sessionTimer_->start();
}

void WorkspaceLibrary::sessionTick() {
    if (!session_ || !session_->ends)
        return;
    // A missing remaining time counts as 0 and ends the session.
    const double remaining = session_->remaining(Clock::current().now()).value_or(0);
    LumenperchBridge::shared().update();
    if (remaining > 0)
        return;
    // Read before the close, which clears the active workspace the name is looked up from.
    const QString name = activeWorkspaceName().value_or(Localized::text(QStringLiteral("Focus")));
    // The close deletes the timer whose timeout is being delivered: it goes
    // later, once the delivery is over.
    if (sessionTimer_) {
        sessionTimer_->stop();
        sessionTimer_->deleteLater();
        sessionTimer_ = nullptr;
    }
    // Closes silently because the toast below reports the finish; otherwise two messages would
    // follow each other, the second replacing the first.
    closeWorkspace(true, {});
    Surfaces::installed().showToast(
        Localized::format(QStringLiteral("%@ focus session finished"), {name}),
        QStringLiteral("checkmark.circle.fill"), 4.0);
    if (const auto sounds = Platform::find<Sounds>())
        (void)sounds->play(QStringLiteral("Glass"));
}

// Writes first and changes memory afterwards, so after a failed save the list and the held edits
// are as before and the caller may retry. When the model does not persist, only memory changes and
// the result is true.
bool WorkspaceLibrary::commitWorkspaces(const QList<Workspace>& list) {
    if (ModelFace::persists(model_)) {
        QString error;
        if (!Workspace::save(list, VelmoraPaths::workspaces(), &error)) {
            Surfaces::installed().showToast(
                Localized::format(QStringLiteral("Couldn't save workspaces: %@"), {error}),
                QStringLiteral("exclamationmark.triangle"), 3.0);
            return false;
        }
    }
    // The whole list is on disk now, edits held back included.
    dropHeldEdits();
    setWorkspaces(list);
    if (ModelFace::persists(model_)) {
        ModelFace::registerShortcuts(model_);
        emit workspacesReplaced();
    }
    return true;
}

// Replaces the workspace with the same id in place, or appends it when the id is new. The list
// starts from memory, so this write also carries edits of other workspaces that are still held
// back.
bool WorkspaceLibrary::updateWorkspace(const Workspace& workspace) {
    QList<Workspace> list = workspaces_;
    bool replaced = false;
    for (Workspace& existing : list)
        if (existing.id == workspace.id) {
            existing = workspace;
            replaced = true;
            break;
        }
    if (!replaced)
        list.append(workspace);
    return commitWorkspaces(list);
}

// Shows the edit in memory at once and leaves the file for later. A workspace not yet in the list
// has no saved original to fall back on, so it is written immediately.
void WorkspaceLibrary::updateWorkspaceSoon(const Workspace& workspace) {
    const auto at = std::find_if(workspaces_.cbegin(), workspaces_.cend(),
                                 [&](const Workspace& w) { return w.id == workspace.id; });
    if (at == workspaces_.cend()) {
        (void)updateWorkspace(workspace);
        return;
    }
    if (*at == workspace)
        return;
    // Only the first original per id is kept, as it matches the file. If the saved name is A and
    // the user types B and then C, the map still holds A, which a failed save restores.
    if (!unsavedWorkspaces_.contains(workspace.id))
        unsavedWorkspaces_.insert(workspace.id, *at);
    UnsavedWork::mark(this, true);
    QList<Workspace> list = workspaces_;
    list[at - workspaces_.cbegin()] = workspace;
    setWorkspaces(list);
    // Each edit pushes the write back: a run of keystrokes is written once.
    workspaceSaveWork_->start();
}

// True means that no write failed, not that everything is on disk: during an adoption the edits
// stay held and the timer stays stopped.
bool WorkspaceLibrary::saveWorkspacesNow() {
    workspaceSaveWork_->stop();
    // A setup being adopted writes the workspaces' file and replaces these
    // edits; they are saved only when it fails.
    if (unsavedWorkspaces_.isEmpty() || ModelFace::adopting(model_))
        return true;
    // On success commitWorkspaces has already cleared the held edits through dropHeldEdits.
    if (commitWorkspaces(workspaces_))
        return true;
    // Not written: memory goes back to what the file holds for the edited
    // workspaces (commitWorkspaces said why), so nothing unsaved looks saved.
    QList<Workspace> list = workspaces_;
    // Only workspaces with a remembered original are put back; the others already match what was
    // last saved.
    for (Workspace& w : list)
        if (const auto before = unsavedWorkspaces_.constFind(w.id);
            before != unsavedWorkspaces_.constEnd())
            w = *before;
    // The map is emptied before setWorkspaces emits its signal, so a connected slot does not find
    // edits that no longer exist. The timer was stopped at the top.
    unsavedWorkspaces_.clear();
    UnsavedWork::mark(this, false);
    setWorkspaces(list);
    return false;
}

// An unknown id leaves the list as it is, yet the list is still written and the result is that of
// the write.
bool WorkspaceLibrary::deleteWorkspace(const QUuid& id) {
    QList<Workspace> list = workspaces_;
    list.removeIf([&](const Workspace& w) { return w.id == id; });
    if (!commitWorkspaces(list))
        return false;
    const QString key = uuidText(id);
    // The shortcut goes only after the deletion is saved, so a failed write does not leave a
    // workspace without its shortcut. Settings are set only when there is one to remove.
    if (settings_.prefs().workspaceShortcuts.contains(key)) {
        Prefs changed = settings_.prefs();
        changed.workspaceShortcuts.remove(key);
        settings_.set(changed);
    }
    // Only the active mark is cleared; a session of this workspace keeps its record, and
    // closeSession can still undo it.
    if (activeWorkspace_ == id)
        setActiveWorkspace(std::nullopt);
    return true;
}

std::optional<Workspace> WorkspaceLibrary::snapshotWorkspace(bool windows, bool finder, bool tabs) {
    const QString when =
        Dates::abbreviatedDateTime(Clock::current().now(), Clock::current().timeZone());
    Workspace workspace;
    workspace.id = QUuid::createUuid();
    workspace.name = Localized::format(QStringLiteral("Snapshot %@"), {when});
    workspace.symbol = QStringLiteral("camera.viewfinder");
    workspace.others = Workspace::Others::keep;
    QSet<QString> seen;
    for (const RunningApps::App& app : Platform::get<RunningApps>().running()) {
        // Skips this app, Finder, apps that are not regular and those without a bundle id. The
        // seen set keeps an app running in several instances from being added twice.
        if (!app.regular || app.bundleID.isEmpty() || app.bundleID == Workspace::kOwnBundleID ||
            app.bundleID == Workspace::kFinderBundleID || seen.contains(app.bundleID))
            continue;
        seen.insert(app.bundleID);
        workspace.items.append(Workspace::Item::app(app.bundleID));
    }
    WorkspaceDesk& desk = WorkspaceDesk::installed();
    if (finder)
        for (const QString& path : desk.fileManagerFolders())
            workspace.items.append(Workspace::Item::file(path));
    if (tabs)
        for (const QString& address : desk.browserTabs())
            workspace.items.append(Workspace::Item::url(address));
    // Comes after the items are filled in, because the desk picks the windows to capture from the
    // workspace it is handed.
    if (windows)
        workspace.windows = desk.captureWindows(workspace);
    // The snapshot counts only if it was saved; on failure commitWorkspaces has shown the reason,
    // and the list does not contain it.
    if (!updateWorkspace(workspace))
        return std::nullopt;
    return workspace;
}

// Showing all apps overrides the Focus filter. Opening or closing a session switches that override
// off, so the filter applies again afterwards.
QList<Workspace> WorkspaceLibrary::shownWorkspaces() const {
    if (Grid::of(model_).showAllApps() || !Grid::of(model_).focusFilter())
        return workspaces_;
    return Grid::of(model_).focusFilter()->offeredWorkspaces(workspaces_);
}

// Null both when nothing is active and when the active id is no longer in the list; callers must
// supply their own fallback, as sessionTick does.
std::optional<QString> WorkspaceLibrary::activeWorkspaceName() const {
    if (!activeWorkspace_)
        return std::nullopt;
    for (const Workspace& workspace : workspaces_)
        if (workspace.id == *activeWorkspace_)
            return workspace.name;
    return std::nullopt;
}

} // namespace velmora
