#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace velmora::test {

/// A model server for tests on 127.0.0.1 at a port of its own: it records
/// every HTTP request and answers each with the next scripted reply (or what
/// `handler` says), speaking just enough HTTP/1.1 for Qt's client.
class ModelServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray body;
        /// The body as a JSON object (empty when it is none).
        QJsonObject json() const;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        /// Further header lines, each ending in "\r\n".
        QByteArray headers;
        /// True: the request is never answered.
        bool hold = false;
    };

    ModelServer();
    ~ModelServer() override;

    /// "http://127.0.0.1:<port>/v1".
    QString url() const;
    quint16 port() const { return server_.serverPort(); }

    /// Answers: the handler when set, else the scripted replies in order,
    /// else 500.
    QList<Reply> replies;
    std::function<Reply(const Request&)> handler;
    QList<Request> requests;
    /// Requests whose path ends in `suffix`.
    QList<Request> requestsTo(const QByteArray& suffix) const;

    /// A models list naming `ids`.
    static Reply models(const QStringList& ids);
    /// A chat answer whose message holds `content`.
    static Reply content(const QString& content);
    /// A chat answer whose message calls the tools `calls` (name, arguments).
    static Reply toolCalls(const QList<std::pair<QString, QJsonObject>>& calls);

private:
    void readFrom(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

} // namespace velmora::test
