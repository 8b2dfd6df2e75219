#include "system/CloudSync.h"

#include "app/AppModel.h"
#include "app/InstallPing.h"
#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "core/grid/VelmoraPaths.h"
#include "core/workspaces/Workspace.h"
#include "platform/ComputerName.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "ui/Toast.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace velmora {

namespace {

const QString kBackup = QStringLiteral("backup");
const QString kDevice = QStringLiteral("device");
const QString kSaved = QStringLiteral("saved");
const QString kInstallID = QStringLiteral("installID");

/// The Nextcloud client's configuration is a few KiB; anything much larger
/// is not one.
constexpr qint64 kMaxNextcloudConfigBytes = 1024 * 1024;

/// The numbered child groups of the current group, in number order.
QStringList numberedGroups(const QSettings& settings) {
    QStringList groups = settings.childGroups();
    groups.removeIf([](const QString& g) {
        bool ok = false;
        g.toInt(&ok);
        return !ok;
    });
    std::sort(groups.begin(), groups.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return groups;
}

/// Runs `done` with the result on the main thread, unless `owner` is gone by
/// then.
template <typename Result, typename Done>
void whenDone(QObject* owner, const QFuture<Result>& future, Done done) {
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         done(watcher->result());
                     });
    watcher->setFuture(future);
}

} // namespace

struct CloudSync::PullResult {
    std::optional<QString> folder;
    Look look;
    QString computerName;
};

struct CloudSync::PushResult {
    bool written = false;
    QDateTime saved;
    Stamp stamp;
    QString computerName;
};

// ----- The setup file --------------------------------------------------------------

QJsonValue CloudSync::Envelope::toJson() const {
    QJsonObject o{
        {kBackup, backup.toJson()}, {kDevice, device}, {kSaved, Dates::secondsSince2001(saved)}};
    if (installID)
        o.insert(kInstallID, *installID);
    return o;
}

std::optional<CloudSync::Envelope> CloudSync::Envelope::fromJson(const QJsonValue& json,
                                                                 QString* error) {
    if (!json.isObject()) {
        setError(error, QStringLiteral("Expected an object for a setup file."));
        return std::nullopt;
    }
    const QJsonObject o = json.toObject();
    const auto backupObject = Json::requireObject(o, kBackup, error);
    if (!backupObject)
        return std::nullopt;
    auto backup = BoardStore::Backup::fromJson(*backupObject, error);
    if (!backup)
        return std::nullopt;
    const auto device = Json::requireString(o, kDevice, error);
    if (!device)
        return std::nullopt;
    const auto saved = Json::requireNumber(o, kSaved, error);
    if (!saved)
        return std::nullopt;
    Envelope envelope;
    envelope.backup = std::move(*backup);
    envelope.device = *device;
    envelope.saved = Dates::fromSecondsSince2001(*saved);
    if (const QJsonValue id = o.value(kInstallID); id.isString())
        envelope.installID = id.toString();
    return envelope;
}

QString CloudSync::appliedKey() {
    return QStringLiteral("velmora.cloud.applied");
}

std::optional<QString> CloudSync::nextcloudFolder(const QString& configFile) {
    const QFileInfo info(configFile);
    if (!info.isFile() || info.size() > kMaxNextcloudConfigBytes)
        return std::nullopt;
    QSettings settings(configFile, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    settings.beginGroup(QStringLiteral("Accounts"));
    for (const QString& account : numberedGroups(settings)) {
        settings.beginGroup(account + QStringLiteral("/Folders"));
        for (const QString& folder : numberedGroups(settings)) {
            const QString path =
                settings.value(folder + QStringLiteral("/localPath")).toString().trimmed();
            if (!path.isEmpty() && QDir::isAbsolutePath(path))
                return QDir::cleanPath(path);
        }
        settings.endGroup();
    }
    return std::nullopt;
}

std::optional<QString> CloudSync::folder() {
    const QDir home(QDir::homePath());
    const QString cloudDrive =
        home.filePath(QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs"));
    QStringList candidates{cloudDrive};
    const QString nextcloudConfig =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("Nextcloud/nextcloud.cfg"));
    if (const auto nextcloud = nextcloudFolder(nextcloudConfig))
        candidates.append(*nextcloud);
    candidates.append(home.filePath(QStringLiteral("Sync")));
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).filePath(QStringLiteral("velmora"));
    return std::nullopt;
}

