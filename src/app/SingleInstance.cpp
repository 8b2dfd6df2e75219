#include "app/SingleInstance.h"

#include "core/base/Json.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace velmora {
namespace {

constexpr char kAck = '\x01';
const char* const kBuffer = "velmora.request";

QByteArray framed(const QByteArray& payload) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data());
    return out + payload;
}

// The connecting process must belong to this user. The socket's folder and
// mode already say so; the peer's credentials confirm it.
bool peerIsThisUser(QLocalSocket* socket) {
#ifdef SO_PEERCRED
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                   &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

QByteArray InstanceRequest::encode() const {
    const QJsonObject o{{QStringLiteral("show"), show},
                        {QStringLiteral("open"), QJsonArray::fromStringList(links)}};
    return Json::encodeCompact(o).value_or(QByteArray());
}

std::optional<InstanceRequest> InstanceRequest::decode(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const QJsonValue show = o.value(QStringLiteral("show"));
    const QJsonValue open = o.value(QStringLiteral("open"));
    if (!show.isBool() || !open.isArray())
        return std::nullopt;
    InstanceRequest request;
    request.show = show.toBool();
    for (const QJsonValue& link : open.toArray()) {
        if (!link.isString())
            return std::nullopt;
        request.links << link.toString();
    }
    return request;
}

QString SingleInstance::defaultName() {
    // Qt makes sure the runtime folder belongs to this user and is private
    // (mode 0700); it gives nothing when it cannot.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    return QDir(runtime).filePath(QStringLiteral("velmora-%1").arg(getuid()));
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Listen SingleInstance::listen() {
    if (name_.isEmpty())
        return Listen::failed;
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    if (server_->isListening())
        return Listen::listening;
    // Listening with access options replaces whatever the name holds, so a
    // live instance must be asked first; a socket nobody answers on is one an
    // ended instance left behind.
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return Listen::otherRunning;
    }
    QLocalServer::removeServer(name_);
    return server_->listen(name_) ? Listen::listening : Listen::failed;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket) {
    QByteArray buffer = socket->property(kBuffer).toByteArray() + socket->readAll();
    if (buffer.size() >= 4) {
        const quint32 size = qFromBigEndian<quint32>(buffer.constData());
        if (size > kMaxRequest) {
            socket->abort();
            return;
        }
        if (static_cast<quint32>(buffer.size()) - 4 >= size) {
            const auto request = InstanceRequest::decode(buffer.mid(4, size));
            socket->setProperty(kBuffer, QVariant());
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            if (!request) {
                socket->abort();
                return;
            }
            socket->write(QByteArray(1, kAck));
            socket->flush();
            emit received(*request);
            socket->disconnectFromServer();
            return;
        }
    }
    socket->setProperty(kBuffer, buffer);
}

bool SingleInstance::forward(const QString& name, const InstanceRequest& request, int timeoutMs) {
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(framed(request.encode()));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.read(1) == QByteArray(1, kAck);
}

} // namespace velmora
