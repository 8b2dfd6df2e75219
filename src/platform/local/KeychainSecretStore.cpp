/*
 * Keeps one secret per service name through QtKeychain jobs, whose answers come later by callback.
 * Each operation prepares a job, connects its finished signal and only then starts it. When the
 * job ends, resultOf() maps its error to a Result, and explainFailure() asks the session bus
 * whether a store exists at all before a plain failure is passed on. A failed operation may thus
 * answer later than its job ends.
 */
#include "platform/local/KeychainSecretStore.h"

#include "core/base/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <qt6keychain/keychain.h>

#include <memory>

namespace velmora {

namespace {

// Errors without a case of their own, such as access denied by the user, are logged and become
// `failed`, the one result that explainFailure() looks into further.
SecretStore::Result resultOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Result::ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Result::missing;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return SecretStore::Result::noStore;
    default:
        qCWarning(logBus, "the secret store failed: %s", qPrintable(job.errorString()));
        return SecretStore::Result::failed;
    }
}

/// The services that can keep secrets on this desktop: the Secret Service
/// (GNOME Keyring, KeePassXC, ...) and KWallet.
bool isStoreName(const QString& name) {
    return name == QLatin1String("org.freedesktop.secrets") ||
           name.startsWith(QLatin1String("org.kde.kwalletd"));
}

/// A failure stays a failure while a store runs or can be started on the
/// session bus; without one (or without a session bus) it becomes `noStore`.
/// libsecret reports a missing Secret Service only as a D-Bus error. Both
/// questions go out without waiting.
void explainFailure(SecretStore::Result result, std::function<void(SecretStore::Result)> report) {
    // Other results are passed on at once, within this call.
    if (result != SecretStore::Result::failed) {
        report(result);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        report(SecretStore::Result::noStore);
        return;
    }
    // Shared by the two reply handlers and freed with the last of them. `pending` must equal the
    // number of methods asked in the loop below, or the report would come early or not at all.
    struct Asking {
        int pending = 2;
        bool found = false;
        std::function<void(SecretStore::Result)> report;
    };
    auto asking = std::make_shared<Asking>();
    asking->report = std::move(report);
    for (const char* method : {"ListNames", "ListActivatableNames"}) {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
        // The watcher has no parent; its handler deletes it once the reply is in.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [asking](QDBusPendingCallWatcher* w) {
                             const QDBusPendingReply<QStringList> names = *w;
                             w->deleteLater();
                             // An error reply adds no names but still counts as an answer, so the
                             // report is made even if both questions fail.
                             if (names.isValid())
                                 for (const QString& name : names.value())
                                     asking->found = asking->found || isStoreName(name);
                             // Reports once, after both replies: a store that is not running may
                             // still appear among the names that can be started.
                             if (--asking->pending == 0)
                                 asking->report(asking->found ? SecretStore::Result::failed
                                                              : SecretStore::Result::noStore);
                         });
    }
}

/// Prepares a job: one secret per service, kept under the service's own
/// name as its key; never stored in plain text.
template <typename Job> Job* job(const QString& service) {
    auto* job = new Job(service);
    job->setKey(service);
    job->setInsecureFallback(false);
    // The job deletes itself after it has finished, so callers hold a plain pointer and must not
    // delete it.
    job->setAutoDelete(true);
    return job;
}

} // namespace

void KeychainSecretStore::read(const QString& service, ReadDone done) {
    // An empty callback is replaced so that the handlers can call it without a check.
    if (!done)
        done = [](Result, const QByteArray&) {};
    auto* reader = job<QKeychain::ReadPasswordJob>(service);
    QObject::connect(reader, &QKeychain::Job::finished, reader, [reader, done = std::move(done)] {
        const Result result = resultOf(*reader);
        if (result == Result::ok) {
            // The bytes are taken while the finished signal is being handled, because the job goes
            // away afterwards.
            done(result, reader->binaryData());
            return;
        }
        // The callback gets an empty secret with any result but `ok`.
        explainFailure(result, [done](Result explained) { done(explained, {}); });
    });
    reader->start();
}

void KeychainSecretStore::write(const QString& service, const QByteArray& secret, Done done) {
    if (!done)
        done = [](Result) {};
    auto* writer = job<QKeychain::WritePasswordJob>(service);
    // The secret has to be in the job before start().
    writer->setBinaryData(secret);
    QObject::connect(writer, &QKeychain::Job::finished, writer,
                     [writer, done = std::move(done)] { explainFailure(resultOf(*writer), done); });
    writer->start();
}

void KeychainSecretStore::remove(const QString& service, Done done) {
    if (!done)
        done = [](Result) {};
    auto* remover = job<QKeychain::DeletePasswordJob>(service);
    QObject::connect(remover, &QKeychain::Job::finished, remover,
                     [remover, done = std::move(done)] {
                         const Result result = resultOf(*remover);
                         // Removing an entry that does not exist counts as success, since the
                         // wanted state is already reached. A second remove() of the same service
                         // therefore answers `ok`.
                         explainFailure(result == Result::missing ? Result::ok : result, done);
                     });
    remover->start();
}

} // namespace velmora
