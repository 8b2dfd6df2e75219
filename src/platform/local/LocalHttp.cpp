#include "platform/local/LocalHttp.h"

#include "platform/local/HttpAnswerReader.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

#include <algorithm>
#include <memory>
#include <optional>

namespace velmora {

namespace {

int statusOf(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : -1;
}

/// True when the transfer itself broke off: no connection, a lost or timed
/// out connection, a proxy or protocol failure. Answers with an HTTP error
/// status (4xx, 5xx) are whole answers.
bool transferFailed(QNetworkReply* reply) {
    const int error = reply->error();
    if (error == QNetworkReply::NoError)
        return false;
    const bool contentError =
        error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError;
    const bool serverError =
        error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return !(contentError || serverError) || statusOf(reply) < 0;
}

/// True when `text` is an HTTP token (a method or a header name).
bool isToken(const QByteArray& text) {
    static const QByteArray kSeparators = "()<>@,;:\\\"/[]?={} \t";
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) {
        return c > 32 && c < 127 && !kSeparators.contains(c);
    });
}

/// A whole answer whose body is shorter than its Content-Length says: the
/// connection was lost in the middle of it. (Qt reports some of these as
/// ended without an error.) A body Qt decompressed has no Content-Length.
bool cutShort(QNetworkReply* reply, const QByteArray& method, qint64 bodyBytes) {
    const int status = statusOf(reply);
    if (method == "HEAD" || status < 200 || status == 204 || status == 304 ||
        !reply->hasRawHeader("Content-Length"))
        return false;
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && bodyBytes != length;
}

/// Redirects a stream follows before it fails.
constexpr int kMaxStreamRedirects = 20;

/// One stream: an HTTP/1.1 request on a connection of its own, its answer
/// read by its framing. (Through QNetworkAccessManager, a chunked body cut
/// short by a lost connection can end like a whole one.) The socket's
/// handlers hold this state; the handle and the end drop the socket.
struct StreamState : std::enable_shared_from_this<StreamState> {
    Http::Request request;
    QUrl url;
    int redirects = 0;
    QPointer<QTcpSocket> socket;
    std::optional<HttpAnswerReader> answer;
    bool headRead = false;
    Http::StreamHandlers handlers;
    qsizetype maxLine = Http::kDefaultMaxLineBytes;
    QByteArray partial;
    bool dropping = false;
    bool started = false;
    bool cancelled = false;
    bool ended = false;

