#pragma once

#include "platform/Http.h"

class QNetworkAccessManager;

namespace velmora {

/// Requests through one QNetworkAccessManager on the main thread.
class LocalHttp : public Http {
public:
    LocalHttp();
    ~LocalHttp() override;
    void send(const Request& request, Completion done) override;

private:
    QNetworkAccessManager* manager_;
};

} // namespace velmora
