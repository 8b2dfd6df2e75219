/*
 * Holds conversations with a model server on this computer and remembers for a while whether each
 * endpoint answers. A session is stored under a token, waits for the availability check, then
 * posts its messages, runs the tools the model asks for and posts again until there is a JSON
 * object, an error or no time left. Every such ending goes through finish(), which removes the
 * session before handing over its answer, while cancel() removes it silently. Callbacks carry the
 * token and look it up again, so one that comes late finds nothing. Nothing here locks, so calls
 * and callbacks belong on one thread with a running event loop.
 */
#include "platform/local/LocalLanguageModel.h"

#include "core/base/Clock.h"
#include "core/base/Loopback.h"
#include "platform/Platform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaObject>
#include <QTimer>

namespace velmora {
namespace {

/// Compact JSON of `value`. The members of a schema's "properties" come in
/// the order of its "required" list (the fields' declaration order), since a
/// model generates them in the order it reads them; every other object is
/// written with sorted keys.
void writeJson(const QJsonValue& value, QByteArray& out);

// Also used for object keys, so that QJsonDocument does the quoting and escaping for both.
void writeScalar(const QJsonValue& value, QByteArray& out) {
    // QJsonDocument writes only arrays and objects: wrap and unwrap.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the first and last byte, the brackets: `["a"]` has 5 bytes, and the 3 from index 1 are
    // `"a"`.
    out += text.mid(1, text.size() - 2);
}

/// `object` with the members named in `order` first, the others after them
/// in sorted order. A member "properties" that is an object is written with
/// its members in the order `propertyOrder` gives.
void writeObject(const QJsonObject& object, const QStringList& order, QByteArray& out,
                 const QStringList& propertyOrder = {}) {
    out += '{';
    bool first = true;
    const auto member = [&](const QString& key) {
        if (!first)
            out += ',';
        first = false;
        writeScalar(key, out);
        out += ':';
        const QJsonValue value = object.value(key);
        // The given order reaches just this one level. Schemas nested deeper go back through
        // writeJson(), which reads each one's own "required" list.
        if (key == QLatin1String("properties") && value.isObject())
            writeObject(value.toObject(), propertyOrder, out);
        else
            writeJson(value, out);
    };
    // A name in `order` that the object lacks is skipped; writing it would add a null member.
    for (const QString& key : order)
        if (object.contains(key))
            member(key);
    // QJsonObject iterates in key order, which makes the rest of the output sorted and the same on
    // each run.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!order.contains(it.key()))
            member(it.key());
    out += '}';
}

void writeJson(const QJsonValue& value, QByteArray& out) {
    if (value.isArray()) {
        out += '[';
        bool first = true;
        for (const QJsonValue& element : value.toArray()) {
            if (!first)
                out += ',';
            first = false;
            writeJson(element, out);
        }
        out += ']';
    } else if (value.isObject()) {
        // A schema: its properties in the order of its "required" list.
        const QJsonObject object = value.toObject();
        // Stays empty for an object without a "required" array, whose "properties" then come out
        // sorted. With properties a, b, c and the required list [c, a] the order is c, a, b.
        QStringList required;
        for (const QJsonValue& name : object.value(QStringLiteral("required")).toArray())
            required.append(name.toString());
        // The object's own members get no special order; the list applies to what is inside
        // "properties".
        writeObject(object, {}, out, required);
    } else {
        writeScalar(value, out);
    }
}

QByteArray jsonText(const QJsonValue& value) {
    QByteArray out;
    writeJson(value, out);
    return out;
}

QUrl endpointUrl(const QString& base, const char* path) {
    QString text = base.trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);
    return QUrl(text + QLatin1String(path), QUrl::StrictMode);
}

/// The object an answer's text holds: the text itself, or the one code
/// block it is wrapped in.
std::optional<QJsonObject> objectIn(QString text, QString* error) {
    text = text.trimmed();
    if (text.startsWith(QLatin1String("```"))) {
        const qsizetype lineEnd = text.indexOf(u'\n');
        const qsizetype close = text.lastIndexOf(QLatin1String("```"));
        // For "```json\n{}\n```" the line ends at 7 and the closing fence is at 11, so the 3
        // characters from 8 are kept: "{}" and a line break. With no closing fence, lastIndexOf()
        // finds the opening one at 0, the test fails and the text goes to the parser unchanged.
        if (lineEnd > 0 && close > lineEnd)
            text = text.mid(lineEnd + 1, close - lineEnd - 1);
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error =
            QStringLiteral("the model's answer is not JSON (%1)").arg(parseError.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("the model's answer is not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

/// The server's own error message from an error answer, shortened.
QString serverMessage(const QByteArray& body) {
    // A body that is not JSON gives a null document, from which the lookups below lead to an empty
    // message.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    QString message;
    const QJsonValue error = doc.object().value(QStringLiteral("error"));
    if (error.isObject())
        message = error.toObject().value(QStringLiteral("message")).toString();
    else if (error.isString())
        message = error.toString();
    // Folds line breaks and runs of spaces into single spaces, so the text fits into a one-line
    // error.
    message = message.simplified();
    if (message.size() > 200)
        message = message.left(200) + QStringLiteral("…");
    return message;
}

} // namespace

// ----- One session ----------------------------------------------------------------

/// A session in flight: the conversation so far, the rounds used and the
/// deadline. Destroying it aborts its request.
class LocalLanguageModel::Call : public QObject {
public:
    /// The session's deadline runs from here: the look at the server that
    /// may come before `start` counts too.
    Call(LocalLanguageModel& owner, int token, Endpoint endpoint, Session session, Done done)
        : owner_(owner), token_(token), endpoint_(std::move(endpoint)),
          session_(std::move(session)), done_(std::move(done)) {
        deadline_.setSingleShot(true);
        deadline_.setInterval(owner_.timing_.sessionMs);
        // One timer covers the whole session and is not restarted between rounds. It ends the
        // session through the token, and finish() defers the deletion, so this object is not
        // destroyed inside its own timer's signal.
        QObject::connect(&deadline_, &QTimer::timeout, this, [this] {
            owner_.finish(token_, Answer{std::nullopt,
                                         QStringLiteral("the model took longer than %1 s")
                                             .arg(owner_.timing_.sessionMs / 1000.0),
                                         true});
        });
        deadline_.start();
    }

    /// Ends the call: what still arrives for it is dropped.
    Done takeDone() {
        // The object outlives this call until the event loop deletes it, and an answer can still
        // come in meanwhile; answered() checks this flag to drop it.
        ended_ = true;
        deadline_.stop();
        return std::move(done_);
    }

    // Runs once per session, after the availability check has settled on a model, and lays down
    // the two messages that later rounds build on.
    void start(const QString& model) {
        model_ = model;
        QString system = session_.instructions;
        // The schema is sent in "response_format" in any case; some sessions ask to have it
        // spelled out in the instructions as well.
        if (session_.schemaInPrompt)
            system += QStringLiteral("\n\nAnswer with one JSON object that follows this JSON "
                                     "schema:\n") +
                      QString::fromUtf8(jsonText(session_.schema));
        messages_.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                     {QStringLiteral("content"), system}});
        messages_.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                     {QStringLiteral("content"), session_.prompt}});
        send();
    }

private:
    // Each round sends the whole conversation again, since the chat interface keeps nothing
    // between requests.
    QByteArray body() const {
        QJsonArray tools;
        for (const Tool& tool : session_.tools)
            tools.append(
                QJsonObject{{QStringLiteral("type"), QStringLiteral("function")},
                            {QStringLiteral("function"),
                             QJsonObject{{QStringLiteral("name"), tool.name},
                                         {QStringLiteral("description"), tool.description},
                                         {QStringLiteral("parameters"), tool.arguments}}}});
        QJsonObject request{
            {QStringLiteral("model"), model_},
            {QStringLiteral("messages"), messages_},
            {QStringLiteral("temperature"), session_.temperature},
            {QStringLiteral("stream"), false},
            {QStringLiteral("response_format"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("json_schema")},
                         {QStringLiteral("json_schema"),
                          QJsonObject{{QStringLiteral("name"), session_.schemaName},
                                      {QStringLiteral("strict"), true},
                                      {QStringLiteral("schema"), session_.schema}}}}},
        };
        // Without tools the member is left out altogether instead of being sent as an empty list.
        if (!tools.isEmpty())
            request.insert(QStringLiteral("tools"), tools);
        // Has to go through jsonText(): QJsonDocument would sort the schema's properties and lose
        // their declared order.
        return jsonText(request);
    }

    void send() {
        ++rounds_;
        Http::Request request;
        request.url = endpointUrl(endpoint_.url, "/chat/completions");
        request.method = "POST";
        request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        request.body = body();
        // Each request may use the full session time; it is `deadline_` that bounds all rounds
        // together.
        request.timeoutMs = owner_.timing_.sessionMs;
        // The address was checked to be on this computer, and a redirect could lead away from it.
        // A 3xx answer therefore arrives as it is and fails the status test in answered().
        request.followRedirects = false;
        // Ties the request to this session, so that destroying the call aborts it.
        request.owner = this;
        owner_.http().send(
            request, [this](int status, const QByteArray& answer) { answered(status, answer); });
    }

    void answered(int status, const QByteArray& answer) {
        if (ended_)
            return;
        // A negative status means that no HTTP answer came at all, so there is no body to quote.
        if (status < 0) {
            fail(QStringLiteral("the model server did not answer"));
            return;
        }
        if (status != 200) {
            const QString message = serverMessage(answer);
            fail(QStringLiteral("the model server answered with status %1%2")
                     .arg(status)
                     .arg(message.isEmpty() ? QString() : QStringLiteral(": ") + message));
            return;
        }
        if (answer.size() > kMaxAnswerBytes) {
            fail(QStringLiteral("the model's answer is too large"));
            return;
        }
        // Needs no separate parse check: broken JSON or a wrong shape yields an empty message,
        // which is reported below.
        const QJsonDocument doc = QJsonDocument::fromJson(answer);
        const QJsonArray choices = doc.object().value(QStringLiteral("choices")).toArray();
        const QJsonObject message =
            choices.isEmpty()
                ? QJsonObject()
                : choices.first().toObject().value(QStringLiteral("message")).toObject();
        if (message.isEmpty()) {
            fail(QStringLiteral("the model server's answer holds no message"));
            return;
        }
        // Tool calls take precedence: any text that comes along with them is not read as the final
        // answer.
        const QJsonArray calls = message.value(QStringLiteral("tool_calls")).toArray();
        if (!calls.isEmpty()) {
            // `rounds_` already counts the request just answered. With a limit of 3, tool calls in
            // rounds 1 and 2 are served and those in round 3 end the session.
            if (rounds_ >= owner_.timing_.maxRounds) {
                fail(QStringLiteral("the model asked for tools %1 times without proposing a "
                                    "workspace")
                         .arg(rounds_));
                return;
            }
            // The model's own message must come before the tool results, because each result
            // refers by its id to a call in that message.
            messages_.append(message);
            for (const QJsonValue& call : calls)
                messages_.append(answerTool(call.toObject()));
            send();
            return;
        }
        QString error;
        const std::optional<QJsonObject> content =
            objectIn(message.value(QStringLiteral("content")).toString(), &error);
        if (!content) {
            fail(error);
            return;
        }
        succeed(*content);
    }

    /// The tool message that answers one call of the model.
    QJsonObject answerTool(const QJsonObject& call) const {
        const QJsonObject function = call.value(QStringLiteral("function")).toObject();
        const QString name = function.value(QStringLiteral("name")).toString();
        // Arguments come as JSON text (the API's form) or, from some
        // servers, as an object.
        QJsonObject arguments;
        const QJsonValue raw = function.value(QStringLiteral("arguments"));
        if (raw.isObject())
            arguments = raw.toObject();
        else if (raw.isString())
            arguments = QJsonDocument::fromJson(raw.toString().toUtf8()).object();
        // Stands unless a tool of that name with a function is found. The model reads this as the
        // tool's result and can try something else, so a wrong name does not end the session.
        QString result = QStringLiteral("There is no tool named %1.").arg(name);
        for (const Tool& tool : session_.tools) {
            if (tool.name == name && tool.call) {
                // Runs right here, so a slow tool uses up session time, and the deadline cannot
                // fire until it returns.
                result = tool.call(arguments);
                break;
            }
        }
        return {{QStringLiteral("role"), QStringLiteral("tool")},
                {QStringLiteral("tool_call_id"), call.value(QStringLiteral("id")).toString()},
                {QStringLiteral("name"), name},
                {QStringLiteral("content"), result}};
    }

    // Callers return straight after this: the session is over, though the object stays alive until
    // the event loop deletes it.
    void fail(const QString& error) { owner_.finish(token_, Answer{std::nullopt, error}); }
    void succeed(const QJsonObject& content) { owner_.finish(token_, Answer{content, QString()}); }

    LocalLanguageModel& owner_;
    int token_;
    Endpoint endpoint_;
    Session session_;
    Done done_;
    QString model_;
    // The conversation in order: the system and user messages, then for each tool round the
    // model's message followed by one result per call.
    QJsonArray messages_;
    int rounds_ = 0;
    bool ended_ = false;
    QTimer deadline_;
};

