#include "app/SingleInstance.h"

#include "core/base/Json.h"

#include <QDir>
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
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora {
namespace {

constexpr char kAck = '\x01';
// Room in a frame for everything but the links: the keys, "more", commas.
constexpr qint64 kFrameOverhead = 64;

QByteArray framed(const QByteArray& payload) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data());
    return out + payload;
}

// The other end of a connection must be a process of this user. The socket's
// folder is private already; the peer's credentials confirm it.
bool peerIsThisUser(int fd) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

std::optional<sockaddr_un> addressOf(const QString& name) {
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte stays for the terminating zero.
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    return address;
}

bool fitsSocketAddress(const QString& path) {
    return addressOf(path).has_value();
}

// A folder that only this user can enter: it belongs to the user, and group
// and others have no rights on it.
bool isPrivateFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    struct stat info {};
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// Makes `folder` (mode 0700) or accepts an existing one that is a real folder
// (no symbolic link), belongs to this user and is closed to everyone else. A
// folder in a shared place that fails a check is refused, never repaired:
// someone else may have put things into it.
bool makePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
              (info.st_mode & 077) == 0;
    // A umask may have taken the owner's own rights; nobody else has any.
    if (ok && (info.st_mode & 0700) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

enum class Sent { delivered, nobodyListening, dropped };

using Clock = std::chrono::steady_clock;

// Waits up to 100 ms for `events` on `fd`, then lets the caller look at the
// time.
void waitFor(int fd, short events, const std::function<void()>& tick) {
    pollfd p{fd, events, 0};
    ::poll(&p, 1, 100);
    tick();
}

// One attempt: connect, send the frames, wait for the confirmation.
Sent sendOnce(const sockaddr_un& address, const QByteArray& bytes,
              const std::function<void()>& tick) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Sent::dropped;
    const auto done = [&fd](Sent result) {
        closeFd(fd);
        return result;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A full backlog: the instance lives but is slow to accept.
        if (errno == EAGAIN || errno == EINTR)
            return done(Sent::dropped);
        // No socket, or one that nobody listens on any more.
        return done(Sent::nobodyListening);
    }
    if (!peerIsThisUser(fd))
        return done(Sent::nobodyListening);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + written,
                                 static_cast<size_t>(bytes.size() - written), MSG_NOSIGNAL);
        if (n > 0)
            written += n;
        else if (n < 0 && errno == EAGAIN)
            waitFor(fd, POLLOUT, tick);
        else if (!(n < 0 && errno == EINTR))
            return done(Sent::dropped); // the instance closed the connection
    }
    for (;;) {
        char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n == 1)
            return done(answer == kAck ? Sent::delivered : Sent::dropped);
        if (n < 0 && errno == EAGAIN)
            waitFor(fd, POLLIN, tick);
        else if (!(n < 0 && errno == EINTR))
            return done(Sent::dropped); // closed without confirming: nothing was taken
    }
}

// Answers later starts on the thread it is moved to. Each connection sends
// one request in one or more frames; once the last frame is in, the request
// is confirmed with one byte, the connection is closed and the request is
// handed on. Connections are few and short-lived: at most `kMaxConnections`
// at once, each closed when a whole frame has not come within the timeout.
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
    };

    void acceptAll() {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            // Over the cap the sender sees the connection close unconfirmed
            // and tries again.
            if (!peerIsThisUser(fd) || connections_.size() >= SingleInstance::kMaxConnections) {
                ::close(fd);
                continue;
            }
            auto* c = new Connection;
            c->fd = fd;
            c->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            c->timer = new QTimer(this);
            c->timer->setSingleShot(true);
            c->timer->setInterval(timeoutMs_);
            connect(c->notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
            connect(c->timer, &QTimer::timeout, this, [this, fd] { drop(fd); });
            connections_.insert(fd, c);
            c->timer->start();
            readFrom(fd);
        }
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
                c.timer->start(); // the next frame gets its own time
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
    QJsonObject o{{QStringLiteral("show"), show},
                  {QStringLiteral("open"), QJsonArray::fromStringList(links)}};
    if (more)
        o.insert(QStringLiteral("more"), true);
    return Json::encodeCompact(o).value_or(QByteArray());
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
    // Links are packed in order by their encoded size, so that each frame is
    // encoded once.
    QList<QStringList> parts{{}};
    qint64 partBytes = 0;
    for (const QString& link : links) {
        const qint64 size = QJsonDocument(QJsonArray{link}).toJson(QJsonDocument::Compact).size();
        if (size + kFrameOverhead > kMaxFrame)
            return std::nullopt;
        if (partBytes + size + kFrameOverhead > kMaxFrame) {
            parts.append(QStringList());
            partBytes = 0;
        }
        parts.last() << link;
        partBytes += size;
    }
    QList<QByteArray> out;
    qint64 totalBytes = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray payload = InstanceRequest{show, parts.at(i)}.encode(i + 1 < parts.size());
        totalBytes += payload.size();
        if (payload.isEmpty() || payload.size() > kMaxFrame || totalBytes > kMaxRequest)
            return std::nullopt;
        out << framed(payload);
    }
    return out;
}

