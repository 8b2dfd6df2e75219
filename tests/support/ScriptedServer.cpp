/*
 * Answers HTTP requests on the loopback address from the Qt event loop, with no thread of its own,
 * so nothing arrives unless that loop runs. Bytes are gathered per socket in `buffers_` until a
 * request is complete; it is then recorded and passed to its path's handler or the fallback.
 * Handlers reply through the static functions, right away or later from a kept copy of the
 * request. A streamed reply takes openStream first, then any number of writes, then close.
 */
#include "support/ScriptedServer.h"
#include "support/Wait.h"

#include <QHostAddress>

namespace velmora::test {

ScriptedServer::ScriptedServer(quint16 port) {
    // A port that cannot be taken shows in `listening()`.
    server_.listen(QHostAddress::LocalHost, port);
    connect(&server_, &QTcpServer::newConnection, this, &ScriptedServer::accept);
}

// Members go in reverse order, so `buffers_` is already gone when `server_` deletes its sockets; a
// disconnected signal would then reach a destroyed hash.
ScriptedServer::~ScriptedServer() {
    // The connections go with the listening socket; none may report to this
    // half-destroyed server on the way.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

QUrl ScriptedServer::base() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void ScriptedServer::on(const QByteArray& path, Handler handler) {
    handlers_.insert(path, std::move(handler));
}

int ScriptedServer::count(const QByteArray& path) const {
    int n = 0;
    // The query is cut off before comparing: "/a?x=1" counts for "/a".
    for (const Request& r : requests_)
        if (r.path.split('?').constFirst() == path)
            ++n;
    return n;
}

bool ScriptedServer::waitFor(const QByteArray& path, int n, int ms) const {
    // Counts from the server's start, so requests that came before this call satisfy it as well.
    return velmora::test::waitUntil([&] { return count(path) >= n; }, ms);
}

QByteArray ScriptedServer::reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

void ScriptedServer::answer(const Request& request, int status, const QByteArray& body,
                            const QByteArray& contentType) {
    // The client may have gone before a late answer; the answer is then dropped silently.
    if (!request.socket)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    // The length tells the client where the body ends, since the connection stays open.
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    request.socket->write(head + body);
}

void ScriptedServer::openStream(const Request& request, int status, const QByteArray& contentType) {
    if (!request.socket)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\nCache-Control: no-cache\r\n";
    head += "Transfer-Encoding: chunked\r\n\r\n";
    request.socket->write(head);
    // Flushed so that the client can see the head before there is any body.
    request.socket->flush();
    // Tells `close` that this body needs a closing chunk.
    request.socket->setProperty("chunked", true);
}

void ScriptedServer::write(const Request& request, const QByteArray& bytes) {
    // A chunk of size zero would end the body, so empty input writes nothing.
    if (!request.socket || bytes.isEmpty())
        return;
    // The chunk size is hexadecimal: 26 bytes go out as "1a", a line break, the bytes and another
    // line break.
    request.socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
    request.socket->flush();
}

void ScriptedServer::close(const Request& request) {
    if (!request.socket)
        return;
    if (request.socket->property("chunked").toBool())
        request.socket->write("0\r\n\r\n");
    // Unlike `abort` in `drop`, this lets bytes still waiting be written first.
    request.socket->disconnectFromHost();
}

void ScriptedServer::drop(const Request& request) {
    if (request.socket)
        request.socket->abort();
}

void ScriptedServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Removing the buffer also tells a `readFrom` still running that the connection is
            // over. The socket is deleted later because this signal can come from inside a handler
            // that is using it.
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer.append(socket->readAll());
    // One connection may carry several requests, one after the other.
    while (true) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        // An incomplete head stays in the buffer until more bytes arrive.
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.constFirst().trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // With the head ending at 60 and a length of 10, 74 bytes must be there: head, blank line
        // and body. Until then nothing is removed, and the head is parsed again on the next read.
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        request.socket = socket;
        // Recorded before the handler runs, so `count` called in a handler includes the current
        // request.
        requests_.append(request);
        const QByteArray path = request.path.split('?').constFirst();
        if (const auto handler = handlers_.constFind(path); handler != handlers_.constEnd())
            (*handler)(request);
        else if (fallback_)
            fallback_(request);
        // A handler that drops the connection erases this buffer, and `buffer` would then refer to
        // freed memory.
        if (!buffers_.contains(socket))
            return;
    }
}

} // namespace velmora::test
