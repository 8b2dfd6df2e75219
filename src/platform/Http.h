#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>

namespace velmora {

/// Outgoing HTTP requests.
class Http {
public:
    struct Request {
        QUrl url;
        QByteArray method = "GET";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int timeoutMs = 15000;
    };
    /// The HTTP status of the answer, or -1 when there was no HTTP answer
    /// (no connection, time-out, another protocol).
    using Completion = std::function<void(int status, const QByteArray& body)>;

    virtual ~Http() = default;
    /// Sends `request` and returns at once; `done` runs later on the main thread.
    virtual void send(const Request& request, Completion done) = 0;
};

} // namespace velmora
