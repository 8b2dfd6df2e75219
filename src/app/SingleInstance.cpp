#include "app/SingleInstance.h"

#include "app/HandOverWire.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora {
namespace {

using HandOverWire::kAck;
using HandOverWire::peerIsThisUser;

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::vector<std::string> utf8(const QStringList& texts) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(texts.size()));
    for (const QString& text : texts)
        out.push_back(text.toStdString());
    return out;
}

// Answers later starts on the thread it is moved to. Each connection sends
// one request in one or more frames; once the last frame is in, the request
// is confirmed with one byte, the connection is closed and the request is
// handed on. Connections are few and short-lived: at most `kMaxConnections`
// at once, each closed when a whole frame has not come within the timeout,
// or sooner when it has sent nothing at all. A start sends its request as
// soon as it is connected, so connections that stay silent only take room:
// at the cap, the one that has been quiet longest makes room for a new one,
// and idle connections, however many keep coming, never keep a request out.
class Server : public QObject {
public:
    using Deliver = std::function<void(InstanceRequest)>;

    Server(int listenFd, int timeoutMs, Deliver deliver)
        : listenFd_(listenFd), timeoutMs_(timeoutMs), deliver_(std::move(deliver)) {}

    ~Server() override {
        for (Connection* c : std::as_const(connections_)) {
            ::close(c->fd);
            delete c;
        }
    }

    void start() {
        auto* acceptor = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
        connect(acceptor, &QSocketNotifier::activated, this, &Server::acceptAll);
        acceptAll(); // those that connected before this thread ran
    }

private:
    struct Connection {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
        QTimer* timer = nullptr;
        QByteArray buffer;
        InstanceRequest request;
        qint64 payloadBytes = 0;
        bool first = true;
        /// Whether any byte came yet.
        bool heard = false;
        /// Since the last byte came (or since it was accepted).
        QElapsedTimer quiet;
    };

    void acceptAll() {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            if (!peerIsThisUser(fd)) {
                ::close(fd);
                continue;
            }
            // At the cap the quietest connection makes room; its sender, if
            // it was one, sees it close unconfirmed and tries again.
            if (connections_.size() >= SingleInstance::kMaxConnections)
                drop(quietest());
            auto* c = new Connection;
            c->fd = fd;
            c->quiet.start();
            c->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            c->timer = new QTimer(this);
            c->timer->setSingleShot(true);
            connect(c->notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
            connect(c->timer, &QTimer::timeout, this, [this, fd] { drop(fd); });
            connections_.insert(fd, c);
            c->timer->start(std::min(timeoutMs_, SingleInstance::kSilentTimeoutMs));
            readFrom(fd);
        }
    }

    // The connection that has gone longest without sending anything.
    int quietest() const {
        int fd = -1;
        qint64 longest = -1;
        for (const Connection* c : connections_) {
            const qint64 quiet = c->quiet.nsecsElapsed();
            if (quiet > longest) {
                longest = quiet;
                fd = c->fd;
            }
        }
        return fd;
    }

    void drop(int fd) {
        Connection* c = connections_.take(fd);
        if (!c)
            return;
        c->notifier->setEnabled(false);
        c->notifier->deleteLater();
        c->timer->stop();
        c->timer->deleteLater();
        ::close(c->fd);
        delete c;
    }

    void readFrom(int fd) {
        char chunk[64 * 1024];
        for (;;) {
            Connection* c = connections_.value(fd);
            if (!c)
                return;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                c->quiet.restart();
                if (!c->heard) {
                    // A sender: the first frame gets the whole frame time.
                    c->heard = true;
                    c->timer->start(timeoutMs_);
                }
                c->buffer.append(chunk, n);
                takeFrames(*c);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                return;
            } else {
                drop(fd); // closed by the sender, or broken
                return;
            }
        }
    }

    // Takes the whole frames out of the buffer; drops the connection on a
    // bad frame, and closes it after the last one.
    void takeFrames(Connection& c) {
        while (c.buffer.size() >= 4) {
            const quint32 size = qFromBigEndian<quint32>(c.buffer.constData());
            if (size > InstanceRequest::kMaxFrame)
                return drop(c.fd);
            if (static_cast<quint32>(c.buffer.size()) - 4 < size)
                return;
            bool more = false;
            const auto part = InstanceRequest::decode(c.buffer.mid(4, size), &more);
            c.buffer.remove(0, 4 + size);
            c.payloadBytes += size;
            if (!part || c.payloadBytes > InstanceRequest::kMaxRequest)
                return drop(c.fd);
            if (c.first)
                c.request.show = part->show;
            c.first = false;
            c.request.links += part->links;
            if (more) {
                c.timer->start(timeoutMs_); // the next frame gets its own time
                continue;
            }
            // Confirmed before any work is done with it; handed on only when
            // the confirmation went out, so a sender that sees none may
            // safely try again.
            const bool confirmed = ::send(c.fd, &kAck, 1, MSG_NOSIGNAL) == 1;
            InstanceRequest request = std::move(c.request);
            drop(c.fd);
            if (confirmed)
                deliver_(std::move(request));
            return;
        }
    }

    int listenFd_;
    int timeoutMs_;
    Deliver deliver_;
    QHash<int, Connection*> connections_;
};

} // namespace