    void deliver(QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > maxLine || !handlers.line)
            return;
        handlers.line(line);
    }

    /// Splits `data` into lines; false once the stream was cancelled.
    bool take(const QByteArray& data) {
        qsizetype from = 0;
        while (!cancelled) {
            const qsizetype end = data.indexOf('\n', from);
            if (end < 0) {
                if (!dropping) {
                    partial.append(data.constData() + from, data.size() - from);
                    // One more byte than the limit may be the "\r" of "\r\n".
                    if (partial.size() > maxLine + 1) {
                        dropping = true;
                        partial.clear();
                    }
                }
                return true;
            }
            QByteArray line = std::exchange(partial, {});
            line.append(data.constData() + from, end - from);
            from = end + 1;
            if (std::exchange(dropping, false))
                continue;
            deliver(line);
        }
        return false;
    }

    /// The request as it goes on the wire; empty when its method or a
    /// header could change what the request says (a line break in a value).
    QByteArray requestBytes() const {
        if (!isToken(request.method))
            return {};
        QByteArray target =
            url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (!target.startsWith('/'))
            target.prepend('/');
        QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
        if (host.contains(':'))
            host = '[' + host + ']';
        if (url.port() >= 0)
            host += ':' + QByteArray::number(url.port());
        QByteArray out = request.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
        for (const auto& [name, value] : request.headers) {
            if (!isToken(name) || value.contains('\r') || value.contains('\n') ||
                value.contains('\0'))
                return {};
            // These belong to the connection, which this code manages.
            const QByteArray lower = name.toLower();
            if (lower == "host" || lower == "content-length" || lower == "connection" ||
                lower == "transfer-encoding")
                continue;
            out += name + ": " + value + "\r\n";
        }
        if (!request.body.isEmpty() || request.method == "POST" || request.method == "PUT" ||
            request.method == "PATCH")
            out += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        return out + request.body;
    }

    void open() {
        const bool secure = url.scheme() == QLatin1String("https");
        const QByteArray bytes = requestBytes();
        if ((!secure && url.scheme() != QLatin1String("http")) || url.host().isEmpty() ||
            bytes.isEmpty()) {
            // Reported on the next turn, as every other end is.
            QTimer::singleShot(0, [self = shared_from_this()] { self->end(true); });
            return;
        }
#if QT_CONFIG(ssl)
        QTcpSocket* s = secure ? new QSslSocket : new QTcpSocket;
#else
        QTcpSocket* s = new QTcpSocket;
#endif
        socket = s;
        answer.emplace(request.method == "HEAD");
        headRead = false;
        s->setProxy(request.direct ? QNetworkProxy::NoProxy : QNetworkProxy::DefaultProxy);
        const auto self = shared_from_this();
        // Silence beyond the time-out ends the stream; each byte that moves
        // starts the wait again.
        auto* silence = new QTimer(s);
        silence->setSingleShot(true);
        silence->setInterval(std::max(0, request.timeoutMs));
        QObject::connect(silence, &QTimer::timeout, s, [self] { self->end(true); });
        const auto moved = [silence] {
            if (silence->interval() > 0)
                silence->start();
        };
        moved();
        QObject::connect(s, &QIODevice::bytesWritten, s, moved);
        QObject::connect(s, &QIODevice::readyRead, s, [self, moved] {
            moved();
            self->read();
        });
        QObject::connect(s, &QAbstractSocket::disconnected, s, [self] { self->closed(); });
        QObject::connect(s, &QAbstractSocket::errorOccurred, s,
                         [self](QAbstractSocket::SocketError error) {
                             if (error == QAbstractSocket::RemoteHostClosedError)
                                 self->closed();
                             else
                                 self->end(true);
                         });
#if QT_CONFIG(ssl)
        if (secure)
            static_cast<QSslSocket*>(s)->connectToHostEncrypted(url.host(), quint16(url.port(443)));
        else
#endif
            s->connectToHost(url.host(), quint16(url.port(80)));
        s->write(bytes);
    }

    void read() {
        if (ended || cancelled || !socket)
            return;
        const QByteArray body = answer->take(socket->readAll());
        if (answer->state() == HttpAnswerReader::State::failed) {
            end(true);
            return;
        }
        if (answer->state() == HttpAnswerReader::State::head)
            return;
        if (!std::exchange(headRead, true)) {
            if (redirected())
                return;
            started = true;
            if (handlers.started)
                handlers.started(answer->status());
            if (cancelled)
                return;
        }
        if (!take(body))
            return;
        if (answer->state() == HttpAnswerReader::State::done)
            end(false);
    }

    /// The peer closed the connection: the end of a body that runs to the
    /// close, and a failure for any other that has not ended.
    void closed() {
        QTcpSocket* const closing = socket;
        read();
        // The last bytes may have ended the answer, or been a redirect that
        // goes on over another connection.
        if (ended || cancelled || !socket || socket != closing)
            return;
        answer->closed();
        end(answer->state() != HttpAnswerReader::State::done);
    }

    /// Follows a redirect answer when the request allows it; true when the
    /// answer was one (the stream goes on at the new address, or failed).
    bool redirected() {
        const int status = answer->status();
        if (request.direct || !request.followRedirects ||
            (status != 301 && status != 302 && status != 303 && status != 307 && status != 308))
            return false;
        const QByteArray location = answer->header("location");
        if (location.isEmpty())
            return false;
        const QUrl next = url.resolved(QUrl::fromEncoded(location));
        const bool web =
            next.scheme() == QLatin1String("http") || next.scheme() == QLatin1String("https");
        // Never from an encrypted address to a plain one.
        const bool downgrade =
            url.scheme() == QLatin1String("https") && next.scheme() == QLatin1String("http");
        if (!next.isValid() || !web || downgrade || ++redirects > kMaxStreamRedirects) {
            end(true);
            return true;
        }
        if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
            request.method = "GET";
            request.body.clear();
        }
        drop();
        url = next;
        open();
        return true;
    }

    void end(bool failed) {
        if (ended || cancelled)
            return;
        ended = true;
        drop();
        // A last line without a line break ends with a whole body only.
        if (!failed && !dropping && !partial.isEmpty()) {
            deliver(std::exchange(partial, {}));
            if (cancelled)
                return;
        }
        if (handlers.ended)
            handlers.ended(failed);
    }

    /// Closes the connection; no handler of it runs after this.
    void drop() {
        if (QTcpSocket* s = socket) {
            socket = nullptr;
            QObject::disconnect(s, nullptr, nullptr, nullptr);
            for (QTimer* timer : s->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
                timer->stop();
            s->abort();
            s->deleteLater();
        }
    }
};

