#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace velmora {

/// What a second start of the app hands to the running one: the links and
/// files it was given (files as absolute file URLs), and whether "--show"
/// was among its arguments.
struct InstanceRequest {
    bool show = false;
    QStringList links;

    bool operator==(const InstanceRequest&) const = default;

    /// Compact JSON: {"show": bool, "open": [text, ...]}.
    QByteArray encode() const;
    /// None for anything but that form.
    static std::optional<InstanceRequest> decode(const QByteArray& bytes);
};

/// Keeps one running instance of the app per user. The running instance
/// listens on a local socket in the user's private runtime folder, named with
/// the user id and open to this user only; a later start hands its request
/// over and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Listen { listening, otherRunning, failed };

    /// "<runtime folder>/velmora-<user id>"; empty when the user has no
    /// private runtime folder (then every start runs on its own).
    static QString defaultName();

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    const QString& name() const { return name_; }

    /// Becomes the running instance. A socket left behind by an instance that
    /// ended without closing it is replaced; a live one gives `otherRunning`.
    Listen listen();

    /// Hands `request` to the instance listening on `name` and waits, at most
    /// `timeoutMs` for each step, until it confirms receipt. False when none
    /// answers. Blocking: it must not run on the thread of that instance.
    [[nodiscard]] static bool forward(const QString& name, const InstanceRequest& request,
                                      int timeoutMs = 3000);

    /// Largest request accepted, in bytes.
    static constexpr quint32 kMaxRequest = 1 << 20;

signals:
    /// A request of a later start, on the main thread.
    void received(const InstanceRequest& request);

private:
    void accept();
    void read(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace velmora
