#include "platform/local/LocalHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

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

/// The state one stream's handlers share with its handle.
struct StreamState {
    QPointer<QNetworkReply> reply;
    Http::StreamHandlers handlers;
    qsizetype maxLine = Http::kDefaultMaxLineBytes;
    QByteArray partial;
    bool dropping = false;
    bool started = false;
    bool cancelled = false;

    void reportStart() {
        if (started || cancelled || !reply)
            return;
        const int status = statusOf(reply);
        if (status < 0)
            return;
        started = true;
        if (handlers.started)
            handlers.started(status);
    }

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
};

class LocalStream : public Http::Stream {
public:
    explicit LocalStream(std::shared_ptr<StreamState> state) : state_(std::move(state)) {}
    ~LocalStream() override {
        state_->cancelled = true;
        // Deleting the reply closes its connection; until then no handler
        // runs. (Aborting here, within a handler of an answer with an error
        // status, would report that error a second time.)
        if (QNetworkReply* reply = state_->reply)
            reply->deleteLater();
    }

private:
    std::shared_ptr<StreamState> state_;
};

} // namespace

LocalHttp::LocalHttp() : manager_(new QNetworkAccessManager), direct_(new QNetworkAccessManager) {
    direct_->setProxy(QNetworkProxy::NoProxy);
}

LocalHttp::~LocalHttp() {
    delete manager_;
    delete direct_;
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
    QNetworkAccessManager* manager = request.direct ? direct_ : manager_;
    return manager->sendCustomRequest(r, request.method, request.body);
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
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, body, tooLong, maxBytes, owned, owner = request.owner, done = std::move(done)] {
            if (owned && owner.isNull()) {
                reply->deleteLater();
                return;
            }
            if (!*tooLong) {
                body->append(reply->readAll());
                *tooLong = body->size() > maxBytes;
            }
            const int status = *tooLong ? -1 : statusOf(reply);
            reply->deleteLater();
            if (done)
                done(status, *tooLong ? QByteArray() : *body);
        });
}

std::unique_ptr<Http::Stream> LocalHttp::stream(const Request& request, StreamHandlers handlers) {
    auto state = std::make_shared<StreamState>();
    state->handlers = std::move(handlers);
    state->maxLine = request.maxLineBytes;
    QNetworkReply* reply = start(request);
    state->reply = reply;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [state] { state->reportStart(); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [state, reply] {
        state->reportStart();
        if (!state->cancelled)
            state->take(reply->readAll());
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [state, reply] {
        if (state->cancelled)
            return;
        state->reportStart();
        if (!state->take(reply->readAll()))
            return;
        if (!state->dropping && !state->partial.isEmpty())
            state->deliver(std::exchange(state->partial, {}));
        if (state->cancelled)
            return;
        const bool failed = transferFailed(reply);
        // The handle may outlive the reply; the reply goes with this turn.
        state->reply = nullptr;
        reply->deleteLater();
        if (state->handlers.ended)
            state->handlers.ended(failed);
    });
    return std::make_unique<LocalStream>(state);
}

} // namespace velmora
