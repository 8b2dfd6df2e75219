/*
 * Runs LocalLanguageModel against small HTTP servers on this machine and checks what it sends,
 * what it reports and when it gives up. A session first looks at the server's model list, then
 * posts chat requests, running the tools the model asks for between them, until a JSON object or
 * an error comes back. Scripted replies are therefore listed in that order: the model list first,
 * then one reply for each chat request. Results arrive through callbacks, so the helpers wait for
 * them before returning. The last test swaps in a server that never finishes its answer, to
 * exercise the time limits.
 */
#include "platform/local/LocalLanguageModel.h"

#include "core/base/Clock.h"
#include "platform/local/LocalHttp.h"
#include "support/ModelServer.h"
#include "support/ScriptedServer.h"
#include "support/Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;
using A = LanguageModel::Availability;

namespace {

/// Records what is sent and answers nothing.
class RecordingHttp : public Http {
public:
    // Has to stay empty for an address on another computer.
    QList<QUrl> sent;
    // The completion is dropped without being called, so a model that waited on the network would
    // never answer. An answer received through this class must have been decided locally.
    void send(const Request& request, Completion) override { sent.append(request.url); }
};

// Holds what one case needs. The loops build a new one for each case, so request counts and a
// remembered availability do not carry over from one case to the next.
struct Fixture {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Built from clock, so it must be declared after it. Members are destroyed in reverse order,
    // which ends the scope while the clock member is still there.
    ClockScope clockScope{clock};
    ModelServer server;
    std::shared_ptr<LocalHttp> http = std::make_shared<LocalHttp>();

    LocalLanguageModel model(LocalLanguageModel::Timing timing = {}) const {
        return LocalLanguageModel(http, timing);
    }
    // An empty name leaves the choice to the model, which then takes the first one the server
    // lists.
    LanguageModel::Endpoint endpoint(const QString& name = {}) const {
        return {server.url(), name};
    }
};

// Turns the callback into a return value. If no answer comes in time it returns checking, which no
// caller expects, so the caller's own comparison fails as well.
A waitForCheck(LocalLanguageModel& model, const LanguageModel::Endpoint& endpoint) {
    std::optional<A> got;
    model.checkAvailability(endpoint, [&](A a) { got = a; });
    EXPECT_TRUE(velmora::test::waitUntil([&] { return got.has_value(); }));
    return got.value_or(A::checking);
}

LanguageModel::Session session() {
    LanguageModel::Session s;
    s.instructions = QStringLiteral("Plan a workspace.");
    s.tools = {
        {QStringLiteral("findApps"), QStringLiteral("Finds apps."),
         QJsonObject{{"type", "object"},
                     {"properties", QJsonObject{{"purpose", QJsonObject{{"type", "string"}}}}},
                     {"required", QJsonArray{"purpose"}}},
         [](const QJsonObject& arguments) {
             // The reply is built from the arguments, so "Zoom for video calls" in the second
             // request proves that the model's arguments reached the tool.
             return QStringLiteral("Zoom for ") + arguments.value("purpose").toString();
         }}};
    s.schemaName = QStringLiteral("Plan");
    // QJsonObject keeps its keys sorted, so "alpha" comes before "zeta" in it whatever the order
    // written here. Only the "required" array keeps the intended order, and the names are chosen
    // so that the two orders differ.
    s.schema = QJsonObject{
        {"type", "object"},
        {"properties", QJsonObject{{"zeta", QJsonObject{{"type", "string"}}},
                                   {"alpha", QJsonObject{{"type", "array"}, {"maxItems", 5}}}}},
        {"required", QJsonArray{"zeta", "alpha"}}};
    s.temperature = 0.2;
    s.prompt = QStringLiteral("set me up for a client call");
    return s;
}

LanguageModel::Answer respond(LocalLanguageModel& model, const LanguageModel::Endpoint& endpoint,
                              const LanguageModel::Session& s = session()) {
    std::optional<LanguageModel::Answer> got;
    model.respond(endpoint, s, [&](const LanguageModel::Answer& a) { got = a; });
    EXPECT_TRUE(velmora::test::waitUntil([&] { return got.has_value(); }));
    return got.value_or(LanguageModel::Answer{std::nullopt, QStringLiteral("no answer")});
}

} // namespace

