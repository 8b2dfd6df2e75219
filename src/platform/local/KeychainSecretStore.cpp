#include "platform/local/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

namespace velmora {

namespace {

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
        return SecretStore::Result::failed;
    }
}

/// Prepares a job: one secret per service, kept under the service's own
/// name as its key; never stored in plain text.
template <typename Job> Job* job(const QString& service) {
    auto* job = new Job(service);
    job->setKey(service);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    return job;
}

} // namespace

void KeychainSecretStore::read(const QString& service, ReadDone done) {
    auto* reader = job<QKeychain::ReadPasswordJob>(service);
    QObject::connect(reader, &QKeychain::Job::finished, reader, [reader, done = std::move(done)] {
        const Result result = resultOf(*reader);
        if (done)
            done(result, result == Result::ok ? reader->binaryData() : QByteArray());
    });
    reader->start();
}

void KeychainSecretStore::write(const QString& service, const QByteArray& secret, Done done) {
    auto* writer = job<QKeychain::WritePasswordJob>(service);
    writer->setBinaryData(secret);
    QObject::connect(writer, &QKeychain::Job::finished, writer, [writer, done = std::move(done)] {
        if (done)
            done(resultOf(*writer));
    });
    writer->start();
}

void KeychainSecretStore::remove(const QString& service, Done done) {
    auto* remover = job<QKeychain::DeletePasswordJob>(service);
    QObject::connect(remover, &QKeychain::Job::finished, remover,
                     [remover, done = std::move(done)] {
                         const Result result = resultOf(*remover);
                         if (done)
                             done(result == Result::missing ? Result::ok : result);
                     });
    remover->start();
}

} // namespace velmora
