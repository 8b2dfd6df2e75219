/*
 * Joins URL paths, and gives transports without streaming a stream that only reports failure, from
 * the event loop.
 */
#include "platform/Http.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace velmora {

namespace {

/// A stream that never started; destroying it drops the pending report.
class RefusedStream : public Http::Stream {
public:
    // Shared with the queued call, which can outlive the stream and so must not read the stream
    // itself.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ~RefusedStream() override { *alive = false; }
};

} // namespace

QUrl Http::appending(const QUrl& base, const QString& component) {
    QUrl url = base;
    QString path = url.path();
    // An empty path gets its slash here too, while "/v1/" gains no second one.
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    url.setPath(path + component);
    return url;
}

std::unique_ptr<Http::Stream> Http::stream(const Request&, StreamHandlers handlers) {
    auto stream = std::make_unique<RefusedStream>();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = stream->alive, ended = std::move(handlers.ended)] {
            if (*alive && ended)
                ended(true);
        },
        Qt::QueuedConnection);
    return stream;
}

} // namespace velmora
