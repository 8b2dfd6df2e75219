#include "system/CloudSync.h"

#include "app/Grid.h"
#include "app/InstallPing.h"
#include "app/Settings.h"
#include "app/SetupAdoption.h"
#include "app/Surfaces.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"
#include "core/base/WriteFailures.h"
#include "core/host/UserDefaults.h"
#include "core/host/VelmoraPaths.h"
#include "core/workspaces/Workspace.h"
#include "platform/ComputerName.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>

namespace velmora {

namespace {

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

/// What the user is told of a symbolic link in the synced folder.
QString linkMessage(const QString& link) {
    return Localized::format(QStringLiteral("Couldn't sync: “%@” is a symbolic link, which velmora "
                                            "leaves alone. Sync goes on once the link is gone."),
                             {link});
}

/// What the user is told of a setup file in the synced folder larger than
/// velmora keeps.
QString tooLargeMessage(const QString& path) {
    return Localized::format(QStringLiteral("Couldn't sync: “%@” is larger than %@, more than "
                                            "velmora can keep. It is left as it is."),
                             {path, FileIO::sizeText(Workspace::maxFileBytes())});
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
    /// Why nothing was written, for the user; empty when written or when
    /// there was nothing to write to.
    QString failure;
    /// The failure is worth trying again (a failed write, a link).
    bool retry = false;
};

// ----- The setup file --------------------------------------------------------------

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

std::optional<QString> CloudSync::syncedFolder() {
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
            return candidate;
    return std::nullopt;
}

std::optional<QString> CloudSync::folder() {
    const auto synced = syncedFolder();
    if (!synced)
        return std::nullopt;
    return QDir(*synced).filePath(QStringLiteral("velmora"));
}

bool CloudSync::available() {
    return folder().has_value();
}

QString CloudSync::file(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("setup.velmora"));
}

QString CloudSync::relativeFile() {
    return QStringLiteral("velmora/setup.velmora");
}

CloudSync::Look CloudSync::look(const QString& synced, const Stamp& last) {
    Look look;
    const QString path = QDir(synced).filePath(relativeFile());
    const FileIO::Entry entry = FileIO::entryBelow(synced, relativeFile());
    switch (entry.kind) {
    case FileIO::Entry::Kind::missing:
        look.kind = Look::Kind::missing;
        return look;
    case FileIO::Entry::Kind::link:
        look.kind = Look::Kind::link;
        look.link = entry.link;
        return look;
    case FileIO::Entry::Kind::other:
        look.kind = Look::Kind::unreadable;
        return look;
    case FileIO::Entry::Kind::file:
        break;
    }
    look.stamp = Stamp{path, entry.size, entry.modifiedMs};
    if (look.stamp == last) {
        look.kind = Look::Kind::unchanged;
        return look;
    }
    if (entry.size > Workspace::maxFileBytes()) {
        look.kind = Look::Kind::tooLarge;
        return look;
    }
    look.kind = Look::Kind::unreadable;
    QString link;
    const auto data =
        FileIO::readBelow(synced, relativeFile(), Workspace::maxFileBytes(), nullptr, &link);
    if (!link.isEmpty()) {
        // Swapped for a link since the look above.
        look.kind = Look::Kind::link;
        look.link = link;
        return look;
    }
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

std::optional<qint64> CloudSync::laterVersion(const QByteArray& data) {
    const auto json = Json::parse(data);
    if (!json || !json->isObject())
        return std::nullopt;
    const QJsonValue backup = json->toObject().value(SetupEnvelope::backupKey());
    if (!backup.isObject())
        return std::nullopt;
    const QJsonValue version = backup.toObject().value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() <= double(BoardStore::Backup::kFormatVersion))
        return std::nullopt;
    return qint64(std::min(version.toDouble(), 9e15));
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
    // Turned off, sync also stops pulling and drops a pending push.
    Settings::shared().onApply({Prefs::Key::iCloudSync}, this, [this] {
        if (Settings::shared().prefs().iCloudSync)
            start();
        else
            stop();
    });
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
    if (!Settings::shared().prefs().iCloudSync)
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
    if (!Settings::shared().prefs().iCloudSync || applying_)
        return;
    pushTimer_->start();
}

void CloudSync::pull() {
    runPull(false);
}

void CloudSync::push() {
    if (!Settings::shared().prefs().iCloudSync)
        return;
    if (job_) {
        pushWaiting_ = true;
        return;
    }
    runPush();
}

void CloudSync::runPull(bool pushIfMissing) {
    if (!Settings::shared().prefs().iCloudSync)
        return;
    if (job_) {
        pullWaiting_ = true;
        return;
    }
    job_ = true;
    const QFuture<PullResult> future = QtConcurrent::run(
        [last = lastStamp_, name = computerName_, names = Platform::find<ComputerName>()] {
            PullResult result;
            result.folder = syncedFolder();
            if (result.folder)
                result.look = look(*result.folder, last);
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
    if (Settings::shared().prefs().iCloudSync && result.folder) {
        if (look.kind != Look::Kind::unchanged)
            lastStamp_ = look.stamp;
        switch (look.kind) {
        case Look::Kind::found:
            // Its files are written on the model's writer; the job ends
            // once the model holds it.
            if (apply(*look.envelope))
                return;
            break;
        case Look::Kind::missing:
            if (pushIfMissing)
                pushWaiting_ = true;
            break;
        case Look::Kind::link:
            // The start's push waits for the link to go: the retry tries it.
            failed(linkMessage(look.link), pushIfMissing);
            break;
        case Look::Kind::tooLarge:
            failed(tooLargeMessage(look.stamp.path), false);
            break;
        case Look::Kind::unreadable:
            // Read again only once it changes (or, when it is no file, at
            // every pull: every two minutes).
            qCWarning(logSync, "%s is not a setup file that reads; it is left as it is",
                      qPrintable(QDir(*result.folder).filePath(relativeFile())));
            break;
        case Look::Kind::unchanged:
            break;
        }
    }
    jobDone();
}

bool CloudSync::apply(const Envelope& envelope) {
    const double last = Platform::get<UserDefaults>().value(appliedKey()).toDouble();
    if (Dates::secondsSince1970(envelope.saved) <= last + 1.0)
        return false;
    // The file is this installation's own; a file from a writer that named
    // no installation is told apart by the computer's name alone.
    if (envelope.installID ? *envelope.installID == InstallPing::installID()
                           : envelope.device == computerName_)
        return false;
    applying_ = true;
    const QString reason = Localized::format(QStringLiteral("Synced from %@"), {envelope.device});
    SetupAdoption::shared().adoptSetupLater(
        envelope.backup, reason,
        [sync = QPointer<CloudSync>(this), envelope](const SetupAdoption::Adoption& adoption) {
            if (!sync)
                return;
            sync->adopted(envelope, adoption);
            sync->jobDone();
        });
    return true;
}

void CloudSync::adopted(const Envelope& envelope, const SetupAdoption::Adoption& adoption) {
    using Outcome = SetupAdoption::Adoption::Outcome;
    switch (adoption.outcome) {
    case Outcome::adopted:
        setApplied(envelope.saved);
        WriteFailures::shared().succeeded(WriteFailures::Kind::sync);
        Surfaces::installed().showToast(
            Localized::format(QStringLiteral("Layout synced from %@"), {envelope.device}),
            QStringLiteral("icloud.and.arrow.down"), 1.8);
        break;
    case Outcome::unsaved:
        // The synced workspaces would be gone after a restart: said instead
        // of the success, and the file is applied again by a later pull.
        lastStamp_ = {};
        failed(Localized::format(QStringLiteral("Couldn't save workspaces: %@"), {adoption.why}),
               false);
        break;
    case Outcome::notKept:
        // Nothing was replaced; a later pull reads the file again.
        lastStamp_ = {};
        failed(Localized::format(QStringLiteral("Couldn't sync from %@: %@ velmora tries again "
                                                "later."),
                                 {envelope.device, adoption.why}),
               false);
        break;
    case Outcome::tooLarge:
        // Refused until the file changes.
        failed(Localized::format(QStringLiteral("Couldn't sync from %@: %@"),
                                 {envelope.device, adoption.why}),
               false);
        break;
    }
    applying_ = false;
}

void CloudSync::runPush() {
    job_ = true;
    Envelope envelope;
    envelope.backup =
        BoardStore::Backup(Grid::shared().board(), WorkspaceLibrary::shared().workspaces());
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
            const auto synced = CloudSync::syncedFolder();
            if (!synced)
                return result;
            const auto data = BoardStore::encoder(envelope.toJson());
            if (!data)
                return result;
            const QString path = QDir(*synced).filePath(relativeFile());
            const qint64 cap = Workspace::maxFileBytes();
            if (data->size() > cap) {
                result.failure = Localized::format(
                    QStringLiteral("Couldn't sync: your grid and workspaces take more than %@, "
                                   "more than other computers take in."),
                    {FileIO::sizeText(cap)});
                return result;
            }
            // What is there now: a link stays as it is, and a file of a
            // later version (with fields this one does not know) is not
            // overwritten.
            const FileIO::Entry entry = FileIO::entryBelow(*synced, relativeFile());
            if (entry.kind == FileIO::Entry::Kind::link) {
                result.failure = linkMessage(entry.link);
                result.retry = true;
                return result;
            }
            if (entry.kind == FileIO::Entry::Kind::file) {
                if (entry.size > cap) {
                    result.failure = tooLargeMessage(path);
                    return result;
                }
                if (const auto current = FileIO::readBelow(*synced, relativeFile(), cap))
                    if (const auto version = laterVersion(*current)) {
                        result.failure = Localized::format(
                            QStringLiteral("“%@” comes from a newer velmora (setup version %@). "
                                           "velmora does not overwrite it, so changes made here "
                                           "are not synced until velmora is updated on this "
                                           "computer."),
                            {path, QString::number(*version)});
                        return result;
                    }
            }
            QString error;
            QString link;
            result.written =
                FileIO::writeAtomicallyBelow(*synced, relativeFile(), *data, &error, &link);
            if (!result.written) {
                result.failure = link.isEmpty()
                                     ? Localized::format(QStringLiteral("Couldn't sync: %@. "
                                                                        "velmora tries again."),
                                                         {WriteFailures::clause(error)})
                                     : linkMessage(link);
                result.retry = true;
                return result;
            }
            const FileIO::Entry written = FileIO::entryBelow(*synced, relativeFile());
            result.stamp = Stamp{path, written.size, written.modifiedMs};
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
        WriteFailures::shared().succeeded(WriteFailures::Kind::sync);
    } else if (!result.failure.isEmpty()) {
        failed(result.failure, result.retry);
    }
    jobDone();
}

void CloudSync::failed(const QString& message, bool retry) {
    std::function<void()> again;
    if (retry)
        again = [sync = QPointer<CloudSync>(this)] {
            if (sync)
                sync->push();
        };
    WriteFailures::shared().failed(WriteFailures::Kind::sync, message, std::move(again));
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
