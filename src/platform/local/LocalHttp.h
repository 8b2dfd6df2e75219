#pragma once

#include "platform/Http.h"

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmora {

/// Requests through QNetworkAccessManager on the main thread: one manager
/// that follows the desktop's proxy settings, and one that never uses a
/// proxy for the requests marked `direct`, each made at its first request.
class LocalHttp : public Http {
public:
    LocalHttp();
    ~LocalHttp() override;
    void send(const Request& request, Completion done) override;
    std::unique_ptr<Stream> stream(const Request& request, StreamHandlers handlers) override;

private:
    QNetworkReply* start(const Request& request);
    QNetworkAccessManager& manager(bool direct);

    std::unique_ptr<QNetworkAccessManager> manager_;
    std::unique_ptr<QNetworkAccessManager> direct_;
};

} // namespace velmora
