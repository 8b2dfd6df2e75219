#include "platform/local/LocalHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace velmora {

LocalHttp::LocalHttp() : manager_(new QNetworkAccessManager) {}

LocalHttp::~LocalHttp() {
    delete manager_;
}

void LocalHttp::send(const Request& request, Completion done) {
    QNetworkRequest r(request.url);
    r.setTransferTimeout(request.timeoutMs);
    if (!request.followRedirects)
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    QNetworkReply* reply = manager_->sendCustomRequest(r, request.method, request.body);
    const bool owned = !request.owner.isNull();
    if (owned)
        QObject::connect(request.owner.data(), &QObject::destroyed, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, owned, owner = request.owner, done = std::move(done)] {
                         if (owned && owner.isNull()) {
                             reply->deleteLater();
                             return;
                         }
                         const QVariant status =
                             reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                         const QByteArray body = reply->readAll();
                         reply->deleteLater();
                         if (done)
                             done(status.isValid() ? status.toInt() : -1, body);
                     });
}

} // namespace velmora
