#include "app/AppModel.h"

#include "app/InstallPing.h"
#include "app/LumenperchBridge.h"
#include "app/ModelWiring.h"
#include "app/Surfaces.h"
#include "core/base/Clock.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"
#include "core/base/WorkerPool.h"
#include "core/base/WriteFailures.h"
#include "core/grid/AppDiscovery.h"
#include "core/grid/AutoFolders.h"
#include "core/host/BundleReader.h"
#include "core/host/DesktopApps.h"
#include "core/host/SystemLocations.h"
#include "core/host/VelmoraPaths.h"
#include "platform/AppActivation.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"
#include "platform/ScreenUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>

namespace velmora {

namespace {

/// The settings of the process, made on first use.
std::shared_ptr<Settings> sharedSettings() {
    Settings::shared();
    return Shared<Settings>::find();
}

bool sameKeys(const QHash<QString, InstalledApp>& a, const QHash<QString, InstalledApp>& b) {
    if (a.size() != b.size())
        return false;
    for (auto it = a.keyBegin(); it != a.keyEnd(); ++it)
        if (!b.contains(*it))
            return false;
    return true;
}

/// The nearest folder above `path` that exists; empty when none does.
QString nearestExistingAbove(const QString& path) {
    QString current = QDir::cleanPath(path);
    for (;;) {
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            return {};
        if (QFileInfo(parent).isDir())
            return parent;
        current = parent;
    }
}

} // namespace

AppModel::AppModel(QObject* parent)
    : QObject(parent), settings_(sharedSettings()),
      catalog_(std::make_unique<AppCatalog>(*this, *settings_)),
      grid_(std::make_unique<Grid>(*this, *settings_)),
      adoptionWriter_(std::make_unique<WorkerPool>()) {
    adoptionWriter_->setMaxThreadCount(1);
    connect(grid_.get(), &Grid::boardSaved, this, &AppModel::boardSaved);
    rescanWork_ = new QTimer(this);
    rescanWork_->setSingleShot(true);
    rescanWork_->setInterval(2000);
    connect(rescanWork_, &QTimer::timeout, this, [this] { rescan(); });
    workspaceLibrary_ = std::make_unique<WorkspaceLibrary>(*this, *settings_);
    navigation_ = std::make_unique<Navigation>(*this, *settings_);
    hotkeys_ = std::make_unique<Hotkeys>(*settings_, *workspaceLibrary_, *navigation_);
    followWorkspaces();
    followSettings();
    // A write made in the background that failed is told through the
    // surfaces (once per kind, see WriteFailures).
    connect(&WriteFailures::shared(), &WriteFailures::told, this, [](const QString& message) {
        if (const auto surfaces = Shared<Surfaces>::find())
            surfaces->tell(message, QStringLiteral("exclamationmark.triangle"));
    });
    // The services follow this model's signals from its start.
    if (const auto wiring = Shared<ModelWiring>::find())
        wiring->wire(*this);
}

AppModel::~AppModel() {
    // Nothing handed to the writer, nor a name being typed, nor a slider's
    // last step, is lost.
    flushSaves();
    settings_->saveNow();
    // The hot keys, which read the workspaces, end first; the workspaces
    // write the edits they hold back and stop observing launches.
    hotkeys_.reset();
    workspaceLibrary_.reset();
    // A scan still running reads through services the model's owner may
    // remove next; let it end first. Its result is dropped.
    for (auto& future : scansInFlight_)
        future.waitForFinished();
    // A model installed by reference must not stay shared once it is gone.
    if (Shared<AppModel>::find().get() == this)
        Shared<AppModel>::install(nullptr);
}

AppModel& AppModel::shared() {
    return Shared<AppModel>::get();
}

// ----- Observed fields ------------------------------------------------------

void AppModel::setPersist(bool persist) {
    persist_ = persist;
    settings_->setPersist(persist);
}

QStringList AppModel::watchedFolders() const {
    QStringList folders;
    for (const FolderWatch& watch : appWatchers_)
        folders.append(watch.folder);
    return folders;
}

// ----- Start-up ---------------------------------------------------------------

void AppModel::start() {
    QDir().mkpath(VelmoraPaths::support());
    applyDockPresence();
    catalog_->loadUsage();
    workspaceLibrary_->load();
    // The hot keys answer from the start: a key pressed while the apps are
    // still being scanned shows the launcher with what is known so far.
    registerShortcuts();
    // The stored board is in place while the apps are scanned on a worker,
    // so links and commands that arrive meanwhile act on the user's layout;
    // the rest of start-up follows when the scan arrives.
    storedBoard_ = grid_->loadStored();
    startPending_ = true;
    scanInBackground();
}

void AppModel::finishStart() {
    if (storedBoard_ || !grid_->board().tiles.empty()) {
        reconcile(std::nullopt);
    } else {
        // First run, or a layout file that does not read: a board of category
        // folders. The store sets an unreadable file aside before writing.
        const AppDiscovery::Snapshot& snapshot = catalog_->snapshot();
        setBoard(AutoFolders::board(snapshot.installed(), 2, AppScan::categories(snapshot)));
        saveBoard(std::nullopt);
    }
    catalog_->seedLaunchLogIfEmpty();
    watchAppFolders();
    workspaceLibrary_->observeLaunches();
    Surfaces::installed().updateTrayIcon();
    Surfaces::installed().updateLauncherTriggers();
    // The bridge starts as the settings ask. It is made here also when it
    // does not start now, so that it follows its setting from now on.
    LumenperchBridge& bridge = LumenperchBridge::shared();
    if (prefs().lumenperch)
        bridge.start();
    Surfaces::installed().updateControllerInput();
    Surfaces::installed().updateShakeTrigger();
    // The services start: triggers, sync, updates, habits, the desk history
    // and the desktop's search.
    emit started();
    delete minuteTimer_;
    minuteTimer_ = new QTimer(this);
    // Repeating, each tick re-aimed at half a second past the next minute,
    // so that a drifting timer neither skips a minute nor ticks twice in one.
    minuteTimer_->setInterval(msUntilNextMinute());
    connect(minuteTimer_, &QTimer::timeout, this, [this] {
        minuteTimer_->setInterval(msUntilNextMinute());
        tick();
    });
    minuteTimer_->start();
    InstallPing::sendIfNeeded();
    if (!prefs().hasSeenWelcome)
        openWelcome();
}

int AppModel::msUntilNextMinute() {
    const qint64 ms = Clock::current().now().toMSecsSinceEpoch();
    const qint64 intoMinute = ((ms % 60000) + 60000) % 60000;
    qint64 next = 60000 - intoMinute + 500;
    if (next > 60000)
        next -= 60000;
    return int(next);
}

void AppModel::tick() {
    emit minutePassed();
}

// ----- Scanning -------------------------------------------------------------------

QStringList AppModel::scanRoots() const {
    QStringList roots = AppDiscovery::defaultRoots(Platform::get<SystemLocations>().home());
    roots.append(prefs().extraFolders);
    return roots;
}

void AppModel::scanApps() {
    ++scanGeneration_; // a scan still on a worker is now out of date
    scanPending_ = false;
    catalog_->takeScan(AppScan::run(scanRoots(), Platform::get<BundleReader>(),
                                    Platform::find<DesktopApps>().get()));
    if (startPending_) {
        // This scan stands in for the start-up scan it overtook.
        startPending_ = false;
        finishStart();
        emit catalog_->scanned();
    }
}

void AppModel::rescan() {
    scanInBackground();
}

void AppModel::scanInBackground() {
    const quint64 generation = ++scanGeneration_;
    scanPending_ = true;
    Platform::get<BundleReader>(); // throws when none is installed, like every other use
    // The worker shares the reader, so it stays alive until the scan ends.
    std::shared_ptr<const BundleReader> reader = Platform::find<BundleReader>();
    std::shared_ptr<const DesktopApps> entries = Platform::find<DesktopApps>();
    QFuture<AppScan::Result> future = QtConcurrent::run([roots = scanRoots(), reader, entries] {
        return AppScan::run(roots, *reader, entries.get());
    });
    std::erase_if(scansInFlight_, [](const auto& f) { return f.isFinished(); });
    scansInFlight_.push_back(future);
    auto* watcher = new QFutureWatcher<AppScan::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Finished futures hold their result, a second record of every app
        // (megabytes with thousands of apps): they go now, not at the next
        // scan, and the result with the watcher's copy.
        std::erase_if(scansInFlight_, [](const auto& f) { return f.isFinished(); });
        if (generation != scanGeneration_)
            return; // overtaken by a later scan, whose result is on its way
        scanPending_ = false;
        scanArrived(watcher->result());
    });
    watcher->setFuture(future);
}