// ----- The model ------------------------------------------------------------------

LocalLanguageModel::LocalLanguageModel(std::shared_ptr<Http> http)
    : LocalLanguageModel(std::move(http), Timing()) {}

// `owner_` is the context of queued callbacks and the parent of running probes, so both end with
// it.
LocalLanguageModel::LocalLanguageModel(std::shared_ptr<Http> http, Timing timing)
    : http_(std::move(http)), timing_(timing), owner_(std::make_unique<QObject>()) {}

LocalLanguageModel::~LocalLanguageModel() {
    // Sessions refer back to this model, so they go while its members are still alive. Their
    // completions are not called.
    calls_.clear();
}

Http& LocalLanguageModel::http() const {
    // Looked up at each request when no Http was passed in.
    return http_ ? *http_ : Platform::get<Http>();
}

bool LocalLanguageModel::isLocal(const QUrl& url) {
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return isLoopbackHost(url.host());
}

QString LocalLanguageModel::key(const Endpoint& endpoint) {
    // The line break keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would
    // share one entry.
    return endpoint.url + QLatin1Char('\n') + endpoint.model;
}

bool LocalLanguageModel::fresh(const Known& known) const {
    // An entry never checked has no valid time and counts as stale. If `freshMs` were 5000, a
    // result 4999 ms old would still be used and one 5000 ms old would be checked again.
    return known.checkedAt.isValid() &&
           known.checkedAt.msecsTo(Clock::current().now()) < timing_.freshMs;
}

