#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace velmora {

/// Outgoing HTTP requests: whole answers, and answers read line by line as
/// they arrive (event streams). Everything is asynchronous; no call waits on
/// the network.
class Http {
public:
    /// Largest answer body `send` reads unless a request says otherwise.
    static constexpr qint64 kDefaultMaxBodyBytes = 4LL * 1024 * 1024;
    /// Longest line a stream delivers unless a request says otherwise.
    static constexpr qsizetype kDefaultMaxLineBytes = 64 * 1024;

    struct Request {
        QUrl url;
        QByteArray method = "GET";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        /// For `send`, the longest wait without any byte moving; for a
        /// stream, the longest it may stay silent.
        int timeoutMs = 15000;
        /// `send`: a longer answer body ends the request as a failure.
        qint64 maxBodyBytes = kDefaultMaxBodyBytes;
        /// `stream`: a longer line is dropped whole, and reading goes on with
        /// the next line.
        qsizetype maxLineBytes = kDefaultMaxLineBytes;
        /// Straight to the address named: through no proxy, following no
        /// redirect (a redirect answer is reported as it is). For requests
        /// that carry a secret to a peer on this computer.
        bool direct = false;
        /// False: a redirect is not followed but answered as it stands, so
        /// the request never goes to another address than the one given.
        bool followRedirects = true;
        /// When given, the request is aborted once this object is destroyed,
        /// and its completion is not called.
        QPointer<QObject> owner;
    };
    /// The HTTP status of the answer, or -1 when there was no whole HTTP
    /// answer (no connection, time-out, another protocol, a body over the
    /// request's limit).
    using Completion = std::function<void(int status, const QByteArray& body)>;

    /// A streamed answer. Destroying it cancels the request; no handler runs
    /// after that, also when it is destroyed from within a handler.
    class Stream {
    public:
        virtual ~Stream() = default;
    };
    /// What a stream reports, in this order, all on the main thread.
    struct StreamHandlers {
        /// Once, when the answer's head has arrived: its HTTP status.
        std::function<void(int status)> started;
        /// Each line of the body without its line break ("\n" or "\r\n"),
        /// as soon as it is complete; a last line without a line break comes
        /// when the body ends.
        std::function<void(const QByteArray& line)> line;
        /// Once, at the end: `failed` false when the body ended normally,
        /// true when there was no answer or the transfer broke off
        /// (connection refused or lost, silence beyond the time-out).
        std::function<void(bool failed)> ended;
    };

    /// `base` with `component` appended to its path as one more path
    /// component ("http://h:1" and "v1/events" give "http://h:1/v1/events").
    static QUrl appending(const QUrl& base, const QString& component);

    virtual ~Http() = default;
    /// Sends `request` and returns at once; `done` runs later on the main thread.
    virtual void send(const Request& request, Completion done) = 0;
    /// Sends `request` and reads its answer as it arrives. This base form
    /// has no streaming: it reports a failed stream at once (on the next
    /// turn of the event loop).
    virtual std::unique_ptr<Stream> stream(const Request& request, StreamHandlers handlers);
};

} // namespace velmora
