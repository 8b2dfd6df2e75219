#pragma once

#include "support/Wait.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

namespace velmora::test {

/// An HTTP/1.1 server on 127.0.0.1 with a port of its own, for tests of code
/// that talks HTTP. Each request that arrives is recorded and handed to the
/// handler of its path (or the default handler), which answers it at once,
/// later, or as a stream of lines written while the test goes on. An
/// unanswered request stays open.
class ScriptedServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        /// The path with its query, as sent ("/v1/status").
        QByteArray path;
        /// Header names in lower case.
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
        /// The connection to answer on; null once it closed.
        QPointer<QTcpSocket> socket;
    };
    using Handler = std::function<void(Request& request)>;

    /// Listens on 127.0.0.1, on the port given or a free one (0).
    explicit ScriptedServer(quint16 port = 0);
    ~ScriptedServer() override;

    /// "http://127.0.0.1:<port>".
    QUrl base() const;
    quint16 port() const { return server_.serverPort(); }
    bool listening() const { return server_.isListening(); }

    /// Handles requests for `path` (without query); replaces an earlier one.
    void on(const QByteArray& path, Handler handler);
    /// Handles requests of paths without a handler of their own (by default
    /// they stay unanswered).
    void otherwise(Handler handler) { fallback_ = std::move(handler); }

    /// Every request so far, in order of arrival.
    const QList<Request>& requests() const { return requests_; }
    /// How many requests for `path` (without query) arrived.
    int count(const QByteArray& path) const;
    /// Waits until `n` requests for `path` have arrived, at most `ms`.
    bool waitFor(const QByteArray& path, int n = 1, int ms = kWaitMs) const;

    /// A whole answer: `status`, the body, and the connection kept for more.
    static void answer(const Request& request, int status, const QByteArray& body = {},
                       const QByteArray& contentType = "application/json");
    /// The head of an answer whose body is written later, in chunks, and
    /// ends with `close`.
    static void openStream(const Request& request, int status,
                           const QByteArray& contentType = "text/event-stream");
    /// Writes body bytes of an open stream.
    static void write(const Request& request, const QByteArray& bytes);
    /// Ends a stream's body and closes the connection.
    static void close(const Request& request);
    /// Drops the connection at once: no answer, or a stream cut short.
    static void drop(const Request& request);

    /// Each HTTP status's reason phrase, or "Status".
    static QByteArray reason(int status);

private:
    void accept();
    void readFrom(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QByteArray, Handler> handlers_;
    Handler fallback_;
    QList<Request> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

} // namespace velmora::test