QByteArray InstanceRequest::encode(bool more) const {
    return QByteArray::fromStdString(HandOverWire::encode(show, utf8(links), more));
}

std::optional<InstanceRequest> InstanceRequest::decode(const QByteArray& bytes, bool* more) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const QJsonValue show = o.value(QStringLiteral("show"));
    const QJsonValue open = o.value(QStringLiteral("open"));
    const QJsonValue follows = o.value(QStringLiteral("more"));
    if (!show.isBool() || !open.isArray() || !(follows.isUndefined() || follows.isBool()))
        return std::nullopt;
    InstanceRequest request;
    request.show = show.toBool();
    for (const QJsonValue& link : open.toArray()) {
        if (!link.isString())
            return std::nullopt;
        request.links << link.toString();
    }
    if (more)
        *more = follows.toBool(false);
    return request;
}

std::optional<QList<QByteArray>> InstanceRequest::frames() const {
    const auto wire = HandOverWire::frames(show, utf8(links));
    if (!wire)
        return std::nullopt;
    QList<QByteArray> out;
    for (const std::string& frame : *wire)
        out << QByteArray::fromStdString(frame);
    return out;
}

QString SingleInstance::nameFor(const QString& runtimeFolder, const QString& temporaryFolder) {
    return QFile::decodeName(QByteArray::fromStdString(
        HandOverWire::socketPath(QFile::encodeName(runtimeFolder).toStdString(),
                                 QFile::encodeName(temporaryFolder).toStdString())));
}

QString SingleInstance::defaultName() {
    // From the environment's bytes as they are, like the front program.
    return QFile::decodeName(QByteArray::fromStdString(HandOverWire::defaultSocketPath()));
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    release();
}

void SingleInstance::stopServing() {
    if (thread_) {
        thread_->quit();
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    if (listenFd_ >= 0) {
        // Removed while the lock is still held, so that no new instance's
        // socket is taken away.
        ::unlink(QFile::encodeName(name_).constData());
        closeFd(listenFd_);
    }
}

void SingleInstance::release() {
    stopServing();
    closeFd(lockFd_);
}

SingleInstance::Lock SingleInstance::takeLock() {
    if (lockFd_ >= 0)
        return Lock::taken;
    const Lock lock = HandOverWire::takeLock(
        HandOverWire::lockPath(QFile::encodeName(name_).toStdString()), lockFd_);
    if (lock == Lock::taken)
        HandOverWire::writeHolder(lockFd_);
    return lock;
}

bool SingleInstance::bindSocket() {
    const QByteArray path = QFile::encodeName(name_);
    if (!HandOverWire::fitsSocketAddress(path.toStdString()))
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    // With the lock held nobody else serves: whatever the name holds was
    // left behind by an instance that ended without removing it.
    ::unlink(address.sun_path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::unlink(address.sun_path);
        closeFd(fd);
        return false;
    }
    listenFd_ = fd;
    return true;
}

SingleInstance::Claim SingleInstance::claim(const InstanceRequest& request,
                                            const std::function<void()>& onWaiting, int slowMs,
                                            int deadlineMs) {
    if (listenFd_ >= 0)
        return Claim::primary;
    const std::string path = QFile::encodeName(name_).toStdString();
    if (!HandOverWire::fitsSocketAddress(path))
        return Claim::failed;
    const auto frames = HandOverWire::frames(request.show, utf8(request.links));
    if (!frames)
        return Claim::tooLarge;
    std::string bytes;
    for (const std::string& frame : *frames)
        bytes += frame;

    // Nothing listens. Whoever gets the lock becomes the running instance;
    // while another start holds it, that one is about to listen (or is
    // ending), and this start tries again.
    Claim outcome = Claim::failed;
    const auto whenNobodyListens = [this, &outcome] {
        switch (takeLock()) {
        case Lock::taken:
            if (bindSocket()) {
                outcome = Claim::primary;
            } else {
                closeFd(lockFd_); // later starts must not wait for this one
                outcome = Claim::failed;
            }
            return true;
        case Lock::unavailable:
            outcome = Claim::failed;
            return true;
        case Lock::heldElsewhere:
            return false;
        }
        return false;
    };
    stuckProcess_ = 0;
    switch (HandOverWire::deliver(path, bytes, whenNobodyListens, onWaiting, slowMs, deadlineMs,
                                  &stuckProcess_)) {
    case HandOverWire::Delivery::delivered:
        return Claim::handedOver;
    case HandOverWire::Delivery::timedOut:
        return Claim::timedOut;
    case HandOverWire::Delivery::badPath:
        return Claim::failed;
    case HandOverWire::Delivery::nobodyListening:
        return outcome;
    }
    return Claim::failed;
}

void SingleInstance::serve() {
    if (listenFd_ < 0 || thread_)
        return;
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("velmora hand-over"));
    auto* server = new Server(listenFd_, frameTimeoutMs_, [this](InstanceRequest request) {
        // Queued to this object's thread; queued calls keep their order.
        QMetaObject::invokeMethod(
            this, [this, request = std::move(request)] { emit received(request); },
            Qt::QueuedConnection);
    });
    server->moveToThread(thread_);
    connect(thread_, &QThread::finished, server, &QObject::deleteLater);
    thread_->start();
    QMetaObject::invokeMethod(
        server, [server] { server->start(); }, Qt::QueuedConnection);
}

} // namespace velmora
