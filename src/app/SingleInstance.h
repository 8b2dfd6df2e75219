#pragma once

#include "app/HandOverWire.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QThread;

namespace velmora {

/// What a second start of the app hands to the running one: the links and
/// files it was given (files as absolute file URLs), and whether "--show"
/// was among its arguments.
struct InstanceRequest {
    bool show = false;
    QStringList links;

    bool operator==(const InstanceRequest&) const = default;

    /// One frame's payload, compact JSON: {"show": bool, "open": [text, ...]},
    /// with "more": true when further frames of the same request follow.
    QByteArray encode(bool more = false) const;
    /// None for anything but that form. `more` tells whether the frame said
    /// that more follow.
    static std::optional<InstanceRequest> decode(const QByteArray& bytes, bool* more = nullptr);

    /// The request as length-prefixed frames of at most `kMaxFrame` payload
    /// bytes each, links kept in order. None when one link alone does not fit
    /// a frame or all of them exceed `kMaxRequest`.
    std::optional<QList<QByteArray>> frames() const;

    /// Largest payload of one frame, in bytes.
    static constexpr qint64 kMaxFrame = HandOverWire::kMaxFrame;
    /// Largest request, all its frames' payloads together, in bytes.
    static constexpr qint64 kMaxRequest = HandOverWire::kMaxRequest;
};

/// Keeps one running instance of the app per user.
///
/// The running instance holds a lock file and listens on a local socket in a
/// private folder of the user; a later start connects, sends its request and
/// ends once the running instance has confirmed receipt. The running instance
/// answers on a thread of its own, so it confirms at once even while its main
/// thread is busy (starting up, rescanning), and hands the request to the main
/// thread afterwards. A start becomes the running instance only when nothing
/// listens and it gets the lock; a live instance that is slow to answer is
/// waited for, never doubled.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        /// This start is now the running instance: it holds the lock and
        /// listens; `serve` starts answering.
        primary,
        /// The running instance confirmed receipt of the request.
        handedOver,
        /// The request is too large to hand over; nothing was sent.
        tooLarge,
        /// No private folder or socket could be had: this start runs on its
        /// own and later starts cannot reach it.
        failed,
        /// The running instance did not confirm by the deadline (it is
        /// stopped or hung); `stuckProcess` names it when known. This start
        /// must end: it never becomes a second instance.
        timedOut,
    };

    /// The socket's path: "<runtime folder>/velmora-<uid>" when the runtime
    /// folder ($XDG_RUNTIME_DIR) is private to this user and the path fits a
    /// socket address; otherwise "socket" in a private folder "velmora-<uid>"
    /// of the temporary folder ($TMPDIR, else /tmp), made on demand. Empty
    /// when no private folder can be had.
    static QString defaultName();
    /// `defaultName` for the given runtime and temporary folders.
    static QString nameFor(const QString& runtimeFolder, const QString& temporaryFolder);

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    const QString& name() const { return name_; }
    bool isPrimary() const { return listenFd_ >= 0; }

    /// Hands `request` to the running instance, waiting up to `deadlineMs`
    /// for it to confirm (`onWaiting` is called once, on this thread, when
    /// that has taken `slowMs`); becomes the running instance when nothing
    /// listens. Blocking, and needs no application object.
    Claim claim(const InstanceRequest& request, const std::function<void()>& onWaiting = {},
                int slowMs = 1000, int deadlineMs = HandOverWire::kDeadlineMs);
    /// After a `timedOut` claim: the id of the process that did not answer,
    /// 0 when unknown.
    long stuckProcess() const { return stuckProcess_; }

    /// Starts answering later starts on a thread of its own (after a
    /// `primary` claim; otherwise nothing happens). Each request is confirmed
    /// as soon as it has fully arrived and then delivered by `received` on
    /// this object's thread, in the order of arrival.
    void serve();

    /// Stops answering and removes the socket, keeping the lock until this
    /// object ends: later starts wait for this process to end, then one of
    /// them becomes the running instance. Requests confirmed before are still
    /// delivered by the events already posted.
    void stopServing();

    /// A connection that has not sent a whole frame within this time is
    /// closed. Takes effect for `serve` calls after it.
    void setFrameTimeout(int ms) { frameTimeoutMs_ = ms; }
    static constexpr int kFrameTimeoutMs = 2000;
    /// A connection that has sent nothing at all within this time (or the
    /// frame timeout, when shorter) is closed.
    static constexpr int kSilentTimeoutMs = 500;
    /// Connections served at once; at the cap, the connection that has
    /// been quiet longest is closed to make room for a new one (its sender,
    /// if it was one, tries again).
    static constexpr int kMaxConnections = 16;

signals:
    /// A request of a later start, on this object's thread.
    void received(const InstanceRequest& request);

private:
    using Lock = HandOverWire::Lock;
    Lock takeLock();
    bool bindSocket();
    void release();

    QString name_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int frameTimeoutMs_ = kFrameTimeoutMs;
    long stuckProcess_ = 0;
    QThread* thread_ = nullptr;
};

} // namespace velmora
