#pragma once

#include "core/base/Shared.h"
#include "platform/Http.h"
#include "platform/SecretStore.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace velmora {

/// The bridge to the companion notch app `lumenperch`, which serves a small
/// HTTP interface on the loopback address. While the setting `lumenperch` is
/// on, a connection loop finds out whether the companion app runs, registers
/// once (the companion app asks the user and hands back a bearer token, kept
/// in the desktop's secret store), pushes the island card and listens on an
/// event stream for taps on the card's buttons: "open" shows the launcher,
/// "close" closes the active workspace. Main thread only; nothing waits.
///
/// Every request goes straight to the companion app (no proxy, no
/// redirects), so the token never reaches anyone else, and is never logged.
class LumenperchBridge : public QObject {
    Q_OBJECT
public:
    static LumenperchBridge& shared();
    ~LumenperchBridge() override;

    /// Stops any running loop (with all that `stop()` does) and starts a new one.
    void start();
    /// Ends the loop, shows "Off" and, when a token is kept, removes the card
    /// from the island. The token stays kept.
    void stop();
    /// Pushes a fresh card when the setting is on and a token is kept; the
    /// card is built when the push goes out, after the caller's own changes.
    void update();

    /// The connection state, as the settings show it.
    const QString& status() const { return status_; }
    /// True while a connection loop runs (also while it waits).
    bool running() const { return running_; }
    /// True while a registration waits for the companion app's answer.
    bool registering() const { return registering_; }

    /// The companion app's server: "http://127.0.0.1:47829" unless a test
    /// points the bridge at its own.
    const QUrl& base() const { return base_; }
    void setBase(const QUrl& base) { base_ = base; }
    /// The loop's pause between passes (single-shot): 15 s after a failed
    /// probe, else the back-off. Tests fire it instead of waiting.
    QTimer& waitTimer() const { return *wait_; }

    /// The secret store's service name of the token.
    static QString service();
    /// A token the bridge accepts from the companion app or the store: 1 to
    /// `kMaxTokenBytes` visible ASCII characters, nothing that could end or
    /// extend the header it is sent in.
    static bool validToken(const QByteArray& token);

    static constexpr int kPort = 47829;
    static constexpr int kProbeWaitSeconds = 15;
    static constexpr int kMaxBackoffSeconds = 60;
    static constexpr int kMaxTokenBytes = 4096;
    /// Largest answer read from the companion app (status, registration).
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;
    /// Longest line of the event stream; a longer one is skipped.
    static constexpr qsizetype kMaxEventLineBytes = 64 * 1024;

signals:
    void statusChanged();

private:
    friend class Shared<LumenperchBridge>;
    LumenperchBridge();

    using TokenDone = std::function<void(std::optional<QByteArray> token, SecretStore::Result)>;

    void setStatus(const QString& english);
    /// One pass of the loop, from the probe on.
    void pass();
    void probed(int status);
    void registerApp();
    void registered(int status, const QByteArray& body);
    void connectWith(const QByteArray& token);
    void listen(const QByteArray& token);
    void streamStarted(int status);
    void streamEnded(bool failed);
    void handleLine(const QByteArray& line);
    /// Waits `seconds`, then makes `nextDelay` the back-off and passes again.
    void pause(int seconds, int nextDelay);
    /// Ends the loop where it stands; only `start()` begins a new one.
    void endLoop();
    /// The kept token: from memory once read, else from the store.
    void withToken(TokenDone done);
    /// Keeps `token` (none forgets it); `done` hears the store's answer.
    void keepToken(const std::optional<QByteArray>& token,
                   std::function<void(SecretStore::Result)> done);
    /// A request to the companion app; `path` is resolved against `base`.
    Http::Request request(const QByteArray& method, const QUrl& url,
                          const std::optional<QByteArray>& token, int timeoutSeconds) const;
    QUrl url(const QString& path) const;
    /// Sends a request whose answer nobody reads.
    void fireAndForget(const Http::Request& request);

    QUrl base_;
    QString status_;
    /// Counts loops: an answer for an older loop than the current one
    /// changes nothing.
    quint64 generation_ = 0;
    bool running_ = false;
    bool registering_ = false;
    int delay_ = 2;
    int nextDelay_ = 2;
    /// The token as last read or kept; valid while `tokenKnown_`.
    std::optional<QByteArray> token_;
    bool tokenKnown_ = false;
    /// Counts writes of the token, so a read that an earlier state answered
    /// never overwrites a newer one.
    quint64 tokenWrites_ = 0;
    QString eventName_;
    std::unique_ptr<Http::Stream> stream_;
    std::unique_ptr<QTimer> wait_;
};

} // namespace velmora
