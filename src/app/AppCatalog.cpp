// The installed apps, their names and keywords, the running apps and their
// badges, and usage with the launch log.

#include "app/AppCatalog.h"

#include "app/Grid.h"
#include "app/ModelFace.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Clock.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/base/UnsavedWork.h"
#include "core/base/WriteFailures.h"
#include "core/grid/AppDiscovery.h"
#include "core/grid/LastUsed.h"
#include "core/host/BundleReader.h"
#include "core/host/VelmoraPaths.h"
#include "platform/ApplicationLookup.h"
#include "platform/DockBadges.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>

namespace velmora {

AppCatalog::AppCatalog(AppModel& model, Settings& settings) : model_(model), settings_(settings) {
    // A file gone since it was written is written again at the quit.
    UnsavedWork::look(this, [] {
        return QFileInfo::exists(VelmoraPaths::usage()) &&
               QFileInfo::exists(VelmoraPaths::launchLog());
    });
    usageSaveWork_ = new QTimer(this);
    usageSaveWork_->setSingleShot(true);
    usageSaveWork_->setInterval(5000);
    connect(usageSaveWork_, &QTimer::timeout, this, [this] { saveUsage(); });
}

AppCatalog::~AppCatalog() {
    UnsavedWork::forget(this);
}

void AppCatalog::loadUsage() {
    setUsage(UsageStore::load(VelmoraPaths::usage()));
    launchLog_ = LaunchLog::load(VelmoraPaths::launchLog());
    // As read: written again only once they change.
    usageSaved_ = true;
    launchLogSaved_ = true;
    UnsavedWork::mark(this, !usageSaved_ || !launchLogSaved_);
    // A file missing (the first start) is written now: a quit finds nothing
    // to write until something changes, and may end the process at once
    // when its main thread is held up (QuitOnSignals::watchTakeUp).
    if (ModelFace::persists(model_))
        saveUsage();
}

void AppCatalog::setApps(const QHash<QString, InstalledApp>& apps) {
    if (apps_ == apps)
        return;
    apps_ = apps;
    Grid::of(model_).forgetShown();
    emit appsChanged();
}

void AppCatalog::setUsage(const UsageStore& usage) {
    if (usage_ == usage)
        return;
    usage_ = usage;
    usageSaved_ = false;
    UnsavedWork::mark(this, !usageSaved_ || !launchLogSaved_);
    emit usageChanged();
}

void AppCatalog::setBadges(const QHash<QString, QString>& badges) {
    if (badges_ == badges)
        return;
    badges_ = badges;
    emit badgesChanged();
}

void AppCatalog::setRunning(const QSet<QString>& running) {
    if (running_ == running)
        return;
    running_ = running;
    emit runningChanged();
}

void AppCatalog::takeScan(AppScan::Result result) {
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

void AppCatalog::seedLaunchLogIfEmpty() {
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
    UnsavedWork::mark(this, !usageSaved_ || !launchLogSaved_);
}

void AppCatalog::launched(const QString& bundleID) {
    const QDateTime now = Clock::current().now();
    UsageStore usage = usage_;
    usage.record(bundleID, now);
    setUsage(usage);
    launchLog_.record(bundleID, now, WorkspaceLibrary::of(model_).activeWorkspace());
    launchLogSaved_ = false;
    UnsavedWork::mark(this, !usageSaved_ || !launchLogSaved_);
    emit appLaunched(bundleID, now);
    usageSaveWork_->start();
}

void AppCatalog::saveUsage() {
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
    UnsavedWork::mark(this, !usageSaved_ || !launchLogSaved_);
    if (saved)
        WriteFailures::shared().succeeded(WriteFailures::Kind::usage);
    else
        usageNotSaved(error);
}

void AppCatalog::usageNotSaved(const QString& error) {
    // Both stay in memory: the retry, or the next launch, writes them.
    WriteFailures::shared().failed(
        WriteFailures::Kind::usage,
        Localized::format(QStringLiteral("Couldn't save your app usage and launch log: %@. velmora "
                                         "keeps them and tries again."),
                          {WriteFailures::clause(error)}),
        [catalog = QPointer<AppCatalog>(this)] {
            if (catalog)
                catalog->saveUsage();
        });
}

void AppCatalog::launch(const QString& bundleID) {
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

QString AppCatalog::name(const QString& bundleID) const {
    const Board& board = Grid::of(model_).board();
    if (const auto it = board.renames.constFind(bundleID); it != board.renames.constEnd())
        return *it;
    if (const auto it = apps_.constFind(bundleID); it != apps_.constEnd())
        return it->name;
    return bundleID;
}

QList<AskApp> AppCatalog::askApps() const {
    const QSet<QString>& hidden = Grid::of(model_).board().hidden;
    std::vector<AskApp> apps;
    apps.reserve(size_t(apps_.size()));
    for (auto it = apps_.cbegin(); it != apps_.cend(); ++it) {
        const QString& id = it.key();
        if (hidden.contains(id) || id == Workspace::kOwnBundleID)
            continue;
        apps.push_back(AskApp{id, name(id), keywords_.value(id), int(usage_.count(id)),
                              settingsDialogs_.contains(id)});
    }
    Text::sortLocalizedStandard(apps, [](const AskApp& app) -> const QString& { return app.name; });
    return QList<AskApp>(apps.begin(), apps.end());
}

QString AppCatalog::displayName(const QString& bundleID) const {
    if (apps_.contains(bundleID))
        return name(bundleID);
    const auto path = Platform::get<ApplicationLookup>().applicationPath(bundleID);
    if (!path)
        return bundleID;
    return Platform::get<BundleReader>().displayName(*path).remove(QStringLiteral(".app"));
}

void AppCatalog::refreshBadges() {
    setRunning(runningApps());
    if (!settings_.prefs().showBadges) {
        setBadges({});
        return;
    }
    // The running apps just read serve the badges too: the system is asked
    // once per show.
    const QStringList ids(running_.cbegin(), running_.cend());
    const std::shared_ptr<DockBadges> reader = Platform::find<DockBadges>();
    // The reader may be slow (one system program per app): it runs in the
    // background on its own copy of the list, and the result replaces the
    // badges on the main thread.
    // The catalog is only looked at on the main thread; one gone by then
    // drops the result.
    (void)QtConcurrent::run([ids, reader, catalog = QPointer<AppCatalog>(this)] {
        QHash<QString, QString> found;
        if (reader)
            for (const QString& id : ids)
                if (const auto badge = reader->badge(id); badge && !badge->isEmpty())
                    found.insert(id, *badge);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [catalog, found] {
                if (catalog)
                    catalog->setBadges(found);
            },
            Qt::QueuedConnection);
    });
}

QSet<QString> AppCatalog::runningApps() const {
    QSet<QString> ids;
    for (const RunningApps::App& app : Platform::get<RunningApps>().running())
        if (app.regular && !app.bundleID.isEmpty())
            ids.insert(app.bundleID);
    return ids;
}

void AppCatalog::buildKeywords() {
    // The apps of the last scan carry what their bundles declare; apps put
    // in from elsewhere (the screenshot mode's demo apps) are read from
    // their bundles now.
    AppDiscovery::Snapshot source = snapshot_;
    QSet<QString> known;
    for (const AppDiscovery::ScannedApp& scanned : source.apps)
        known.insert(scanned.app.bundleID);
    for (const InstalledApp& app : std::as_const(apps_))
        if (!known.contains(app.bundleID))
            if (auto scanned = AppDiscovery::scannedApp(app.url);
                scanned && scanned->app.bundleID == app.bundleID)
                source.apps.push_back(std::move(*scanned));
    keywords_ = AppScan::keywords(source);
    settingsDialogs_ = AppScan::settingsDialogs(source);
}

} // namespace velmora