// Does not wait: returns the last known state, even a stale one, and starts a probe when needed.
// Observers hear of it if the probe changes the state.
LanguageModel::Availability LocalLanguageModel::availability(const Endpoint& endpoint) {
    if (!isLocal(endpointUrl(endpoint.url, "")))
        return Availability::notLocal;
    Known& known = known_[key(endpoint)];
    if (!fresh(known) && !known.probing)
        probe(endpoint);
    return known.availability;
}

void LocalLanguageModel::checkAvailability(const Endpoint& endpoint,
                                           std::function<void(Availability)> done) {
    if (!isLocal(endpointUrl(endpoint.url, ""))) {
        // Queued so that `done` does not run inside this call: respond() can return its token
        // before the session under it ends.
        QMetaObject::invokeMethod(
            owner_.get(), [done = std::move(done)] { done(Availability::notLocal); },
            Qt::QueuedConnection);
        return;
    }
    Known& known = known_[key(endpoint)];
    if (fresh(known)) {
        QMetaObject::invokeMethod(
            owner_.get(), [done = std::move(done), a = known.availability] { done(a); },
            Qt::QueuedConnection);
        return;
    }
    // Added before the probe starts, so its result reaches this caller too. Callers that come
    // while a probe is running share it instead of sending another.
    known.waiting.append(std::move(done));
    if (!known.probing)
        probe(endpoint);
}