TEST(LocalLanguageModelTest, OnlyThisComputerIsLocal) {
    // The whole 127.x.x.x range counts as local, and the host is compared without regard to case.
    // "127.0.0.1.example.com" is an ordinary host name that merely begins like a loopback address,
    // so a prefix comparison would wrongly accept it. A loopback host with a scheme such as ftp is
    // refused too.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:11434/v1", true}, {"http://localhost:8080/v1", true},
        {"https://LOCALHOST/v1", true},      {"http://127.3.2.1/v1", true},
        {"http://[::1]:8080/v1", true},      {"http://10.0.0.2:11434/v1", false},
        {"http://example.com/v1", false},    {"http://127.0.0.1.example.com/v1", false},
        {"ftp://127.0.0.1/v1", false},       {"not a url", false},
    };
    for (const auto& [url, local] : cases)
        EXPECT_EQ(LocalLanguageModel::isLocal(QUrl(QString::fromUtf8(url))), local) << url;

    // Another computer is never contacted, not even to look.
    auto recording = std::make_shared<RecordingHttp>();
    LocalLanguageModel model(recording);
    const LanguageModel::Endpoint remote{QStringLiteral("http://192.168.1.20:11434/v1"), {}};
    EXPECT_EQ(model.availability(remote), A::notLocal);
    EXPECT_EQ(waitForCheck(model, remote), A::notLocal);
    const LanguageModel::Answer answer = [&] {
        std::optional<LanguageModel::Answer> got;
        model.respond(remote, session(), [&](const LanguageModel::Answer& a) { got = a; });
        EXPECT_TRUE(velmora::test::waitUntil([&] { return got.has_value(); }));
        return *got;
    }();
    EXPECT_FALSE(answer.content);
    EXPECT_TRUE(answer.error.contains("not on this computer"));
    // The same recorder served availability(), checkAvailability() and respond(), so this covers
    // all three ways of reaching the server.
    EXPECT_TRUE(recording->sent.isEmpty());
}

