#include "platform/local/PackageKitUpdates.h"

#include "platform/local/PackageKitCheck.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QUuid>

namespace velmora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.PackageKit");
const QString kPath = QStringLiteral("/org/freedesktop/PackageKit");
const QString kTransaction = QStringLiteral("org.freedesktop.PackageKit.Transaction");
// Filter bits: (1 << the filter's number).
constexpr quint64 kFilterNone = quint64(1) << 1;
constexpr quint64 kFilterInstalled = quint64(1) << 2;
// The exit value of a transaction that succeeded.
constexpr uint kExitSuccess = 1;

/// A package ID is "name;version;arch;data".
QStringList idParts(const QString& packageID) {
    return packageID.split(QLatin1Char(';'));
}

} // namespace

PackageKitUpdates::PackageKitUpdates(QString busAddress, int timeoutMs)
    : busAddress_(std::move(busAddress)), timeoutMs_(timeoutMs) {}

void PackageKitUpdates::check(Done done) {
    QString name;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!busAddress_.isEmpty()) {
        name = QStringLiteral("velmora-packages-") +
               QUuid::createUuid().toString(QUuid::WithoutBraces);
        bus = QDBusConnection::connectToBus(busAddress_, name);
    }
    auto* check = new PackageKitCheck(bus, name, std::move(done), timeoutMs_, kMaxPackages);
    check->start();
}

PackageKitCheck::PackageKitCheck(const QDBusConnection& bus, QString connectionName,
                                 PackageUpdates::Done done, int timeoutMs, int maxPackages)
    : QObject(QCoreApplication::instance()), bus_(bus), connectionName_(std::move(connectionName)),
      done_(std::move(done)), maxPackages_(maxPackages), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(timeoutMs);
    connect(timer_, &QTimer::timeout, this, &PackageKitCheck::fail);
}

PackageKitCheck::~PackageKitCheck() {
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
}

void PackageKitCheck::start() {
    if (!bus_.isConnected()) {
        // No system bus: the service cannot run here.
        QTimer::singleShot(0, this, &PackageKitCheck::fail);
        return;
    }
    timer_->start();
    transaction(QStringLiteral("GetUpdates"), {QVariant::fromValue(kFilterNone)});
}

void PackageKitCheck::transaction(const QString& method, const QList<QVariant>& arguments) {
    const QDBusMessage create = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                               QStringLiteral("CreateTransaction"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(create), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method, arguments](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *call;
                if (reported_)
                    return;
                if (reply.isError()) {
                    fail();
                    return;
                }
                path_ = reply.value().path();
                listen(true);
                QDBusMessage message =
                    QDBusMessage::createMethodCall(kService, path_, kTransaction, method);
                message.setArguments(arguments);
                auto* started = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
                connect(started, &QDBusPendingCallWatcher::finished, this,
                        [this](QDBusPendingCallWatcher* done) {
                            done->deleteLater();
                            if (QDBusPendingReply<>(*done).isError())
                                fail();
                        });
            });
}

void PackageKitCheck::listen(bool on) {
    if (path_.isEmpty())
        return;
    struct Signal {
        const char* name;
        const char* slot;
    };
    const Signal wanted[] = {
        {"Package", SLOT(package(uint, QString, QString))},
        {"Files", SLOT(files(QString, QStringList))},
        {"ErrorCode", SLOT(errorCode(uint, QString))},
        {"Finished", SLOT(finished(uint, uint))},
    };
    for (const Signal& s : wanted) {
        if (on)
            bus_.connect(kService, path_, kTransaction, QString::fromLatin1(s.name), this, s.slot);
        else
            bus_.disconnect(kService, path_, kTransaction, QString::fromLatin1(s.name), this,
                            s.slot);
    }
}

void PackageKitCheck::package(uint info, const QString& packageID, const QString& summary) {
    Q_UNUSED(info);
    Q_UNUSED(summary);
    const QStringList parts = idParts(packageID);
    if (parts.size() < 2 || parts[0].isEmpty())
        return;
    if (names_.size() + installedIDs_.size() > maxPackages_) {
        fail();
        return;
    }
    if (step_ == Step::updates) {
        if (!available_.contains(parts[0]))
            names_.append(parts[0]);
        available_.insert(parts[0], parts[1]);
    } else if (step_ == Step::installed && available_.contains(parts[0])) {
        installedIDs_.insert(parts[0], packageID);
    }
}

void PackageKitCheck::files(const QString& packageID, const QStringList& files) {
    if (step_ != Step::files)
        return;
    const QString name = idParts(packageID).value(0);
    if (installedIDs_.value(name) == packageID)
        files_[name].append(files);
}

void PackageKitCheck::errorCode(uint code, const QString& details) {
    Q_UNUSED(code);
    Q_UNUSED(details);
    failed_ = true;
}

void PackageKitCheck::finished(uint exit, uint runtime) {
    Q_UNUSED(runtime);
    listen(false);
    path_.clear();
    if (failed_ || exit != kExitSuccess) {
        fail();
        return;
    }
    next();
}

void PackageKitCheck::next() {
    switch (step_) {
    case Step::updates:
        if (names_.isEmpty()) {
            report(std::vector<PackageUpdates::Update>{});
            return;
        }
        step_ = Step::installed;
        transaction(QStringLiteral("Resolve"),
                    {QVariant::fromValue(kFilterInstalled), QVariant::fromValue(names_)});
        return;
    case Step::installed: {
        QStringList ids;
        for (const QString& name : std::as_const(names_))
            if (installedIDs_.contains(name))
                ids.append(installedIDs_.value(name));
        if (ids.isEmpty()) {
            report(std::vector<PackageUpdates::Update>{});
            return;
        }
        step_ = Step::files;
        transaction(QStringLiteral("GetFiles"), {QVariant::fromValue(ids)});
        return;
    }
    case Step::files: {
        std::vector<PackageUpdates::Update> updates;
        for (const QString& name : std::as_const(names_)) {
            if (!installedIDs_.contains(name))
                continue;
            updates.push_back({name, idParts(installedIDs_.value(name)).value(1),
                               available_.value(name), files_.value(name)});
        }
        report(updates);
        return;
    }
    }
}

void PackageKitCheck::fail() {
    report(std::nullopt);
}

void PackageKitCheck::report(const std::optional<std::vector<PackageUpdates::Update>>& updates) {
    if (reported_)
        return;
    reported_ = true;
    listen(false);
    timer_->stop();
    if (done_)
        done_(updates);
    deleteLater();
}

} // namespace velmora
