/*
 * Keeps a connection to the companion app alive through a chain of callbacks, one pass at a time.
 * A pass probes the app, fetches the token from memory or the secret store, registers when there
 * is none, then pushes the card and opens the event stream. A failed probe or the end of the
 * stream arms the timer that begins the next pass, whereas a refused registration or a token that
 * can't be kept ends the loop until start() runs again. Late answers are recognised by counters
 * captured when the request went out: generation_ for the loop, tokenWrites_ for the token.
 */
#include "app/LumenperchBridge.h"

#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Clock.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/summon/IslandCard.h"
#include "platform/Platform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace velmora {

namespace {

// QT_TRANSLATE_NOOP only marks these texts for translation and leaves them in English; setStatus()
// looks them up when they are shown. Some hold non-ASCII characters such as "…", so they are read
// with fromUtf8.
const char* const kOff = QT_TRANSLATE_NOOP("Localizable", "Off");
const char* const kNotRunning = QT_TRANSLATE_NOOP("Localizable", "lumenperch isn't running");
const char* const kWaiting =
    QT_TRANSLATE_NOOP("Localizable", "Waiting for you to allow velmora in the island…");
const char* const kSaidNo =
    QT_TRANSLATE_NOOP("Localizable", "lumenperch said no. Turn this off and on to ask again.");
const char* const kConnected = QT_TRANSLATE_NOOP("Localizable", "Connected");
const char* const kReconnecting = QT_TRANSLATE_NOOP("Localizable", "Reconnecting…");
const char* const kNoStore = QT_TRANSLATE_NOOP(
    "Localizable",
    "velmora can't keep lumenperch's token: this desktop has no secret store. Start one (such "
    "as GNOME Keyring or KWallet), then turn this off and on.");
const char* const kNotKept = QT_TRANSLATE_NOOP(
    "Localizable", "velmora couldn't keep lumenperch's token in your desktop's secret "
                   "store. Turn this off and on to try again.");

/// Runs `f` on the main thread's next turn, as long as `owner` lives.
template <typename F> void soon(QObject* owner, F f) {
    QMetaObject::invokeMethod(owner, std::move(f), Qt::QueuedConnection);
}

/// The text after a field name ("event:", "data:") when `line` starts with it.
std::optional<QByteArray> field(const QByteArray& line, const char* name) {
    const QByteArray prefix(name);
    if (!line.startsWith(prefix))
        return std::nullopt;
    return line.mid(prefix.size());
}

} // namespace

LumenperchBridge& LumenperchBridge::shared() {
    return Shared<LumenperchBridge>::getOrMake();
}

LumenperchBridge::LumenperchBridge()
    : base_(QStringLiteral("http://127.0.0.1:%1").arg(kPort)),
      status_(Localized::text(QString::fromUtf8(kOff))), wait_(std::make_unique<QTimer>()) {
    wait_->setSingleShot(true);
    // The new back-off takes effect only here, when the wait is over. If start() comes during the
    // wait, the timer is stopped and the fresh delay of 2 stands.
    connect(wait_.get(), &QTimer::timeout, this, [this] {
        if (!running_)
            return;
        delay_ = nextDelay_;
        pass();
    });
    Settings::shared().onApply({Prefs::Key::lumenperch}, this, [this] {
        if (Settings::shared().prefs().lumenperch)
            start();
        else
            stop();
    });
}

LumenperchBridge::~LumenperchBridge() = default;

QString LumenperchBridge::service() {
    return QStringLiteral("com.zorvane.velmora.lumenperch");
}

