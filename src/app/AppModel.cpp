#include "app/AppModel.h"

#include "app/InstallPing.h"
#include "app/LumenperchBridge.h"
#include "app/ModelWiring.h"
#include "app/Surfaces.h"
#include "core/base/Clock.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"
#include "core/base/StoreError.h"
#include "core/base/WriteFailures.h"
#include "core/grid/AppDiscovery.h"
#include "core/grid/AutoFolders.h"
#include "core/grid/LastUsed.h"
#include "core/grid/SavedLayouts.h"
#include "core/host/BundleReader.h"
#include "core/host/DesktopApps.h"
#include "core/host/SystemLocations.h"
#include "core/host/UserDefaults.h"
#include "core/host/VelmoraPaths.h"
#include "platform/AppActivation.h"
#include "platform/ApplicationLookup.h"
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

UserDefaults& userDefaults() {
    return Platform::get<UserDefaults>();
}

/// The settings of the process, made on first use.
std::shared_ptr<Settings> sharedSettings() {
    Settings::shared();
    return Shared<Settings>::find();
}

QString inSupport(const QString& name) {
    return QDir(VelmoraPaths::support()).filePath(name);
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

BoardStore makeStore(const std::optional<QString>& displayKey) {
    if (!displayKey)
        return BoardStore(VelmoraPaths::layout(), VelmoraPaths::layoutHistory(), 60);
    return BoardStore(inSupport(*displayKey + QStringLiteral(".json")),
                      QDir(VelmoraPaths::layoutHistory()).filePath(*displayKey), 60);
}

} // namespace