TEST(LocalLanguageModelTest, AvailabilityFollowsTheServersModelList) {
    struct Case {
        const char* name;
        ModelServer::Reply reply;
        QString model;
        A expected;
        // What modelName() gives after the check; empty when there is no model to use.
        QString used;
    };
    // A reply of 404 and a page that is not JSON both count as no server, while a valid list
    // without a usable model counts as noModel. A named model that is not listed is not replaced
    // by the first one.
    const Case cases[] = {
        {"first listed", ModelServer::models({"llama3", "qwen"}), {}, A::available, "llama3"},
        {"named and listed", ModelServer::models({"llama3", "qwen"}), "qwen", A::available, "qwen"},
        {"named, not listed", ModelServer::models({"llama3"}), "qwen", A::noModel, {}},
        {"no model", ModelServer::models({}), {}, A::noModel, {}},
        {"not a model server", {404, "not found", {}, false}, {}, A::noServer, {}},
        {"not JSON", {200, "<html>", {}, false}, {}, A::noServer, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.server.replies = {c.reply};
        LocalLanguageModel model = f.model();
        EXPECT_EQ(waitForCheck(model, f.endpoint(c.model)), c.expected) << c.name;
        EXPECT_EQ(model.modelName(f.endpoint(c.model)), c.used) << c.name;
        // Still one request after modelName() was asked, so the name comes from the look already
        // made.
        EXPECT_EQ(f.server.requestsTo("/v1/models").size(), 1) << c.name;
    }

    // No server at all.
    Fixture f;
    LocalLanguageModel model = f.model();
    // Nothing is expected to listen on port 1, so the connection itself fails. The outcome is the
    // same as for a server that answers with something else.
    const LanguageModel::Endpoint closed{QStringLiteral("http://127.0.0.1:1/v1"), {}};
    EXPECT_EQ(waitForCheck(model, closed), A::noServer);
}

TEST(LocalLanguageModelTest, AvailabilityIsKeptForAFewSecondsAndChangesAreTold) {
    Fixture f;
    // The two looks get different answers, so a second look shows up both in the result and in the
    // observer's count.
    f.server.replies = {ModelServer::models({}), ModelServer::models({"llama3"})};
    LocalLanguageModel model = f.model();
    int told = 0;
    model.observeAvailability([&] { ++told; });

    EXPECT_EQ(model.availability(f.endpoint()), A::checking); // the first look starts
    ASSERT_TRUE(velmora::test::waitUntil([&] { return told == 1; }));
    EXPECT_EQ(model.availability(f.endpoint()), A::noModel);
    f.clock->advance(4.0);
    EXPECT_EQ(model.availability(f.endpoint()), A::noModel);
    // checkAvailability() uses the remembered result as well and does not force a new look.
    EXPECT_EQ(waitForCheck(model, f.endpoint()), A::noModel);
    EXPECT_EQ(f.server.requests.size(), 1); // still fresh: no second look

    // The result is now 6 seconds old by the manual clock, against 4 above, so the limit lies
    // between the two.
    f.clock->advance(2.0);
    EXPECT_EQ(model.availability(f.endpoint()), A::noModel); // stale: answered, and looked again
    // The observer is told again because the second look turned noModel into available. Until it
    // arrives, availability() keeps giving the old answer.
    ASSERT_TRUE(velmora::test::waitUntil([&] { return told == 2; }));
    EXPECT_EQ(model.availability(f.endpoint()), A::available);
    EXPECT_EQ(f.server.requests.size(), 2);
}

TEST(LocalLanguageModelTest, ASessionSendsToolsSchemaAndTemperatureAndAnswersToolCalls) {
    Fixture f;
    // One reply for the look, one for each of the two chat turns. The final content is wrapped in
    // a Markdown code fence, which has to be removed before it parses as JSON.
    f.server.replies = {
        ModelServer::models({"llama3"}),
        ModelServer::toolCalls({{"findApps", QJsonObject{{"purpose", "video calls"}}}}),
        ModelServer::content(QStringLiteral("```json\n{\"zeta\":\"z\",\"alpha\":[]}\n```")),
    };
    LocalLanguageModel model = f.model();
    const LanguageModel::Answer answer = respond(model, f.endpoint());
    ASSERT_TRUE(answer.content) << answer.error.toStdString();
    EXPECT_EQ(answer.content->value("zeta").toString(), QStringLiteral("z"));

    const QList<ModelServer::Request> chats = f.server.requestsTo("/v1/chat/completions");
    ASSERT_EQ(chats.size(), 2);
    EXPECT_EQ(chats[0].method, "POST");
    const QJsonObject first = chats[0].json();
    EXPECT_EQ(first.value("model").toString(), QStringLiteral("llama3"));
    EXPECT_DOUBLE_EQ(first.value("temperature").toDouble(), 0.2);
    // The default of true makes a missing "stream" key fail as well: the request must say false
    // outright.
    EXPECT_FALSE(first.value("stream").toBool(true));
    const QJsonObject tool = first.value("tools").toArray().at(0).toObject();
    EXPECT_EQ(tool.value("type").toString(), QStringLiteral("function"));
    EXPECT_EQ(tool.value("function").toObject().value("name").toString(), "findApps");
    EXPECT_EQ(tool.value("function").toObject().value("description").toString(), "Finds apps.");
    const QJsonObject format = first.value("response_format").toObject();
    EXPECT_EQ(format.value("type").toString(), QStringLiteral("json_schema"));
    EXPECT_EQ(format.value("json_schema").toObject().value("schema").toObject(), session().schema);
    const QJsonArray messages = first.value("messages").toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject().value("role").toString(), QStringLiteral("system"));
    EXPECT_TRUE(messages[0].toObject().value("content").toString().startsWith("Plan a workspace."));
    // The schema goes out twice, as text in the system message and as response_format. The text is
    // compact JSON, hence no space after the colon.
    EXPECT_TRUE(messages[0].toObject().value("content").toString().contains("\"maxItems\":5"));
    EXPECT_EQ(messages[1].toObject().value("content").toString(), session().prompt);
    // The schema's properties go out in the order of "required", not sorted.
    EXPECT_LT(chats[0].body.indexOf("\"zeta\""), chats[0].body.indexOf("\"alpha\""));

    // The second request carries the model's tool call and the tool's answer.
    const QJsonArray second = chats[1].json().value("messages").toArray();
    // The conversation is resent in full: system, user, the model's message with its tool call,
    // then the tool's answer.
    ASSERT_EQ(second.size(), 4);
    EXPECT_EQ(second[2].toObject().value("tool_calls").toArray().size(), 1);
    const QJsonObject result = second[3].toObject();
    EXPECT_EQ(result.value("role").toString(), QStringLiteral("tool"));
    // The id must be the one the model gave its call, as that is what ties an answer to a call.
    EXPECT_EQ(result.value("tool_call_id").toString(), QStringLiteral("call_1"));
    EXPECT_EQ(result.value("content").toString(), QStringLiteral("Zoom for video calls"));
}

