#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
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
        /// False: a redirect is not followed but answered as it stands, so
        /// the request never goes to another address than the one given.
        bool followRedirects = true;
        /// When given, the request is aborted once this object is destroyed,
        /// and its completion is not called.
        QPointer<QObject> owner;
    };
    /// The HTTP status of the answer, or -1 when there was no HTTP answer
    /// (no connection, time-out, another protocol).
    using Completion = std::function<void(int status, const QByteArray& body)>;

    virtual ~Http() = default;
    /// Sends `request` and returns at once; `done` runs later on the main thread.
    virtual void send(const Request& request, Completion done) = 0;
};

} // namespace velmora