void AppModel::scanArrived(AppScan::Result result) {
    const bool appsChanged = !sameKeys(catalog_->apps(), result.apps);
    catalog_->takeScan(std::move(result));
    if (startPending_) {
        startPending_ = false;
        finishStart();
    } else {
        if (appsChanged)
            grid_->reconcile(Localized::text(QStringLiteral("Apps changed")),
                             Grid::SaveMode::inBackground);
        // Folders may have appeared or gone: watch what was scanned.
        watchAppFolders();
    }
    emit catalog_->scanned();
}

QStringList AppModel::awaitedRoots() const {
    QStringList roots = scanRoots();
    if (const auto entries = Platform::find<DesktopApps>())
        roots.append(entries->entryRoots());
    return roots;
}

void AppModel::watchAppFolders() {
    // What to watch: every folder the scan listed (roots and the subfolders
    // it descended into), the folders of this desktop's application entries,
    // and above each missing root (of bundles or of entries) the nearest
    // folder that exists, to notice the root when it is created.
    std::vector<std::pair<QString, bool>> wanted;
    for (const QString& folder : catalog_->snapshot().folders)
        wanted.emplace_back(folder, false);
    for (const QString& folder : Platform::get<DesktopApps>().watchFolders())
        if (std::none_of(wanted.cbegin(), wanted.cend(),
                         [&](const auto& w) { return w.first == folder; }))
            wanted.emplace_back(folder, false);
    for (const QString& root : awaitedRoots()) {
        if (QFileInfo(root).isDir())
            continue;
        const QString above = nearestExistingAbove(root);
        if (above.isEmpty())
            continue;
        const bool known = std::any_of(wanted.cbegin(), wanted.cend(),
                                       [&](const auto& w) { return w.first == above; });
        if (!known)
            wanted.emplace_back(above, true);
    }
    // Watches that stay are kept, so no event still queued on them is lost.
    std::vector<FolderWatch> old = std::move(appWatchers_);
    appWatchers_.clear();
    auto& watcher = Platform::get<FolderWatcher>();
    for (const auto& [folder, awaitsRoot] : wanted) {
        const auto kept = std::find_if(old.begin(), old.end(), [&](const FolderWatch& w) {
            return w.watch && w.folder == folder && w.awaitsRoot == awaitsRoot;
        });
        if (kept != old.end()) {
            appWatchers_.push_back(std::move(*kept));
            continue;
        }
        std::function<void()> changed;
        if (awaitsRoot)
            changed = [model = QPointer<AppModel>(this)] {
                if (model)
                    model->awaitedFolderChanged();
            };
        else
            changed = [model = QPointer<AppModel>(this)] {
                if (model)
                    model->rescanWork_->start();
            };
        if (auto watch = watcher.watch(folder, std::move(changed)))
            appWatchers_.push_back(FolderWatch{folder, awaitsRoot, std::move(watch)});
    }
}

