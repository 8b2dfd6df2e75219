/*
 * Asks PackageKit over D-Bus for available updates, or has it install one, without blocking the
 * caller. `check` and `update` each create a job that reports through its callback and deletes
 * itself. A job makes a transaction, subscribes to its signals and then calls a method on it;
 * signals gather the data until `Finished` leads to `transactionEnded`, which starts the next step
 * or reports. Timeouts and refused calls go through `fail`, and `end` lets only the first outcome
 * through.
 */
#include "platform/local/PackageKitUpdates.h"

#include "core/base/Log.h"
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
// Transaction flag bits: (1 << the flag's number); only trusted packages.
constexpr quint64 kFlagOnlyTrusted = quint64(1) << 1;
// The exit value of a transaction that succeeded.
constexpr uint kExitSuccess = 1;

/// A package ID is "name;version;arch;data".
QStringList idParts(const QString& packageID) {
    // "foo;1.2;x86_64;repo" gives "foo", "1.2", "x86_64" and "repo". Fewer parts are possible, so
    // callers check the size or read with `value`.
    return packageID.split(QLatin1Char(';'));
}

} // namespace

PackageKitUpdates::PackageKitUpdates(QString busAddress, int timeoutMs)
    : busAddress_(std::move(busAddress)), timeoutMs_(timeoutMs) {}

// Qt hands back the existing connection when a name is reused, so each job gets a fresh name;
// otherwise the first job destroyed would disconnect the others. On the shared system bus `name`
// stays empty, which tells the job not to disconnect.
QDBusConnection PackageKitUpdates::bus(QString* name) const {
    if (busAddress_.isEmpty())
        return QDBusConnection::systemBus();
    *name =
        QStringLiteral("velmora-packages-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    return QDBusConnection::connectToBus(busAddress_, *name);
}

void PackageKitUpdates::check(Done done) {
    QString name;
    const QDBusConnection connection = bus(&name);
    // The pointer is not kept: the job is a child of the application object and deletes itself
    // after reporting. A QObject child must live in its parent's thread, so this has to run in the
    // application's thread.
    auto* check = new PackageKitCheck(connection, name, std::move(done), timeoutMs_, kMaxPackages);
    check->start();
}

void PackageKitUpdates::update(const QString& updateID, Updated done) {
    QString name;
    const QDBusConnection connection = bus(&name);
    auto* job = new PackageKitUpdate(connection, name, std::move(done), kUpdateTimeoutMs);
    job->start(updateID);
}

// ----- The transactions ---------------------------------------------------------------

PackageKitJob::PackageKitJob(const QDBusConnection& bus, QString connectionName, int timeoutMs)
    : QObject(QCoreApplication::instance()), bus_(bus), connectionName_(std::move(connectionName)),
      timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(timeoutMs);
    connect(timer_, &QTimer::timeout, this, [this] { fail(); });
}

PackageKitJob::~PackageKitJob() {
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
}

bool PackageKitJob::begin() {
    // Deferring the failure keeps the callback from running before `check` or `update` has
    // returned.
    if (!bus_.isConnected()) {
        // No system bus: the service cannot run here.
        QTimer::singleShot(0, this, [this] { fail(); });
        return false;
    }
    // Started once for the job, not for each transaction: with 60 s for a check, two transactions
    // that took 50 s leave 10 s for the third.
    timer_->start();
    return true;
}

// Chains asynchronous calls: CreateTransaction gives the object path, SetHints follows if there
// are hints, then `method` runs. Only one transaction may be open at a time, because `path_`,
// `error_` and `failed_` describe the current one.
void PackageKitJob::transaction(const QString& method, const QList<QVariant>& arguments,
                                const QStringList& hints) {
    failed_ = false;
    error_.clear();
    const QDBusMessage create = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                               QStringLiteral("CreateTransaction"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(create), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method, arguments, hints](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *call;
                if (ended_)
                    return;
                if (reply.isError()) {
                    qCWarning(logUpdates, "PackageKit did not make a transaction: %s",
                              qPrintable(reply.error().message()));
                    fail();
                    return;
                }
                path_ = reply.value().path();
                // Subscribed before the method is called, because D-Bus does not repeat signals
                // for a late listener and a quick transaction could finish unheard.
                listen(true);
                const auto run = [this, method, arguments] {
                    QDBusMessage message =
                        QDBusMessage::createMethodCall(kService, path_, kTransaction, method);
                    message.setArguments(arguments);
                    auto* started = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
                    connect(started, &QDBusPendingCallWatcher::finished, this,
                            [this, method](QDBusPendingCallWatcher* done) {
                                done->deleteLater();
                                const QDBusPendingReply<> reply = *done;
                                // A good reply is not yet a result: the outcome comes with the
                                // `Finished` signal, so only an error is handled here.
                                if (reply.isError()) {
                                    qCWarning(logUpdates, "PackageKit did not run %s: %s",
                                              qPrintable(method),
                                              qPrintable(reply.error().message()));
                                    fail();
                                }
                            });
                };
                if (hints.isEmpty()) {
                    run();
                    return;
                }
                // The hints come first; a service that does not take them
                // runs the method all the same.
                QDBusMessage hint = QDBusMessage::createMethodCall(kService, path_, kTransaction,
                                                                   QStringLiteral("SetHints"));
                hint.setArguments({QVariant::fromValue(hints)});
                auto* hinted = new QDBusPendingCallWatcher(bus_.asyncCall(hint), this);
                connect(hinted, &QDBusPendingCallWatcher::finished, this,
                        [this, run](QDBusPendingCallWatcher* done) {
                            done->deleteLater();
                            if (!ended_)
                                run();
                        });
            });
}