// Control characters, line breaks and spaces fail the lower bound. Bytes from 0x80 up fail as
// well, whether char is signed (they are negative) or not (they exceed 0x7e). A token of 4096
// bytes passes, one of 4097 doesn't.
bool LumenperchBridge::validToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > kMaxTokenBytes)
        return false;
    return std::all_of(token.cbegin(), token.cend(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Takes the English text and compares its translation with the one shown, so setting the same
// state again emits no signal.
void LumenperchBridge::setStatus(const QString& english) {
    const QString text = Localized::text(english);
    if (text == status_)
        return;
    status_ = text;
    emit statusChanged();
}

// ----- Lifecycle -------------------------------------------------------------

void LumenperchBridge::start() {
    stop();
    ++generation_;
    running_ = true;
    delay_ = 2;
    pass();
}

void LumenperchBridge::stop() {
    // Answers to requests of the old loop captured the former number and no longer match. This has
    // to happen even when no new loop follows, as a late probe would otherwise carry on
    // connecting.
    ++generation_;
    running_ = false;
    // A registration still out belongs to the loop that ends here; its
    // answer is ignored, and a new loop may ask again.
    registering_ = false;
    stream_.reset();
    wait_->stop();
    setStatus(QString::fromUtf8(kOff));
    // The token may have to come from the store first, so the removal can go out after stop() has
    // returned. Without a token no card can have been accepted, and nothing is sent.
    withToken([this](std::optional<QByteArray> token, SecretStore::Result) {
        if (token)
            fireAndForget(
                request("DELETE", url(QStringLiteral("/v1/activities/launcher")), token, 5));
    });
}

void LumenperchBridge::update() {
    // Asks the setting, not running_, so a change is pushed with a kept token even while the loop
    // is waiting between passes.
    if (!Settings::shared().prefs().lumenperch)
        return;
    withToken([this](std::optional<QByteArray> token, SecretStore::Result) {
        if (!token)
            return;
        soon(this, [this, token = *token] {
            const WorkspaceLibrary& workspaces = WorkspaceLibrary::shared();
            const auto& session = workspaces.session();
            const QJsonObject card = IslandCard::card(
                workspaces.activeWorkspaceName(),
                session ? std::optional<QDateTime>(session->started) : std::nullopt,
                session ? session->ends : std::nullopt, Clock::current().now());
            const auto body = Json::encodeCompact(card);
            if (!body)
                return;
            Http::Request push = request("POST", url(QStringLiteral("/v1/activities")), token, 5);
            push.headers.append(
                qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
            push.body = *body;
            fireAndForget(push);
        });
    });
}

// ----- The connection loop ---------------------------------------------------------

void LumenperchBridge::pass() {
    const quint64 generation = generation_;
    Http::Request probe = request("GET", url(QStringLiteral("/v1/status")), std::nullopt, 5);
    // The QPointer is tested before generation_ is read, because the answer may arrive after the
    // bridge is gone.
    Platform::get<Http>().send(
        probe, [this, self = QPointer(this), generation](int status, const QByteArray&) {
            if (self && generation == generation_)
                probed(status);
        });
}

void LumenperchBridge::probed(int status) {
    // A negative status, which registerApp() also uses for a failure of its own, and 401 count as
    // not running; any other status, an error such as 500 included, lets the pass go on. The probe
    // wait hands delay_ on unchanged, so a companion app that is simply closed doesn't lengthen
    // the back-off.
    if (status < 0 || status == 401) {
        setStatus(QString::fromUtf8(kNotRunning));
        pause(kProbeWaitSeconds, delay_);
        return;
    }
    const quint64 generation = generation_;
    // Reading the store may take a while, so the generation is checked again here: the loop can
    // have been stopped since the probe was answered.
    withToken([this, generation](std::optional<QByteArray> token, SecretStore::Result result) {
        if (generation != generation_)
            return;
        if (token) {
            connectWith(*token);
        } else if (result == SecretStore::Result::noStore) {
            // Registering would ask the user for a token that could not be kept.
            setStatus(QString::fromUtf8(kNoStore));
            endLoop();
        } else {
            registerApp();
        }
    });
}

void LumenperchBridge::registerApp() {
    setStatus(QString::fromUtf8(kWaiting));
    // A request already out in this loop is not doubled; the call takes the same path as a refusal
    // and ends the loop.
    if (registering_) {
        registered(-1, {});
        return;
    }
    registering_ = true;
    const QJsonObject body{{QStringLiteral("app"), QStringLiteral("velmora")},
                           {QStringLiteral("name"), QStringLiteral("velmora")},
                           {QStringLiteral("scopes"), QJsonArray{QStringLiteral("activities")}}};
    const auto encoded = Json::encodeCompact(body);
    if (!encoded) {
        registering_ = false;
        registered(-1, {});
        return;
    }
    // The companion app keeps the request open while it asks the user.
    Http::Request ask = request("POST", url(QStringLiteral("/v1/register")), std::nullopt, 130);
    ask.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    ask.body = *encoded;
    const quint64 generation = generation_;
    Platform::get<Http>().send(
        ask, [this, self = QPointer(this), generation](int status, const QByteArray& answer) {
            // An outdated answer leaves registering_ alone: stop() has cleared it already, and by
            // now it may belong to the registration of a newer loop.
            if (!self || generation != generation_)
                return;
            registering_ = false;
            registered(status, answer);
        });
}

// Everything but a 200 whose JSON object holds a valid "token" string counts as a refusal,
// including the -1 with an empty body passed on by registerApp(). The loop then ends instead of
// pausing, so that the user isn't asked over and over.
void LumenperchBridge::registered(int status, const QByteArray& body) {
    std::optional<QByteArray> token;
    if (status == 200)
        if (const auto json = Json::parse(body); json && json->isObject())
            if (const QJsonValue value = json->toObject().value(QStringLiteral("token"));
                value.isString())
                token = value.toString().toUtf8();
    if (!token || !validToken(*token)) {
        setStatus(QString::fromUtf8(kSaidNo));
        endLoop();
        return;
    }
    const quint64 generation = generation_;
    // keepToken() updates the remembered token before it calls back. A loop that was stopped in
    // the meantime therefore stops here, yet the token is there for the next one.
    keepToken(token, [this, generation, token = *token](SecretStore::Result result) {
        if (generation != generation_)
            return;
        // The connection is made only once the store has the token. The two failures are told
        // apart because a missing store needs a different step from the user than a failed write.
        if (result == SecretStore::Result::ok) {
            connectWith(token);
            return;
        }
        setStatus(QString::fromUtf8(result == SecretStore::Result::noStore ? kNoStore : kNotKept));
        endLoop();
    });
}

void LumenperchBridge::connectWith(const QByteArray& token) {
    // The token is in memory by now, whether read or just written, so update() finds it without
    // asking the store again.
    update();
    setStatus(QString::fromUtf8(kConnected));
    listen(token);
}

void LumenperchBridge::listen(const QByteArray& token) {
    // An event name left from an earlier connection must not be applied to the first data line of
    // this one.
    eventName_.clear();
    Http::Request events =
        request("GET", Http::appending(base_, QStringLiteral("v1/events")), token, 3600);
    events.maxLineBytes = kMaxEventLineBytes;
    Http::StreamHandlers handlers;
    handlers.started = [this](int status) { streamStarted(status); };
    handlers.line = [this](const QByteArray& line) { handleLine(line); };
    handlers.ended = [this](bool failed) { streamEnded(failed); };
    // The handle is dropped before the bridge goes, so the handlers never
    // outlive it.
    stream_ = Platform::get<Http>().stream(events, std::move(handlers));
}

void LumenperchBridge::streamStarted(int status) {
    if (status != 401)
        return;
    // The companion app no longer knows the token: forget it, and register
    // again on the next pass, after the back-off, so that a companion app
    // that keeps refusing cannot keep the loop spinning.
    stream_.reset();
    // Memory forgets the token at once, so the next pass finds none and registers, provided the
    // store has not failed to remove it.
    keepToken(std::nullopt, {});
    setStatus(QString::fromUtf8(kReconnecting));
    pause(delay_, std::min(delay_ * 2, kMaxBackoffSeconds));
}

void LumenperchBridge::streamEnded(bool failed) {
    stream_.reset();
    // A stream that ended normally starts the back-off afresh: 2 seconds now, 4 if the next one
    // fails. The status is left as it is for this short wait.
    if (!failed) {
        delay_ = 2;
        pause(2, 4);
        return;
    }
    setStatus(QString::fromUtf8(kReconnecting));
    // Repeated failures wait 2, 4, 8, 16, 32 and then 60 seconds, since the doubled 64 is cut to
    // the maximum.
    pause(delay_, std::min(delay_ * 2, kMaxBackoffSeconds));
}

// An event arrives as separate lines, for example "event: action" and then "data:
// {"action":"open"}". The name is remembered from the first line and decides whether the second is
// parsed; text that isn't a JSON object and unknown actions are ignored.
void LumenperchBridge::handleLine(const QByteArray& line) {
    if (const auto name = field(line, "event:")) {
        eventName_ = Text::trimmedSpaces(QString::fromUtf8(*name));
        return;
    }
    const auto data = field(line, "data:");
    if (!data || eventName_ != QLatin1String("action"))
        return;
    const auto json = Json::parse(*data);
    if (!json || !json->isObject())
        return;
    const QJsonValue action = json->toObject().value(QStringLiteral("action"));
    if (action == QLatin1String("open"))
        Navigation::shared().showLauncher();
    else if (action == QLatin1String("close"))
        WorkspaceLibrary::shared().closeWorkspace(false, {});
}

void LumenperchBridge::pause(int seconds, int nextDelay) {
    nextDelay_ = nextDelay;
    wait_->start(seconds * 1000);
}

void LumenperchBridge::endLoop() {
    // Unlike stop(), this leaves the status in place, so the reason for the end stays visible, and
    // it neither removes the card nor changes generation_.
    running_ = false;
    stream_.reset();
    wait_->stop();
}

// ----- The token -------------------------------------------------------------

void LumenperchBridge::withToken(TokenDone done) {
    // With the token known, `done` runs before this call returns; otherwise it runs when the store
    // answers. Callers must cope with both orders.
    if (tokenKnown_) {
        done(token_, token_ ? SecretStore::Result::ok : SecretStore::Result::missing);
        return;
    }
    const quint64 writes = tokenWrites_;
    Platform::get<SecretStore>().read(
        service(), [this, self = QPointer(this), writes,
                    done = std::move(done)](SecretStore::Result result, const QByteArray& secret) {
            if (!self)
                return;
            std::optional<QByteArray> token;
            if (result == SecretStore::Result::ok && validToken(secret))
                token = secret;
            // What the store said stands unless the token was kept or
            // forgotten since the read went out; a store that is missing or
            // failed is asked again next time.
            if (writes == tokenWrites_ &&
                (result == SecretStore::Result::ok || result == SecretStore::Result::missing)) {
                token_ = token;
                tokenKnown_ = true;
            }
            // If the token was kept or forgotten while the read was out, the caller gets the
            // remembered one instead of the outdated secret.
            done(writes == tokenWrites_ ? token : token_, result);
        });
}

void LumenperchBridge::keepToken(const std::optional<QByteArray>& token,
                                 std::function<void(SecretStore::Result)> done) {
    ++tokenWrites_;
    SecretStore& store = Platform::get<SecretStore>();
    auto answered = [this, self = QPointer(this), token, writes = tokenWrites_,
                     done = std::move(done)](SecretStore::Result result) {
        if (!self)
            return;
        // Of several overlapping writes only the latest may set the remembered token. Each `done`
        // still hears its own result. After a failure the token counts as unknown, and the next
        // withToken() reads the store again.
        if (writes == tokenWrites_) {
            // Only what the store now holds is remembered.
            token_ = result == SecretStore::Result::ok ? token : std::nullopt;
            tokenKnown_ = result == SecretStore::Result::ok;
        }
        if (done)
            done(result);
    };
    // Until the store answers, the old token is no longer used.
    token_.reset();
    // Forgetting is known at once: there is no token. While a new one is being written the state
    // is unknown, so withToken() goes to the store.
    tokenKnown_ = !token;
    if (token)
        store.write(service(), *token, std::move(answered));
    else
        store.remove(service(), std::move(answered));
}

// ----- Requests --------------------------------------------------------------

QUrl LumenperchBridge::url(const QString& path) const {
    return base_.resolved(QUrl(path));
}

Http::Request LumenperchBridge::request(const QByteArray& method, const QUrl& url,
                                        const std::optional<QByteArray>& token,
                                        int timeoutSeconds) const {
    Http::Request r;
    r.url = url;
    r.method = method;
    r.timeoutMs = timeoutSeconds * 1000;
    r.maxBodyBytes = kMaxAnswerBytes;
    r.direct = true;
    // The probe and the registration pass no token and go out without this header.
    if (token)
        r.headers.append(
            qMakePair(QByteArray("Authorization"), QByteArrayLiteral("Bearer ") + *token));
    return r;
}

void LumenperchBridge::fireAndForget(const Http::Request& request) {
    Platform::get<Http>().send(request, [](int, const QByteArray&) {});
}

} // namespace velmora