void LocalLanguageModel::probe(const Endpoint& endpoint) {
    // Set before anything is sent, so that further questions about this endpoint join this look.
    known_[key(endpoint)].probing = true;
    // The look owns its request and its deadline: ending it either way
    // (answered, or out of time) aborts the other. The request's own
    // time-out only bounds silence, which a server that trickles its answer
    // a byte at a time never keeps.
    auto* look = new QObject(owner_.get());
    auto* deadline = new QTimer(look);
    deadline->setSingleShot(true);
    // Either this or the completion below reports to probed(), not both. The status -1 makes a
    // timeout count as no server.
    QObject::connect(deadline, &QTimer::timeout, look, [this, look, endpoint] {
        look->deleteLater(); // aborts the request; its completion is not called
        probed(endpoint, -1, {});
    });
    deadline->start(timing_.probeMs);
    Http::Request request;
    request.url = endpointUrl(endpoint.url, "/models");
    request.headers = {{"Accept", "application/json"}};
    request.timeoutMs = timing_.probeMs;
    request.followRedirects = false;
    request.owner = look;
    http().send(request, [this, look, deadline, endpoint](int status, const QByteArray& body) {
        // An answer that comes in after the deadline (before the look is
        // gone) has been counted already.
        if (!deadline->isActive())
            return;
        // Stopped before reporting, so the deadline cannot count the same look a second time.
        deadline->stop();
        look->deleteLater(); // later: the request may still be on the stack
        probed(endpoint, status, body);
    });
}