void PackageKitJob::listen(bool on) {
    if (path_.isEmpty())
        return;
    struct Signal {
        const char* name;
        const char* slot;
    };
    // The slots are looked up by these texts at run time, so a changed name or parameter type
    // still compiles but its signal no longer arrives. `package` and `files` reach the subclass
    // because they are virtual.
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

void PackageKitJob::package(uint, const QString&, const QString&) {}

void PackageKitJob::files(const QString&, const QStringList&) {}

void PackageKitJob::errorCode(uint code, const QString& details) {
    Q_UNUSED(code);
    failed_ = true;
    error_ = details;
}

void PackageKitJob::finished(uint exit, uint runtime) {
    Q_UNUSED(runtime);
    // `listen` needs the path, so it comes before the clearing; the subclass comes last, because
    // it may start the next transaction. `error_` is passed by reference and the next
    // `transaction` clears it, so an override that keeps the text must copy it.
    listen(false);
    path_.clear();
    transactionEnded(!failed_ && exit == kExitSuccess, error_);
}

bool PackageKitJob::end() {
    if (ended_)
        return false;
    ended_ = true;
    listen(false);
    timer_->stop();
    // Not a plain `delete`, because this runs inside the job's own slots and handlers, and
    // `report` still uses `done_` afterwards.
    deleteLater();
    return true;
}

// ----- A check --------------------------------------------------------------------------

PackageKitCheck::PackageKitCheck(const QDBusConnection& bus, QString connectionName,
                                 PackageUpdates::Done done, int timeoutMs, int maxPackages)
    : PackageKitJob(bus, std::move(connectionName), timeoutMs), done_(std::move(done)),
      maxPackages_(maxPackages) {}

void PackageKitCheck::start() {
    // The variant's type sets the D-Bus type: quint64 is sent as an unsigned 64-bit number, while
    // a plain int would go out as a signed 32-bit one and not match the method.
    if (begin())
        transaction(QStringLiteral("GetUpdates"), {QVariant::fromValue(kFilterNone)});
}

void PackageKitCheck::package(uint info, const QString& packageID, const QString& summary) {
    Q_UNUSED(info);
    Q_UNUSED(summary);
    const QStringList parts = idParts(packageID);
    if (parts.size() < 2 || parts[0].isEmpty())
        return;
    // Names and installed IDs count towards one bound; passing it fails the whole check instead of
    // reporting a shortened list.
    if (names_.size() + installedIDs_.size() > maxPackages_) {
        fail();
        return;
    }
    if (step_ == Step::updates) {
        // A name can come more than once, say for two architectures: it keeps its first place in
        // `names_`, while the last version and ID replace the earlier ones.
        if (!available_.contains(parts[0]))
            names_.append(parts[0]);
        available_.insert(parts[0], parts[1]);
        updateIDs_.insert(parts[0], packageID);
    } else if (step_ == Step::installed && available_.contains(parts[0])) {
        installedIDs_.insert(parts[0], packageID);
    }
}

void PackageKitCheck::files(const QString& packageID, const QStringList& files) {
    if (step_ != Step::files)
        return;
    const QString name = idParts(packageID).value(0);
    // Takes files only for the exact ID that was asked for; several signals for one package add
    // up.
    if (installedIDs_.value(name) == packageID)
        files_[name].append(files);
}

void PackageKitCheck::transactionEnded(bool ok, const QString& error) {
    Q_UNUSED(error);
    if (!ok) {
        fail();
        return;
    }
    next();
}

// On entry `step_` still names the transaction that just ended. It moves on before the next
// request, since `package` and `files` sort signals by it. An empty list reported here means no
// installed package has an update, unlike the nullopt of a failure.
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
        // Follows the order of `names_`: with updates for a and b but only b installed, GetFiles
        // gets b's ID alone and the report has one entry.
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
                               available_.value(name), files_.value(name), updateIDs_.value(name)});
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
    // `end` comes first, so a second outcome, such as a late error reply after a timeout, cannot
    // call `done_` again.
    if (end() && done_)
        done_(updates);
}

// ----- An update ------------------------------------------------------------------------

PackageKitUpdate::PackageKitUpdate(const QDBusConnection& bus, QString connectionName,
                                   PackageUpdates::Updated done, int timeoutMs)
    : PackageKitJob(bus, std::move(connectionName), timeoutMs), done_(std::move(done)) {}

void PackageKitUpdate::start(const QString& updateID) {
    // Packages from trusted sources only; the interactive hint lets the
    // service ask for the user's authorization.
    if (begin())
        transaction(
            QStringLiteral("UpdatePackages"),
            {QVariant::fromValue(kFlagOnlyTrusted), QVariant::fromValue(QStringList{updateID})},
            {QStringLiteral("interactive=true")});
}

void PackageKitUpdate::transactionEnded(bool ok, const QString& error) {
    // No value means success; a value means failure, even an empty text, which is what `fail`
    // reports for want of details.
    report(ok ? std::nullopt : std::optional<QString>(error));
}

void PackageKitUpdate::fail() {
    report(QString());
}

void PackageKitUpdate::report(const std::optional<QString>& error) {
    if (end() && done_)
        done_(error);
}

} // namespace velmora