class LocalStream : public Http::Stream {
public:
    explicit LocalStream(std::shared_ptr<StreamState> state) : state_(std::move(state)) {}
    ~LocalStream() override {
        state_->cancelled = true;
        state_->drop();
    }

private:
    std::shared_ptr<StreamState> state_;
};

} // namespace

LocalHttp::LocalHttp() = default;

LocalHttp::~LocalHttp() = default;

QNetworkAccessManager& LocalHttp::manager(bool direct) {
    // Made at the first request: most runs send none, and a manager reads
    // the desktop's proxy settings and sets up the network code it needs.
    std::unique_ptr<QNetworkAccessManager>& made = direct ? direct_ : manager_;
    if (!made) {
        made = std::make_unique<QNetworkAccessManager>();
        if (direct)
            made->setProxy(QNetworkProxy::NoProxy);
    }
    return *made;
}

QNetworkReply* LocalHttp::start(const Request& request) {
    QNetworkRequest r(request.url);
    r.setTransferTimeout(request.timeoutMs);
    if (!request.followRedirects)
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    if (request.direct)
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
    return manager(request.direct).sendCustomRequest(r, request.method, request.body);
}

void LocalHttp::send(const Request& request, Completion done) {
    QNetworkReply* reply = start(request);
    // A request that belongs to an object ends with it, unanswered.
    const bool owned = !request.owner.isNull();
    if (owned)
        QObject::connect(request.owner.data(), &QObject::destroyed, reply, &QNetworkReply::abort);
    auto body = std::make_shared<QByteArray>();
    auto tooLong = std::make_shared<bool>(false);
    const qint64 maxBytes = request.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLong, maxBytes] {
        if (*tooLong)
            return;
        body->append(reply->readAll());
        if (body->size() > maxBytes) {
            *tooLong = true;
            body->clear();
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, body, tooLong, maxBytes, owned, owner = request.owner,
                      method = request.method, done = std::move(done)] {
                         if (owned && owner.isNull()) {
                             reply->deleteLater();
                             return;
                         }
                         if (!*tooLong) {
                             body->append(reply->readAll());
                             *tooLong = body->size() > maxBytes;
                         }
                         // A transfer that broke off, also one Qt ends without an error
                         // but short of its length, has no whole answer.
                         const bool whole = !*tooLong && !transferFailed(reply) &&
                                            !cutShort(reply, method, body->size());
                         const int status = whole ? statusOf(reply) : -1;
                         reply->deleteLater();
                         if (done)
                             done(status, *tooLong ? QByteArray() : *body);
                     });
}

std::unique_ptr<Http::Stream> LocalHttp::stream(const Request& request, StreamHandlers handlers) {
    auto state = std::make_shared<StreamState>();
    state->request = request;
    state->url = request.url;
    state->handlers = std::move(handlers);
    state->maxLine = request.maxLineBytes;
    state->open();
    return std::make_unique<LocalStream>(state);
}

} // namespace velmora