QString SingleInstance::nameFor(const QString& runtimeFolder, const QString& temporaryFolder) {
    const QString own = QStringLiteral("velmora-%1").arg(::getuid());
    if (isPrivateFolder(runtimeFolder)) {
        const QString path = QDir(runtimeFolder).filePath(own);
        if (fitsSocketAddress(path))
            return path;
    }
    // A runtime folder that is missing, shared or too deep for a socket
    // address: a private folder of our own in the temporary folder.
    QStringList bases;
    if (QDir::isAbsolutePath(temporaryFolder))
        bases << QDir::cleanPath(temporaryFolder);
    bases << QStringLiteral("/tmp");
    for (const QString& base : std::as_const(bases)) {
        const QString folder = QDir(base).filePath(own);
        const QString path = folder + QStringLiteral("/socket");
        if (fitsSocketAddress(path))
            return makePrivateFolder(folder) ? path : QString();
    }
    return {};
}

QString SingleInstance::defaultName() {
    return nameFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), qEnvironmentVariable("TMPDIR"));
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
    const QByteArray path = QFile::encodeName(name_ + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Lock::unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Lock::heldElsewhere : Lock::unavailable;
    }
    lockFd_ = fd;
    return Lock::taken;
}

bool SingleInstance::bindSocket() {
    const auto address = addressOf(name_);
    if (!address)
        return false;
    // With the lock held nobody else serves: whatever the name holds was
    // left behind by an instance that ended without removing it.
    ::unlink(address->sun_path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(address->sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::unlink(address->sun_path);
        closeFd(fd);
        return false;
    }
    listenFd_ = fd;
    return true;
}

SingleInstance::Claim SingleInstance::claim(const InstanceRequest& request,
                                            const std::function<void()>& onWaiting, int slowMs) {
    if (listenFd_ >= 0)
        return Claim::primary;
    const auto address = addressOf(name_);
    if (!address)
        return Claim::failed;
    const auto frames = request.frames();
    if (!frames)
        return Claim::tooLarge;
    QByteArray bytes;
    for (const QByteArray& frame : *frames)
        bytes += frame;

    const Clock::time_point start = Clock::now();
    bool told = false;
    const std::function<void()> tick = [&] {
        if (!told && Clock::now() - start >= std::chrono::milliseconds(slowMs)) {
            told = true;
            if (onWaiting)
                onWaiting();
        }
    };
    int pauseMs = 1;
    for (;;) {
        switch (sendOnce(*address, bytes, tick)) {
        case Sent::delivered:
            return Claim::handedOver;
        case Sent::nobodyListening:
            // Nothing listens. Whoever gets the lock becomes the running
            // instance; while another start holds it, that one is about to
            // listen (or is ending), and this start tries again.
            switch (takeLock()) {
            case Lock::taken:
                if (bindSocket())
                    return Claim::primary;
                closeFd(lockFd_); // later starts must not wait for this one
                return Claim::failed;
            case Lock::unavailable:
                return Claim::failed;
            case Lock::heldElsewhere:
                break;
            }
            break;
        case Sent::dropped: // busy: at its cap of connections, or ending
            break;
        }
        tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        pauseMs = std::min(pauseMs * 2, 50);
    }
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