TEST(LocalLanguageModelTest, FailuresAreReportedAsErrors) {
    struct Case {
        const char* name;
        QList<ModelServer::Reply> chat;
        const char* error;
        int chatRequests;
    };
    // Nine replies are ready but only eight requests are expected, so the session stops at its own
    // limit and not because the server ran out. The tool asked for is not one the session offers,
    // and that alone does not end the session.
    QList<ModelServer::Reply> endless;
    for (int i = 0; i < 9; ++i)
        endless.append(ModelServer::toolCalls({{"listLayouts", QJsonObject()}}));
    // A 500 reply has its message taken from the error object in the body. The 307 counts as a
    // plain failure: following it would carry the session's prompt to another computer.
    const Case cases[] = {
        {"malformed JSON", {ModelServer::content(QStringLiteral("{\"zeta\": "))}, "not JSON", 1},
        {"not an object", {ModelServer::content(QStringLiteral("[1,2]"))}, "not a JSON object", 1},
        {"server error",
         {{500, R"({"error":{"message":"model crashed"}})", {}, false}},
         "status 500: model crashed",
         1},
        {"no message", {{200, R"({"choices":[]})", {}, false}}, "holds no message", 1},
        {"redirect not followed",
         {{307, "", "Location: http://example.com/v1/chat/completions\r\n", false}},
         "status 307",
         1},
        {"tools asked for ever", endless, "asked for tools 8 times", 8},
        {"time-out", {{200, {}, {}, true}}, "took longer than 0.3 s", 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.server.replies = {ModelServer::models({"llama3"})};
        f.server.replies.append(c.chat);
        LocalLanguageModel::Timing timing;
        // 300 ms is what the error text shows as "0.3 s", so the two must be changed together.
        timing.sessionMs = 300;
        // Only the time-out case runs out of time; the others answer at once.
        if (QByteArray(c.name) != "time-out")
            timing.sessionMs = 20000;
        LocalLanguageModel model = f.model(timing);
        const LanguageModel::Answer answer = respond(model, f.endpoint());
        EXPECT_FALSE(answer.content) << c.name;
        EXPECT_TRUE(answer.error.contains(QString::fromUtf8(c.error)))
            << c.name << ": " << answer.error.toStdString();
        EXPECT_EQ(f.server.requestsTo("/v1/chat/completions").size(), c.chatRequests) << c.name;
        // Only the deadline sets timedOut, which lets a caller tell a slow server from one that
        // gave a bad answer.
        EXPECT_EQ(answer.timedOut, QByteArray(c.name) == "time-out") << c.name;
    }

    // A server without a model is not asked to plan.
    Fixture f;
    f.server.replies = {ModelServer::models({})};
    LocalLanguageModel model = f.model();
    EXPECT_TRUE(respond(model, f.endpoint()).error.contains("no model"));
    EXPECT_TRUE(f.server.requestsTo("/chat/completions").isEmpty());
}

TEST(LocalLanguageModelTest, ACancelledSessionIsNeverAnswered) {
    Fixture f;
    // The last field of the second reply makes the server hold the request open without answering,
    // so the session is still running when it is cancelled.
    f.server.replies = {ModelServer::models({"llama3"}), {200, {}, {}, true}};
    LocalLanguageModel model = f.model();
    bool answered = false;
    const int token = model.respond(f.endpoint(), session(),
                                    [&](const LanguageModel::Answer&) { answered = true; });
    // Waits until the chat request has reached the server, so that the cancel hits a session in
    // mid-request and not one still waiting for the model list.
    ASSERT_TRUE(velmora::test::waitUntil(
        [&] { return f.server.requestsTo("/chat/completions").size() == 1; }));
    model.cancel(token);
    // Later answers for it (here: none ever come) would be dropped too.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

/// A server that answers every look at its models list one byte at a time,
/// each soon after the one before, so that a request's silence time-out
/// never ends the wait: only a total deadline does.
struct TricklingServer {
    ScriptedServer server;
    // Requests whose answers are still open. They are kept here so that the timer can go on
    // writing to them after the handler has returned.
    QList<ScriptedServer::Request> answering;
    // Declared last and so destroyed first: its callback uses the list above, which must outlive
    // it.
    QTimer trickle;

    TricklingServer() {
        // Opens a JSON object and leaves it open. The spaces that follow are legal JSON
        // whitespace, so the answer is never complete and never plainly wrong.
        server.on("/v1/models", [this](ScriptedServer::Request& request) {
            ScriptedServer::openStream(request, 200, "application/json");
            ScriptedServer::write(request, "{");
            answering.append(request);
        });
        QObject::connect(&trickle, &QTimer::timeout, [this] {
            for (const ScriptedServer::Request& request : std::as_const(answering))
                ScriptedServer::write(request, " ");
        });
        // One byte every 20 ms, far shorter than the 300 ms limits used below.
        trickle.start(20);
    }
    LanguageModel::Endpoint endpoint() const {
        return {server.base().toString() + QStringLiteral("/v1"), {}};
    }
};

TEST(LocalLanguageModelTest, AServerThatTricklesItsAnswerRunsIntoTheDeadlines) {
    const auto http = std::make_shared<LocalHttp>();

    // The look at the server ends after its own time in all: no server, and
    // the sessions that waited for the look hear so at once.
    {
        TricklingServer slow;
        LocalLanguageModel::Timing timing;
        timing.probeMs = 300;
        LocalLanguageModel model(http, timing);
        EXPECT_EQ(waitForCheck(model, slow.endpoint()), A::noServer);
        // The failed look is remembered like any other result, so asking again at once does not
        // start a second one.
        EXPECT_EQ(model.availability(slow.endpoint()), A::noServer);
        EXPECT_EQ(slow.server.count("/v1/models"), 1);
    }

    // A session's deadline runs from its start, the look included: each of
    // two sessions ends in its time while the look still trickles, the
    // second not queued behind the first.
    {
        TricklingServer slow;
        LocalLanguageModel::Timing timing;
        // Ten minutes, so the look cannot end during the test and only the session's own 300 ms
        // limit can produce the answers.
        timing.probeMs = 600000;
        timing.sessionMs = 300;
        LocalLanguageModel model(http, timing);
        QList<LanguageModel::Answer> answers;
        // Both sessions start before either can be answered, so they wait on the same look, which
        // is why the server sees one request for its list.
        for (int i = 0; i < 2; ++i)
            model.respond(slow.endpoint(), session(),
                          [&](const LanguageModel::Answer& a) { answers.append(a); });
        ASSERT_TRUE(velmora::test::waitUntil([&] { return answers.size() == 2; }));
        for (const LanguageModel::Answer& answer : answers) {
            EXPECT_FALSE(answer.content);
            EXPECT_TRUE(answer.timedOut);
            EXPECT_TRUE(answer.error.contains(QStringLiteral("took longer than 0.3 s")))
                << answer.error.toStdString();
        }
        // The look was still under way: nothing was sent to plan.
        EXPECT_EQ(slow.server.count("/v1/models"), 1);
        EXPECT_EQ(slow.server.count("/v1/chat/completions"), 0);
    }
}