bool CloudSync::available() {
    return folder().has_value();
}

QString CloudSync::file(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("setup.velmora"));
}

CloudSync::Look CloudSync::look(const QString& file, const Stamp& last) {
    Look look;
    const QFileInfo info(file);
    if (!info.exists()) {
        look.kind = Look::Kind::missing;
        return look;
    }
    look.stamp = Stamp{file, info.size(), info.lastModified().toMSecsSinceEpoch()};
    if (look.stamp == last) {
        look.kind = Look::Kind::unchanged;
        return look;
    }
    look.kind = Look::Kind::unreadable;
    const auto data = FileIO::read(file, kMaxFileBytes);
    if (!data)
        return look;
    const auto json = Json::parse(*data);
    if (!json)
        return look;
    look.envelope = Envelope::fromJson(*json);
    if (look.envelope)
        look.kind = Look::Kind::found;
    return look;
}

// ----- The service -------------------------------------------------------------------

CloudSync& CloudSync::shared() {
    return Shared<CloudSync>::getOrMake();
}

CloudSync::CloudSync()
    : pullTimer_(std::make_unique<QTimer>()), pushTimer_(std::make_unique<QTimer>()) {
    pullTimer_->setInterval(kPullIntervalMs);
    connect(pullTimer_.get(), &QTimer::timeout, this, [this] { pull(); });
    pushTimer_->setSingleShot(true);
    pushTimer_->setInterval(kPushDelayMs);
    connect(pushTimer_.get(), &QTimer::timeout, this, [this] { push(); });
}

CloudSync::~CloudSync() = default;

std::optional<QDateTime> CloudSync::lastSync() const {
    const double seconds = Platform::get<UserDefaults>().value(appliedKey()).toDouble();
    if (seconds <= 0)
        return std::nullopt;
    return Dates::fromSecondsSince1970(seconds);
}

void CloudSync::setApplied(const QDateTime& saved) {
    Platform::get<UserDefaults>().setValue(appliedKey(), Dates::secondsSince1970(saved));
    emit lastSyncChanged();
}

void CloudSync::start() {
    if (!AppModel::shared().prefs().iCloudSync)
        return;
    // The folder is looked for on the worker; without one the pull finds
    // nothing and stops the timer again.
    runPull(true);
    pullTimer_->start();
}

void CloudSync::stop() {
    pullTimer_->stop();
    pushTimer_->stop();
}

void CloudSync::boardChanged() {
    if (!AppModel::shared().prefs().iCloudSync || applying_)
        return;
    pushTimer_->start();
}

void CloudSync::pull() {
    runPull(false);
}

void CloudSync::push() {
    if (!AppModel::shared().prefs().iCloudSync)
        return;
    if (job_) {
        pushWaiting_ = true;
        return;
    }
    runPush();
}

void CloudSync::runPull(bool pushIfMissing) {
    if (!AppModel::shared().prefs().iCloudSync)
        return;
    if (job_) {
        pullWaiting_ = true;
        return;
    }
    job_ = true;
    const QFuture<PullResult> future = QtConcurrent::run(
        [last = lastStamp_, name = computerName_, names = Platform::find<ComputerName>()] {
            PullResult result;
            result.folder = folder();
            if (result.folder)
                result.look = look(file(*result.folder), last);
            result.computerName = !name.isEmpty() ? name
                                  : names         ? names->name()
                                                  : QStringLiteral("Computer");
            return result;
        });
    whenDone(this, future,
             [this, pushIfMissing](const PullResult& result) { pulled(result, pushIfMissing); });
}

