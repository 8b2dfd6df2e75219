#pragma once

#include "platform/SecretStore.h"

namespace velmora {

/// Secrets through QtKeychain: the Secret Service (libsecret) on this
/// desktop, KWallet where that is what runs. Never the plain-text fallback:
/// without a store every call answers `noStore`.
class KeychainSecretStore : public SecretStore {
public:
    void read(const QString& service, ReadDone done) override;
    void write(const QString& service, const QByteArray& secret, Done done) override;
    void remove(const QString& service, Done done) override;
};

} // namespace velmora