void AppModel::awaitedFolderChanged() {
    // Only a root that now exists is worth a rescan; other changes up here
    // are none of the scan's business. A folder on the way to a root (the
    // "share" of a missing "~/.local/share/applications") moves the watch
    // down to it, so the root is seen however many folders are made at once.
    const QStringList watched = watchedFolders();
    bool appeared = false;
    bool closer = false;
    for (const QString& root : awaitedRoots()) {
        const QString clean = QDir::cleanPath(root);
        if (QFileInfo(clean).isDir())
            appeared = appeared || !watched.contains(clean);
        else if (const QString above = nearestExistingAbove(clean); !above.isEmpty())
            closer = closer || !watched.contains(above);
    }
    if (appeared)
        rescanWork_->start();
    // The entry folders that appeared are watched at once, so that entries
    // written into them before the rescan reads them are not missed; later,
    // as this watch may be among those replaced.
    if (appeared || closer)
        QMetaObject::invokeMethod(
            this,
            [model = QPointer<AppModel>(this)] {
                if (model)
                    model->watchAppFolders();
            },
            Qt::QueuedConnection);
}

// ----- Launching and usage ------------------------------------------------------------

void AppModel::followWorkspaces() {
    // The grid's tiles depend on the workspaces and the active one: they are
    // dropped before anyone hears of the change.
    WorkspaceLibrary* library = workspaceLibrary_.get();
    connect(library, &WorkspaceLibrary::workspacesChanged, this, [this] {
        grid_->forgetVisible();
        emit workspacesChanged();
    });
    connect(library, &WorkspaceLibrary::activeWorkspaceChanged, this, [this] {
        grid_->forgetVisible();
        emit activeWorkspaceChanged();
    });
    connect(library, &WorkspaceLibrary::sessionChanged, this, &AppModel::sessionChanged);
    connect(library, &WorkspaceLibrary::workspacesReplaced, this, &AppModel::workspacesReplaced);
    connect(library, &WorkspaceLibrary::appLaunchObserved, this,
            [this](const QString& bundleID) { catalog_->launched(bundleID); });
}

// ----- What the model applies of the settings ------------------------------------------

void AppModel::followSettings() {
    using Key = Prefs::Key;
    settings_->onApply({Key::showInDock}, this, &AppModel::applyDockPresence);
    // The watches follow what the new scan lists.
    settings_->onApply({Key::extraFolders}, this, [this] { rescan(); });
    settings_->onApply({Key::perDisplayLayouts}, this, [this] {
        std::optional<QString> display;
        if (prefs().perDisplayLayouts)
            if (const auto screen = ScreenUtil::screenWithMouse())
                display = screen->name;
        useLayout(display);
    });
}

void AppModel::applyDockPresence() {
    Platform::get<AppActivation>().setPolicy(prefs().showInDock ? AppActivation::Policy::regular
                                                                : AppActivation::Policy::accessory);
}

} // namespace velmora