void CloudSync::pulled(const PullResult& result, bool pushIfMissing) {
    computerName_ = result.computerName;
    // Without a sync folder there is nothing to pull until sync is started
    // again (turned on, or at the next start of the app).
    if (!result.folder)
        pullTimer_->stop();
    const Look& look = result.look;
    // Sync may have been turned off while the file was read: then nothing
    // is applied, and the next start reads the file again.
    if (AppModel::shared().prefs().iCloudSync && result.folder) {
        if (look.kind != Look::Kind::unchanged)
            lastStamp_ = look.stamp;
        if (look.kind == Look::Kind::found)
            apply(*look.envelope);
        else if (look.kind == Look::Kind::missing && pushIfMissing)
            pushWaiting_ = true;
    }
    jobDone();
}

void CloudSync::apply(const Envelope& envelope) {
    const double last = Platform::get<UserDefaults>().value(appliedKey()).toDouble();
    if (Dates::secondsSince1970(envelope.saved) <= last + 1.0)
        return;
    // The file is this installation's own; a file from a writer that named
    // no installation is told apart by the computer's name alone.
    if (envelope.installID ? *envelope.installID == InstallPing::installID()
                           : envelope.device == computerName_)
        return;
    applying_ = true;
    AppModel& model = AppModel::shared();
    const QString reason = Localized::format(QStringLiteral("Synced from %@"), {envelope.device});
    if (model.persist())
        model.backUpWorkspaces(reason);
    QString error;
    if (model.adoptSetup(envelope.backup, reason, &error)) {
        setApplied(envelope.saved);
        Toast::show(Localized::format(QStringLiteral("Layout synced from %@"), {envelope.device}),
                    QStringLiteral("icloud.and.arrow.down"), 1.8);
    } else {
        // The synced workspaces would be gone after a restart: said instead
        // of the success, and the file is applied again by a later pull.
        lastStamp_ = {};
        Toast::show(Localized::format(QStringLiteral("Couldn't save workspaces: %@"), {error}),
                    QStringLiteral("exclamationmark.triangle"), 3.0);
    }
    applying_ = false;
}

void CloudSync::runPush() {
    job_ = true;
    const AppModel& model = AppModel::shared();
    Envelope envelope;
    envelope.backup = BoardStore::Backup(model.board(), model.workspaces());
    envelope.device = computerName_;
    envelope.saved = Clock::current().now();
    envelope.installID = InstallPing::installID();
    const QFuture<PushResult> future =
        QtConcurrent::run([envelope, names = Platform::find<ComputerName>()]() mutable {
            PushResult result;
            result.saved = envelope.saved;
            if (envelope.device.isEmpty())
                envelope.device = names ? names->name() : QStringLiteral("Computer");
            result.computerName = envelope.device;
            const auto folder = CloudSync::folder();
            if (!folder)
                return result;
            const auto data = BoardStore::encoder(envelope.toJson());
            if (!data)
                return result;
            const QString path = file(*folder);
            // FileIO creates the folder; the write replaces the file at once.
            result.written = FileIO::writeAtomically(path, *data);
            if (result.written) {
                const QFileInfo info(path);
                result.stamp = Stamp{path, info.size(), info.lastModified().toMSecsSinceEpoch()};
            }
            return result;
        });
    whenDone(this, future, [this](const PushResult& result) { pushed(result); });
}

void CloudSync::pushed(const PushResult& result) {
    computerName_ = result.computerName;
    // Only a file that was written counts as this computer's last word: a
    // failed write must not make newer files from elsewhere look old.
    if (result.written) {
        lastStamp_ = result.stamp;
        setApplied(result.saved);
    }
    jobDone();
}

void CloudSync::jobDone() {
    job_ = false;
    if (std::exchange(pushWaiting_, false)) {
        push();
        if (job_)
            return;
    }
    if (std::exchange(pullWaiting_, false)) {
        runPull(false);
        if (job_)
            return;
    }
    emit idle();
}

} // namespace velmora
