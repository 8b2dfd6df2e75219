#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace velmora {

/// The desktop's store of secrets (passwords, tokens), which keeps them
/// encrypted for the user. One secret per service name. Every call is
/// asynchronous: the store may have to be unlocked or reached over the
/// session bus, and nothing waits for it on the main thread.
class SecretStore {
public:
    enum class Result {
        /// Done; for a read, the secret is there.
        ok,
        /// A read found no secret for the service.
        missing,
        /// This desktop has no secret store to keep anything in.
        noStore,
        /// The store refused or failed (locked and not unlocked, denied).
        failed,
    };
    using ReadDone = std::function<void(Result result, const QByteArray& secret)>;
    using Done = std::function<void(Result result)>;

    virtual ~SecretStore() = default;
    /// Reads the secret kept for `service`; `done` runs later on the main
    /// thread.
    virtual void read(const QString& service, ReadDone done) = 0;
    /// Keeps `secret` for `service`, replacing what was kept; `done` runs
    /// later on the main thread.
    virtual void write(const QString& service, const QByteArray& secret, Done done) = 0;
    /// Forgets the secret kept for `service`; a secret that is not there
    /// counts as done.
    virtual void remove(const QString& service, Done done) = 0;
};

} // namespace velmora