void LocalLanguageModel::probed(const Endpoint& endpoint, int status, const QByteArray& body) {
    Known& known = known_[key(endpoint)];
    const Availability before = known.availability;
    QString model;
    Availability now = Availability::noServer;
    // Another status, an oversized body or one without a "data" array leaves the state at
    // `noServer`, as if nothing had answered.
    if (status == 200 && body.size() <= kMaxAnswerBytes) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (doc.isObject() && doc.object().value(QStringLiteral("data")).isArray()) {
            QStringList ids;
            for (const QJsonValue& entry : doc.object().value(QStringLiteral("data")).toArray()) {
                const QString id = entry.toObject().value(QStringLiteral("id")).toString();
                if (!id.isEmpty())
                    ids.append(id);
            }
            // With the ids [a, b], an endpoint that names no model gets a, one that names b gets
            // b, and one that names c ends as `noModel`. An empty list also gives an empty name.
            if (endpoint.model.isEmpty())
                model = ids.value(0);
            else if (ids.contains(endpoint.model))
                model = endpoint.model;
            now = model.isEmpty() ? Availability::noModel : Availability::available;
        }
    }
    // The entry is complete before any callback runs, because respond()'s callback reads the model
    // name from it.
    known.availability = now;
    known.model = model;
    known.checkedAt = Clock::current().now();
    known.probing = false;
    // Taken out first, since a callback may ask again and add to the list. `known` is not used
    // after this point: callbacks can add endpoints to `known_`, which may move its entries.
    const auto waiting = std::exchange(known.waiting, {});
    for (const auto& done : waiting)
        done(now);
    if (now != before)
        observers_.notify();
}

QString LocalLanguageModel::modelName(const Endpoint& endpoint) const {
    // An endpoint not looked at yet gives an empty name, and no entry is created for it.
    return known_.value(key(endpoint)).model;
}

int LocalLanguageModel::respond(const Endpoint& endpoint, const Session& session, Done done) {
    // Counted up for each session, so a late callback with an old token does not hit a newer
    // session.
    const int token = nextToken_++;
    auto call = std::make_unique<Call>(*this, token, endpoint, session, std::move(done));
    // Stored before the check begins, so that the deadline, cancel() and the callback below can
    // all find the session.
    calls_.emplace(token, std::move(call));
    checkAvailability(endpoint, [this, token, endpoint](Availability availability) {
        const auto it = calls_.find(token);
        // Cancelled or out of time while the server was being looked at.
        if (it == calls_.end())
            return;
        switch (availability) {
        case Availability::available:
            it->second->start(modelName(endpoint));
            return;
        case Availability::notLocal:
            finish(token, {std::nullopt, QStringLiteral("the model's address is not on this "
                                                        "computer")});
            return;
        case Availability::noModel:
            finish(token, {std::nullopt, QStringLiteral("the model server offers no model")});
            return;
        case Availability::noServer:
        case Availability::checking:
            finish(token, {std::nullopt, QStringLiteral("no model server answers")});
            return;
        }
    });
    return token;
}

// The first ending wins: once the entry is gone, a second call with the same token does nothing.
void LocalLanguageModel::finish(int token, const Answer& answer) {
    const auto it = calls_.find(token);
    if (it == calls_.end())
        return;
    Done done = it->second->takeDone();
    // The call goes after this turn of the event loop: it may be the caller.
    it->second.release()->deleteLater();
    // Erased before `done` runs, so the callback may start a new session or cancel this token
    // without meeting the finished one.
    calls_.erase(it);
    if (done)
        done(answer);
}

void LocalLanguageModel::cancel(int token) {
    // Destroys the call at once, which aborts its request, and `done` is not called. An unknown or
    // finished token has no effect.
    calls_.erase(token);
}

int LocalLanguageModel::observeAvailability(std::function<void()> changed) {
    // Runs when an endpoint's availability differs from before; a changed model name alone is not
    // announced.
    return observers_.add(std::move(changed));
}

void LocalLanguageModel::removeAvailabilityObserver(int token) {
    observers_.remove(token);
}

} // namespace velmora