AppModel::AppModel(QObject* parent)
    : QObject(parent), settings_(sharedSettings()), focusFilter_(GridFilter::load(userDefaults())),
      store_(std::make_unique<BoardStore>(makeStore(std::nullopt))),
      boardWriter_(std::make_unique<QThreadPool>()) {
    boardWriter_->setMaxThreadCount(1);
    rescanWork_ = new QTimer(this);
    rescanWork_->setSingleShot(true);
    rescanWork_->setInterval(2000);
    connect(rescanWork_, &QTimer::timeout, this, [this] { rescan(); });
    usageSaveWork_ = new QTimer(this);
    usageSaveWork_->setSingleShot(true);
    usageSaveWork_->setInterval(5000);
    connect(usageSaveWork_, &QTimer::timeout, this, [this] { saveUsage(); });
    workspaceLibrary_ = std::make_unique<WorkspaceLibrary>(*this);
    navigation_ = std::make_unique<Navigation>(*this);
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
    // The workspaces write the edits they hold back and stop observing
    // launches.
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

void AppModel::setBoard(const Board& board) {
    if (board_ == board)
        return;
    board_ = board;
    visible_.reset();
    searchNames_.reset();
    emit boardChanged();
}

void AppModel::setApps(const QHash<QString, InstalledApp>& apps) {
    if (apps_ == apps)
        return;
    apps_ = apps;
    visible_.reset();
    searchNames_.reset();
    emit appsChanged();
}

void AppModel::setUsage(const UsageStore& usage) {
    if (usage_ == usage)
        return;
    usage_ = usage;
    usageSaved_ = false;
    emit usageChanged();
}

void AppModel::setShowAllApps(bool showAll) {
    if (showAllApps_ == showAll)
        return;
    showAllApps_ = showAll;
    visible_.reset();
    emit showAllAppsChanged();
}

void AppModel::setFocusFilter(const std::optional<GridFilter>& filter) {
    const std::optional<GridFilter> value = filter && filter->isEmpty() ? std::nullopt : filter;
    if (focusFilter_ != value) {
        focusFilter_ = value;
        visible_.reset();
        emit focusFilterChanged();
    }
    if (persist_)
        GridFilter::save(value, userDefaults());
    // A new filter shows its grid from the start, not behind the override.
    setShowAllApps(false);
    Surfaces::installed().showFirstPage();
}

void AppModel::setBadges(const QHash<QString, QString>& badges) {
    if (badges_ == badges)
        return;
    badges_ = badges;
    emit badgesChanged();
}

void AppModel::setRunning(const QSet<QString>& running) {
    if (running_ == running)
        return;
    running_ = running;
    emit runningChanged();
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
    setUsage(UsageStore::load(VelmoraPaths::usage()));
    launchLog_ = LaunchLog::load(VelmoraPaths::launchLog());
    // As read: written again only once they change.
    usageSaved_ = true;
    launchLogSaved_ = true;
    workspaceLibrary_->load();
    // The hot keys answer from the start: a key pressed while the apps are
    // still being scanned shows the launcher with what is known so far.
    registerShortcuts();
    // The stored board is in place while the apps are scanned on a worker,
    // so links and commands that arrive meanwhile act on the user's layout;
    // the rest of start-up follows when the scan arrives.
    flushSaves();
    const auto stored = store_->load();
    storedBoard_ = stored.has_value();
    if (stored)
        setBoard(*stored);
    startPending_ = true;
    scanInBackground();
}

void AppModel::finishStart() {
    if (storedBoard_ || !board_.tiles.empty()) {
        reconcile(std::nullopt);
    } else {
        // First run, or a layout file that does not read: a board of category
        // folders. The store sets an unreadable file aside before writing.
        setBoard(AutoFolders::board(snapshot_.installed(), 2, AppScan::categories(snapshot_)));
        saveBoard(std::nullopt);
    }
    seedLaunchLogIfEmpty();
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

const BoardStore& AppModel::store() const {
    flushSaves();
    return *store_;
}

void AppModel::flushSaves() const {
    boardWriter_->waitForDone();
}

void AppModel::saveBoardInBackground(const std::optional<QString>& reason) {
    if (!persist_)
        return;
    if (reason)
        emit boardSaved(*reason);
    // The model waits for the writer before it ends, so `this` outlives the
    // job; a toast queued to it is dropped with it.
    boardWriter_->start(
        [this, store = *store_, board = board_, reason, at = Clock::current().now()] {
            try {
                store.save(board, reason, at);
                if (reason)
                    QMetaObject::invokeMethod(
                        this, [this] { emit layoutHistoryChanged(); }, Qt::QueuedConnection);
            } catch (const StoreError& error) {
                qCWarning(logGrid, "the layout was not saved: %s", qPrintable(error.message()));
                QMetaObject::invokeMethod(
                    this,
                    [message = error.message()] {
                        Surfaces::installed().showToast(
                            Localized::format(QStringLiteral("Couldn't save the layout: %@"),
                                              {message}),
                            QStringLiteral("exclamationmark.triangle"), 3.0);
                    },
                    Qt::QueuedConnection);
            }
        });
}

void AppModel::saveBoard(const std::optional<QString>& reason) {
    // A failure has been shown in a toast.
    (void)writeBoard(reason);
}

bool AppModel::writeBoard(const std::optional<QString>& reason, QString* error) {
    if (!persist_)
        return true;
    // After the saves still on the writer, so the files end with this board.
    flushSaves();
    if (reason)
        emit boardSaved(*reason);
    try {
        store_->save(board_, reason);
        if (reason)
            emit layoutHistoryChanged();
        return true;
    } catch (const StoreError& failure) {
        if (error)
            *error = failure.message();
        else
            Surfaces::installed().showToast(
                Localized::format(QStringLiteral("Couldn't save the layout: %@"),
                                  {failure.message()}),
                QStringLiteral("exclamationmark.triangle"), 3.0);
        return false;
    }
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
    applyScan(AppScan::run(scanRoots(), Platform::get<BundleReader>(),
                           Platform::find<DesktopApps>().get()));
    if (startPending_) {
        // This scan stands in for the start-up scan it overtook.
        startPending_ = false;
        finishStart();
        emit scanned();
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
    const bool appsChanged = !sameKeys(apps_, result.apps);
    applyScan(std::move(result));
    if (startPending_) {
        startPending_ = false;
        finishStart();
    } else {
        if (appsChanged)
            reconcile(Localized::text(QStringLiteral("Apps changed")), SaveMode::inBackground);
        // Folders may have appeared or gone: watch what was scanned.
        watchAppFolders();
    }
    emit scanned();
}

void AppModel::applyScan(AppScan::Result result) {
    // The records replaced here (a thousand bundles' worth) are freed on a
    // worker: that takes the main thread milliseconds.
    auto replaced = std::make_shared<AppScan::Result>();
    replaced->apps = apps_;
    std::swap(snapshot_, result.snapshot);
    replaced->snapshot = std::move(result.snapshot);
    hasScanned_ = true;
    setApps(result.apps);
    std::swap(keywords_, result.keywords);
    replaced->keywords = std::move(result.keywords);
    settingsDialogs_ = std::move(result.settingsDialogs);
    // Running processes are told apart by the apps installed; the service
    // is told only when they changed.
    if (result.knownApps != knownApps_) {
        std::swap(knownApps_, result.knownApps);
        replaced->knownApps = std::move(result.knownApps);
        Platform::get<RunningApps>().setKnownApps(knownApps_);
    }
    result = {};
    QThreadPool::globalInstance()->start(
        [replaced = std::move(replaced)]() mutable { replaced.reset(); });
    // The icons of the apps found are decoded on workers, ready before a view asks.
    Surfaces::installed().warmIcons();
}

void AppModel::reconcile(const std::optional<QString>& reason) {
    reconcile(reason, SaveMode::now);
}

void AppModel::reconcile(const std::optional<QString>& reason, SaveMode mode) {
    // Before the first scan nothing is known to be installed; reconciling
    // then would empty the board.
    if (!hasScanned_)
        return;
    Board copy = board_;
    const QStringList added = copy.reconcile(snapshot_.bundleIDs());
    if (copy == board_)
        return;
    setBoard(copy);
    // A rescan runs in the background of whatever the user does: its files
    // are written on the writer thread.
    if (mode == SaveMode::inBackground)
        saveBoardInBackground(reason);
    else
        saveBoard(reason);
    if (added.isEmpty() || !prefs().hasSeenWelcome)
        return;
    const QString text =
        added.size() == 1
            ? Localized::format(QStringLiteral("%@ added to velmora"), {name(added.first())})
            : Localized::format(QStringLiteral("%lld new apps added"),
                                {QString::number(added.size())});
    Surfaces::installed().showToast(text, QStringLiteral("plus.app"), 1.8);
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
    for (const QString& folder : snapshot_.folders)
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

void AppModel::useLayout(const std::optional<QString>& forDisplay) {
    const std::optional<QString> key = prefs().perDisplayLayouts ? forDisplay : std::nullopt;
    if (key == layoutDisplay_)
        return;
    saveBoard(std::nullopt);
    auto store = std::make_unique<BoardStore>(
        makeStore(key ? std::optional<QString>(SavedLayouts::displayKey(*key)) : std::nullopt));
    const Board loaded = store->load().value_or(board_);
    store_ = std::move(store);
    layoutDisplay_ = key;
    setBoard(loaded);
    reconcile(std::nullopt);
    saveBoard(std::nullopt);
    emit layoutHistoryChanged();
}

void AppModel::seedLaunchLogIfEmpty() {
    if (!launchLog_.events.isEmpty())
        return;
    std::vector<std::pair<QString, QDateTime>> pairs;
    for (const InstalledApp& app : apps_)
        if (const auto date = LastUsed::date(app.url))
            pairs.emplace_back(app.bundleID, *date);
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    if (pairs.empty())
        return; // nothing to seed: the empty log need not be written
    for (const auto& [bundleID, date] : pairs)
        launchLog_.record(bundleID, date, std::nullopt);
    if (QString error; launchLog_.save(VelmoraPaths::launchLog(), &error))
        launchLogSaved_ = true;
    else
        usageNotSaved(error);
}

// ----- Launching and usage ------------------------------------------------------------

void AppModel::followWorkspaces() {
    // The grid's tiles depend on the workspaces and the active one: they are
    // dropped before anyone hears of the change.
    WorkspaceLibrary* library = workspaceLibrary_.get();
    connect(library, &WorkspaceLibrary::workspacesChanged, this, [this] {
        visible_.reset();
        emit workspacesChanged();
    });
    connect(library, &WorkspaceLibrary::activeWorkspaceChanged, this, [this] {
        visible_.reset();
        emit activeWorkspaceChanged();
    });
    connect(library, &WorkspaceLibrary::sessionChanged, this, &AppModel::sessionChanged);
    connect(library, &WorkspaceLibrary::workspacesReplaced, this, &AppModel::workspacesReplaced);
    connect(library, &WorkspaceLibrary::appLaunchObserved, this, &AppModel::launched);
}

void AppModel::launched(const QString& bundleID) {
    const QDateTime now = Clock::current().now();
    UsageStore usage = usage_;
    usage.record(bundleID, now);
    setUsage(usage);
    launchLog_.record(bundleID, now, activeWorkspace());
    launchLogSaved_ = false;
    emit appLaunched(bundleID, now);
    saveUsageSoon();
}

void AppModel::saveUsageSoon() {
    usageSaveWork_->start();
}

void AppModel::saveUsage() {
    // A file that holds what it would be written with is left alone: a quit
    // without a launch flushes nothing to the disk. A file gone since is
    // written again; what failed stays unsaved for the retry.
    if (!QFileInfo::exists(VelmoraPaths::usage()))
        usageSaved_ = false;
    if (!QFileInfo::exists(VelmoraPaths::launchLog()))
        launchLogSaved_ = false;
    QString error;
    bool saved = true;
    if (!usageSaved_) {
        usageSaved_ = usage_.save(VelmoraPaths::usage(), &error);
        saved = usageSaved_;
    }
    if (!launchLogSaved_) {
        launchLogSaved_ = launchLog_.save(VelmoraPaths::launchLog(), saved ? &error : nullptr);
        saved = launchLogSaved_ && saved;
    }
    if (saved)
        WriteFailures::shared().succeeded(WriteFailures::Kind::usage);
    else
        usageNotSaved(error);
}

void AppModel::usageNotSaved(const QString& error) {
    // Both stay in memory: the retry, or the next launch, writes them.
    WriteFailures::shared().failed(
        WriteFailures::Kind::usage,
        Localized::format(QStringLiteral("Couldn't save your app usage and launch log: %@. velmora "
                                         "keeps them and tries again."),
                          {WriteFailures::clause(error)}),
        [model = QPointer<AppModel>(this)] {
            if (model)
                model->saveUsage();
        });
}

void AppModel::launch(const QString& bundleID) {
    const auto it = apps_.constFind(bundleID);
    if (it == apps_.constEnd())
        return;
    const QString appName = it->name;
    Platform::get<RunningApps>().openApplication(
        it->url, true, [appName](const std::optional<QString>& error) {
            if (!error)
                return;
            Surfaces::installed().showToast(
                Localized::format(QStringLiteral("Couldn't open %@: %@"), {appName, *error}),
                QStringLiteral("exclamationmark.triangle"), 3.0);
        });
}

QString AppModel::name(const QString& bundleID) const {
    if (const auto it = board_.renames.constFind(bundleID); it != board_.renames.constEnd())
        return *it;
    if (const auto it = apps_.constFind(bundleID); it != apps_.constEnd())
        return it->name;
    return bundleID;
}

QString AppModel::displayName(const QString& bundleID) const {
    if (apps_.contains(bundleID))
        return name(bundleID);
    const auto path = Platform::get<ApplicationLookup>().applicationPath(bundleID);
    if (!path)
        return bundleID;
    return Platform::get<BundleReader>().displayName(*path).remove(QStringLiteral(".app"));
}

// ----- What the model applies of the settings ------------------------------------------

void AppModel::followSettings() {
    using Key = Prefs::Key;
    // While a recorder holds the hot keys suspended the table is only
    // remembered; the recorder registers it when it ends.
    settings_->onApply({Key::toggleShortcut, Key::f4Key, Key::workspaceShortcuts, Key::askShortcut,
                        Key::timeMachineShortcut, Key::voice, Key::voiceShortcut},
                       this, &AppModel::registerShortcuts);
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
