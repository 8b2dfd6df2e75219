/*
 * Plays the HTTP side of a chat model for tests. Bytes from each socket gather in a buffer until a
 * whole request is there; it is recorded, a reply is chosen and sent, and the connection is
 * closed. The static builders shape replies to queue or to return from the handler. All of this
 * runs in signal handlers, so the server's thread must run its event loop while a client waits.
 */
#include "support/ModelServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

namespace velmora::test {

QJsonObject ModelServer::Request::json() const {
    return QJsonDocument::fromJson(body).object();
}

ModelServer::ModelServer() {
    // Port 0 lets the system pick a free port, which `url()` reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // A pending socket starts as a child of `server_`. As a child of this object it is
            // deleted only after the connections to this object are dropped, so the handler below
            // cannot reach a destroyed `buffers_`.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Without this, a later socket allocated at the same address would inherit
                // leftover bytes.
                buffers_.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

ModelServer::~ModelServer() = default;

QString ModelServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(port());
}

QList<ModelServer::Request> ModelServer::requestsTo(const QByteArray& suffix) const {
    QList<Request> out;
    for (const Request& r : requests)
        if (r.path.endsWith(suffix))
            out.append(r);
    return out;
}

// One `readyRead` may bring part of a request or more than one, so the loop takes off whole
// requests and leaves the rest in the buffer for the next signal.
void ModelServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        qsizetype length = 0;
        // The 15 characters skipped are "content-length:". Without that header the body counts as
        // empty.
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank line ending the headers: with `headerEnd` 100 and a length of 20, 124
        // bytes must be there.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        Request request{first.value(0), first.value(1), buffer.mid(headerEnd + 4, length)};
        buffer.remove(0, headerEnd + 4 + length);
        // Recorded before a reply is chosen, so the handler finds the request in the list already,
        // and held ones are listed too.
        requests.append(request);
        Reply reply;
        if (handler)
            reply = handler(request);
        else if (!replies.isEmpty())
            reply = replies.takeFirst();
        else
            reply = Reply{500, R"({"error":{"message":"no reply scripted"}})", {}, false};
        if (reply.hold)
            continue;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Reply\r\n" +
                         "Content-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(reply.body.size()) + "\r\n" + reply.headers +
                         "Connection: close\r\n\r\n" + reply.body;
        socket->write(out);
        // Qt sends the bytes still waiting to be written before it closes. The buffer is not
        // touched after this, as the disconnect handler removes it.
        socket->disconnectFromHost();
        return;
    }
}

ModelServer::Reply ModelServer::models(const QStringList& ids) {
    QJsonArray data;
    for (const QString& id : ids)
        data.append(QJsonObject{{"id", id}, {"object", "model"}});
    return {
        200, QJsonDocument(QJsonObject{{"object", "list"}, {"data", data}}).toJson(), {}, false};
}

ModelServer::Reply ModelServer::content(const QString& content) {
    const QJsonObject message{{"role", "assistant"}, {"content", content}};
    const QJsonObject choice{{"index", 0}, {"message", message}, {"finish_reason", "stop"}};
    return {200, QJsonDocument(QJsonObject{{"choices", QJsonArray{choice}}}).toJson(), {}, false};
}

// The arguments travel as a string of JSON text, not as a nested object, and the content is null.
// Identifiers count from 1 in each reply: "call_1", "call_2".
ModelServer::Reply ModelServer::toolCalls(const QList<std::pair<QString, QJsonObject>>& calls) {
    QJsonArray list;
    int n = 0;
    for (const auto& [name, arguments] : calls)
        list.append(QJsonObject{
            {"id", QStringLiteral("call_%1").arg(++n)},
            {"type", "function"},
            {"function",
             QJsonObject{{"name", name},
                         {"arguments", QString::fromUtf8(QJsonDocument(arguments).toJson(
                                           QJsonDocument::Compact))}}}});
    const QJsonObject message{
        {"role", "assistant"}, {"content", QJsonValue()}, {"tool_calls", list}};
    const QJsonObject choice{{"index", 0}, {"message", message}, {"finish_reason", "tool_calls"}};
    return {200, QJsonDocument(QJsonObject{{"choices", QJsonArray{choice}}}).toJson(), {}, false};
}

} // namespace velmora::test
