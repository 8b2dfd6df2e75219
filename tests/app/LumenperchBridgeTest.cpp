// The notch-app bridge against a companion server scripted in each test,
// through the real HTTP client, with a secret store in memory.

#include "app/LumenperchBridge.h"

#include "platform/local/LocalHttp.h"
#include "support/CompanionServer.h"
#include "support/FakeSecretStore.h"
#include "support/ModelFixture.h"
#include "support/ScriptedServer.h"
#include "support/Wait.h"
#include "support/WorkspaceFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;
using Request = ScriptedServer::Request;

// The exact texts of the bridge's status. The tests use them to tell which state the loop has
// reached, so a change of wording has to be made here as well.
const QString kOff = QStringLiteral("Off");
const QString kNotRunning = QStringLiteral("lumenperch isn't running");
const QString kWaiting = QStringLiteral("Waiting for you to allow velmora in the island…");
const QString kSaidNo = QStringLiteral("lumenperch said no. Turn this off and on to ask again.");
const QString kConnected = QStringLiteral("Connected");
const QString kReconnecting = QStringLiteral("Reconnecting…");

// Puts the shared bridge between a model that has it switched on, a secret store in memory and a
// scripted server. Tests script the server's answers per path, start the bridge and then wait for
// a status or a request, since the answers arrive later through the event loop.
class BridgeTest : public ::testing::Test {
protected:
    BridgeTest() {
        Prefs prefs;
        prefs.lumenperch = true;
        // The settings are saved before the model is made, so that it starts with the bridge
        // already on.
        Prefs::save(prefs, *f.defaults);
        f.makeModel();
        // Has to come before start(), or the first probe would go to another address.
        bridge.setBase(server.base());
    }

    /// Waits until the status reads `text`.
    bool waitStatus(const QString& text) {
        return velmora::test::waitUntil([&] { return bridge.status() == text; });
    }
    /// The last request for `path`.
    Request last(const QByteArray& path) const {
        // Later matches overwrite earlier ones. With no match the request stays empty, so callers
        // wait for the path first.
        Request found;
        for (const Request& r : server.requests())
            if (r.path == path)
                found = r;
        return found;
    }
    /// A companion app that answers the probe, approves with `token` and
    /// keeps the event stream open.
    void companion(const QByteArray& token = "t0k") {
        // Setting a handler for the same path again replaces it. Tests that need another answer
        // therefore call companion() first and override afterwards.
        server.on("/v1/status", [](Request& r) { ScriptedServer::answer(r, 200, "{}"); });
        server.on("/v1/register", [token](Request& r) {
            ScriptedServer::answer(r, 200, R"({"token":")" + token + R"("})");
        });
        server.on("/v1/activities", [](Request& r) { ScriptedServer::answer(r, 200, "{}"); });
        server.on("/v1/activities/launcher",
                  [](Request& r) { ScriptedServer::answer(r, 200, "{}"); });
        server.on("/v1/events", [this](Request& r) {
            // Keeps the open request, so that a test can write to the stream or close it later. It
            // is filled once the bridge has asked for the events.
            events = r;
            ScriptedServer::openStream(r, 200);
        });
    }
    void setToggle(bool on) {
        AppModel& model = f.model();
        // The order matters: persisting goes off before the setting changes and comes back on
        // after it.
        model.setPersist(false); // in memory: the test drives the bridge itself
        Prefs prefs = model.prefs();
        prefs.lumenperch = on;
        model.setPrefs(prefs);
        model.setPersist(true);
    }

    ModelFixture f;
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    // Declared before the server and so destroyed after it. The store and the HTTP client stay in
    // place while the server goes away.
    PlatformScope<SecretStore> secretsScope{secrets};
    PlatformScope<Http> httpScope{std::make_shared<LocalHttp>()};
    ScriptedServer server;
    // A reference to the one shared bridge and not a new one for each test, which is why the base
    // address is set again in the constructor.
    LumenperchBridge& bridge = LumenperchBridge::shared();
    Request events;
};

TEST_F(BridgeTest, ProbeAnswersDecideWhetherTheCompanionRuns) {
    // An error answer such as 500 or 404 still proves that something is listening, so it counts as
    // running. A 401 or a dropped connection counts as not running.
    const struct Row {
        const char* name;
        int status; // -1: the connection is dropped
        bool running;
    } rows[] = {{"500", 500, true}, {"404", 404, true}, {"401", 401, false}, {"none", -1, false}};
    for (const Row& row : rows) {
        server.on("/v1/status", [&](Request& r) {
            if (row.status < 0)
                ScriptedServer::drop(r);
            else
                ScriptedServer::answer(r, row.status, "{}");
        });
        // Left unanswered, so that the bridge stays in the waiting state long enough to be
        // checked.
        server.on("/v1/register", [](Request&) {}); // the user has not answered yet
        // The server counts over all rows, so the row starts from the count so far.
        const int probes = server.count("/v1/status");
        bridge.start();
        ASSERT_TRUE(waitStatus(row.running ? kWaiting : kNotRunning)) << row.name;
        EXPECT_EQ(bridge.registering(), row.running) << row.name;
        EXPECT_EQ(bridge.waitTimer().isActive(), !row.running) << row.name;
        if (!row.running) {
            // The wait for a companion that is not running is a flat 15 s, apart from the growing
            // back-off of a failed stream.
            EXPECT_EQ(bridge.waitTimer().interval(), 15000) << row.name;
            // The next probe comes when the wait is over.
            fireTimer(bridge.waitTimer());
            // One probe comes from start() and one from the fired timer, hence two more than
            // before.
            EXPECT_TRUE(server.waitFor("/v1/status", probes + 2)) << row.name;
        }
        // Ends the row's loop, whether it waits for an answer or for the timer, so that the next
        // start() begins anew.
        bridge.stop();
        EXPECT_EQ(bridge.status(), kOff);
    }
}

TEST_F(BridgeTest, FirstConnectionRegistersKeepsTheTokenPushesTheCardAndListens) {
    companion();
    std::optional<Request> registration;
    // Replaces the approving handler and only keeps the request. The state between asking and
    // being allowed can then be looked at before the answer goes out.
    server.on("/v1/register", [&](Request& r) { registration = r; });
    bridge.start();
    ASSERT_TRUE(server.waitFor("/v1/register"));
    EXPECT_EQ(bridge.status(), kWaiting);
    ASSERT_TRUE(registration);
    EXPECT_TRUE(bridge.registering());
    EXPECT_EQ(registration->method, "POST");
    EXPECT_EQ(registration->headers.value("content-type"), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(registration->body).object(),
              (QJsonObject{
                  {"app", "velmora"}, {"name", "velmora"}, {"scopes", QJsonArray{"activities"}}}));
    // No token exists yet, so the registration must go out without one.
    EXPECT_TRUE(registration->headers.value("authorization").isEmpty());

    ScriptedServer::answer(*registration, 200, R"({"token":"abc.DEF-123"})");
    ASSERT_TRUE(waitStatus(kConnected));
    EXPECT_FALSE(bridge.registering());
    // The token is stored as the server sent it, and the requests below carry the same text after
    // "Bearer ".
    EXPECT_EQ(secrets->secrets.value(LumenperchBridge::service()), "abc.DEF-123");
    ASSERT_TRUE(server.waitFor("/v1/activities"));
    const Request push = last("/v1/activities");
    EXPECT_EQ(push.headers.value("authorization"), "Bearer abc.DEF-123");
    const QJsonObject card = QJsonDocument::fromJson(push.body).object();
    EXPECT_EQ(card.value("id"), "launcher");
    EXPECT_EQ(card.value("title"), "velmora");
    ASSERT_TRUE(server.waitFor("/v1/events"));
    EXPECT_EQ(events.method, "GET");
    EXPECT_EQ(events.headers.value("authorization"), "Bearer abc.DEF-123");

    // Turned off and on, the kept token connects without asking again; off
    // removes the card.
    bridge.stop();
    // The card is removed by a request of its own that is still under way when stop() returns, so
    // it has to be waited for.
    ASSERT_TRUE(server.waitFor("/v1/activities/launcher"));
    EXPECT_EQ(last("/v1/activities/launcher").method, "DELETE");
    EXPECT_EQ(last("/v1/activities/launcher").headers.value("authorization"), "Bearer abc.DEF-123");
    bridge.start();
    ASSERT_TRUE(server.waitFor("/v1/events", 2));
    EXPECT_EQ(bridge.status(), kConnected);
    // Still the one registration from the first start: the second took its token from the store.
    EXPECT_EQ(server.count("/v1/register"), 1);
}

TEST_F(BridgeTest, RegistrationAnswersThatCountAsNo) {
    // Each row is an answer without a usable token. A refusal counts even if its body holds one. A
    // token with a line break would end the Authorization header early and start another one, and
    // 5000 characters are over the accepted length.
    const struct Row {
        const char* name;
        int status; // -1: dropped
        QByteArray body;
    } rows[] = {
        {"refused", 403, R"({"token":"t"})"},
        {"not an object", 200, R"(["t"])"},
        {"number token", 200, R"({"token":5})"},
        {"no token", 200, R"({})"},
        {"not JSON", 200, "token"},
        {"header break", 200, R"({"token":"t\r\nX-Evil: 1"})"},
        {"empty", 200, R"({"token":""})"},
        {"too long", 200, R"({"token":")" + QByteArray(5000, 'a') + R"("})"},
        {"dropped", -1, {}},
    };
    for (const Row& row : rows) {
        companion();
        server.on("/v1/register", [&](Request& r) {
            if (row.status < 0)
                ScriptedServer::drop(r);
            else
                ScriptedServer::answer(r, row.status, row.body);
        });
        bridge.start();
        ASSERT_TRUE(waitStatus(kSaidNo)) << row.name;
        // A no ends the loop by itself and leaves no timer behind, since only turning the bridge
        // off and on asks again. That is also why the next row can start without a stop().
        EXPECT_FALSE(bridge.running()) << row.name;
        EXPECT_FALSE(bridge.waitTimer().isActive()) << row.name;
        EXPECT_TRUE(secrets->secrets.isEmpty()) << row.name;
        EXPECT_EQ(server.count("/v1/events"), 0) << row.name;
    }
}

TEST_F(BridgeTest, ActionEventsOpenTheLauncherAndCloseTheWorkspace) {
    // A stored token skips the registration, so the bridge goes straight to the event stream.
    secrets->secrets.insert(LumenperchBridge::service(), "t0k");
    companion();
    AppModel& model = f.model();
    const Workspace work = WorkspaceFixture::workspace("Work", {}, Workspace::Others::keep);
    model.setWorkspaces({work});
    // The open workspace gives the "close" action something visible to change.
    model.setActiveWorkspace(work.id);
    bridge.start();
    ASSERT_TRUE(server.waitFor("/v1/events"));
    EXPECT_EQ(bridge.status(), kConnected);
    EXPECT_EQ(server.count("/v1/register"), 0);
    LauncherController& launcher = LauncherController::shared();

    // Data without the event name "action" does nothing; names are trimmed
    // but compared with case; malformed data and other fields are skipped
    // and the stream goes on.
    ScriptedServer::write(events, "data: {\"action\":\"open\"}\n"
                                  "event: other\ndata: {\"action\":\"open\"}\n"
                                  "event: Action\ndata: {\"action\":\"open\"}\n"
                                  "event:action  \n"
                                  "data: not json\ndata: [1]\ndata: {\"action\":7}\n"
                                  "data: {\"action\":\"wave\"}\n: a comment\nid: 3\n"
                                  "data: {\"action\":\"close\"}\n");
    // "close" is the last line written, so once it has acted the lines before it have been read.
    // Only then does a hidden launcher prove that the earlier "open" lines were skipped.
    ASSERT_TRUE(velmora::test::waitUntil([&] { return !model.activeWorkspace(); }));
    EXPECT_FALSE(launcher.isShown());
    // The name holds across an empty line.
    ScriptedServer::write(events, "\ndata: {\"action\":\"open\"}\n");
    ASSERT_TRUE(velmora::test::waitUntil([&] { return launcher.isShown(); }));
    // The launcher is shared between tests, so it is not left showing.
    launcher.hide();
    EXPECT_EQ(bridge.status(), kConnected);
}

TEST_F(BridgeTest, StreamEndsAndFailuresBackOffUpToAMinute) {
    secrets->secrets.insert(LumenperchBridge::service(), "t0k");
    companion();
    bridge.start();
    ASSERT_TRUE(server.waitFor("/v1/events"));

    // An ended stream (also a 404 one) waits 2 s; the next failure waits 4 s.
    ScriptedServer::close(events);
    ASSERT_TRUE(velmora::test::waitUntil([&] { return bridge.waitTimer().isActive(); }));
    EXPECT_EQ(bridge.waitTimer().interval(), 2000);
    // A stream that was open and ended leaves the status at "Connected" during the wait. A failed
    // request, further down, turns it to "Reconnecting…".
    EXPECT_EQ(bridge.status(), kConnected);
    // The body has no event in it and the stream ends at once. As the stream did open, the wait is
    // 2 s again and does not grow to 4 s.
    server.on("/v1/events", [](Request& r) {
        ScriptedServer::openStream(r, 404);
        ScriptedServer::write(r, "Not found\n");
        ScriptedServer::close(r);
    });
    fireTimer(bridge.waitTimer());
    ASSERT_TRUE(server.waitFor("/v1/events", 2));
    ASSERT_TRUE(velmora::test::waitUntil([&] { return bridge.waitTimer().isActive(); }));
    EXPECT_EQ(bridge.waitTimer().interval(), 2000);

    // From here the connection is dropped before any answer, which counts as a failure and makes
    // the wait grow.
    server.on("/v1/events", [](Request& r) { ScriptedServer::drop(r); });
    QList<int> waits;
    // Two event requests were made above, so the first pass here waits for the third.
    for (int pass = 3; pass <= 9; ++pass) {
        fireTimer(bridge.waitTimer());
        ASSERT_TRUE(server.waitFor("/v1/events", pass));
        // The active timer shows that the failure has been dealt with, so the status and the
        // interval can be read now.
        ASSERT_TRUE(velmora::test::waitUntil([&] { return bridge.waitTimer().isActive(); }));
        EXPECT_EQ(bridge.status(), kReconnecting);
        waits.append(bridge.waitTimer().interval() / 1000);
    }
    // The wait doubles from the 2 s before: 4, 8, 16, 32. The next would be 64 and is held at 60.
    EXPECT_EQ(waits, (QList<int>{4, 8, 16, 32, 60, 60, 60}));
    // Each pass probes first.
    EXPECT_EQ(server.count("/v1/status"), 9);
}

TEST_F(BridgeTest, RevokedTokenIsForgottenAndTheNextPassAsksAgainAfterTheBackOff) {
    // The stored token is "old" and a new registration hands out "new", so the header shows which
    // of them was used.
    secrets->secrets.insert(LumenperchBridge::service(), "old");
    companion("new");
    server.on("/v1/events", [](Request& r) { ScriptedServer::answer(r, 401, "{}"); });
    bridge.start();
    ASSERT_TRUE(server.waitFor("/v1/events"));
    ASSERT_TRUE(velmora::test::waitUntil([&] { return bridge.waitTimer().isActive(); }));
    EXPECT_FALSE(secrets->secrets.contains(LumenperchBridge::service()));
    // Forgetting the token does not ask for a new one at once. The registration waits for the
    // timer.
    EXPECT_EQ(server.count("/v1/register"), 0);

    // A companion app that approves and then refuses at once does not spin:
    // each round waits longer.
    QList<int> waits{bridge.waitTimer().interval() / 1000};
    // The first event request came from start(), so round 1 waits for the second.
    for (int round = 1; round <= 4; ++round) {
        fireTimer(bridge.waitTimer());
        ASSERT_TRUE(server.waitFor("/v1/events", round + 1));
        ASSERT_TRUE(velmora::test::waitUntil([&] { return bridge.waitTimer().isActive(); }));
        waits.append(bridge.waitTimer().interval() / 1000);
    }
    // An approved registration does not reset the back-off. The wait goes on doubling, because the
    // stream itself has not opened.
    EXPECT_EQ(waits, (QList<int>{2, 4, 8, 16, 32}));
    // One registration per round: each round's token is refused and forgotten, so the next round
    // has to ask again.
    EXPECT_EQ(server.count("/v1/register"), 4);
    EXPECT_EQ(last("/v1/events").headers.value("authorization"), "Bearer new");
}

TEST_F(BridgeTest, AStoppedLoopChangesNothingMore) {
    companion();
    std::optional<Request> probe;
    // Holds the probe back, so that its answer can be sent after the loop has been stopped.
    server.on("/v1/status", [&](Request& r) { probe = r; });
    bridge.start();
    ASSERT_TRUE(server.waitFor("/v1/status"));
    bridge.stop();
    ScriptedServer::answer(*probe, 200, "{}");

    // A registration answered after a restart's stop belongs to nobody.
    std::optional<Request> registration;
    server.on("/v1/status", [](Request& r) { ScriptedServer::answer(r, 200, "{}"); });
    server.on("/v1/register", [&](Request& r) { registration = r; });
    bridge.start();
    ASSERT_TRUE(waitStatus(kWaiting));
    bridge.stop();
    EXPECT_FALSE(bridge.registering());
    // This answer belongs to the loop stopped above. Were it accepted, "late" could end up in the
    // store in place of "mine".
    ScriptedServer::answer(*registration, 200, R"({"token":"late"})");
    // A later loop's own registration is answered, and only it counts.
    server.on("/v1/register",
              [](Request& r) { ScriptedServer::answer(r, 200, R"({"token":"mine"})"); });
    bridge.start();
    ASSERT_TRUE(waitStatus(kConnected));
    EXPECT_EQ(secrets->secrets.value(LumenperchBridge::service()), "mine");
    // One request was answered late and one in time. The probe answered after its stop led to
    // none.
    EXPECT_EQ(server.count("/v1/register"), 2);

    bridge.stop();
    EXPECT_EQ(bridge.status(), kOff);
    EXPECT_FALSE(bridge.running());
    // Waiting for the card's removal lets the event loop run on after stop(), and the status must
    // still read "Off" afterwards.
    ASSERT_TRUE(server.waitFor("/v1/activities/launcher"));
    EXPECT_EQ(bridge.status(), kOff);
    // One probe for each of the three starts.
    EXPECT_EQ(server.count("/v1/status"), 3);
}

TEST_F(BridgeTest, UpdatePushesOnlyWhileOn) {
    companion();
    secrets->secrets.insert(LumenperchBridge::service(), "t0k");
    // Off in the model only. The bridge's loop is not started in this test, so the requests come
    // from update() and stop() alone, with the stored token.
    setToggle(false);
    bridge.update();
    bridge.stop(); // off still removes the card
    // The removal is sent after the call to update(), so by the time it arrives an unwanted push
    // would have had its chance to show.
    ASSERT_TRUE(server.waitFor("/v1/activities/launcher"));
    EXPECT_EQ(server.count("/v1/activities"), 0);

    setToggle(true);
    AppModel& model = f.model();
    const Workspace work = WorkspaceFixture::workspace("Deep work", {}, Workspace::Others::keep);
    model.setWorkspaces({work});
    // Called before the workspace is opened, yet the card must carry its name. The push therefore
    // reads the model later and not inside this call.
    bridge.update();
    // The card shows the state after the caller's own changes.
    model.setActiveWorkspace(work.id);
    ASSERT_TRUE(server.waitFor("/v1/activities"));
    const Request push = last("/v1/activities");
    EXPECT_EQ(push.headers.value("authorization"), "Bearer t0k");
    const QJsonObject card = QJsonDocument::fromJson(push.body).object();
    EXPECT_EQ(card.value("title"), "Deep work");
    EXPECT_EQ(card.value("subtitle"), "Workspace");
}

TEST_F(BridgeTest, WithoutASecretStoreItSaysSoInsteadOfWaiting) {
    companion();
    // Without a place to keep the token, asking the user would be of no use, so the loop ends
    // before it registers.
    secrets->noStore = true;
    bridge.start();
    ASSERT_TRUE(velmora::test::waitUntil([&] { return !bridge.running(); }));
    EXPECT_TRUE(bridge.status().contains(QStringLiteral("no secret store")))
        << bridge.status().toStdString();
    EXPECT_EQ(server.count("/v1/register"), 0);

    // A store that will not keep the token after the user allowed it.
    secrets->noStore = false;
    // Here the store is there but the write fails after the approval. The bridge stops without
    // opening the stream, so that the loss is reported and not hidden behind a connection that
    // would not last.
    secrets->writeResult = SecretStore::Result::failed;
    bridge.start();
    ASSERT_TRUE(velmora::test::waitUntil([&] { return !bridge.running(); }));
    EXPECT_TRUE(bridge.status().startsWith(QStringLiteral("velmora couldn't keep")))
        << bridge.status().toStdString();
    EXPECT_EQ(server.count("/v1/register"), 1);
    EXPECT_EQ(server.count("/v1/events"), 0);
}

// The whole road against a companion server that behaves like the real one.
TEST_F(BridgeTest, EndToEndWithACompanionApp) {
    CompanionServer companion;
    // Moves the bridge from the fixture's scripted server to this one, which has to happen before
    // start().
    bridge.setBase(companion.base());
    const auto wait = [&](auto done) { return velmora::test::waitUntil(done); };
    bridge.start();
    ASSERT_TRUE(wait([&] { return companion.waitingRegistrations() == 1; }));
    EXPECT_EQ(bridge.status(), kWaiting);
    companion.approve();
    ASSERT_TRUE(wait([&] { return companion.listeners() == 1; }));
    EXPECT_EQ(bridge.status(), kConnected);
    // The card and the event stream are separate requests, so a listener does not yet mean that
    // the card has arrived.
    ASSERT_TRUE(wait([&] { return companion.cards().contains(QStringLiteral("launcher")); }));
    EXPECT_EQ(companion.cards().value(QStringLiteral("launcher")).value("title"), "velmora");

    // Opening a workspace shows it on the card; the card's buttons act.
    AppModel& model = f.model();
    const Workspace work = WorkspaceFixture::workspace("Write", {}, Workspace::Others::keep);
    model.setWorkspaces({work});
    model.setActiveWorkspace(work.id);
    // The test changed the model by itself, so it also has to ask for the new card.
    bridge.update();
    const auto title = [&] {
        return companion.cards().value(QStringLiteral("launcher")).value("title").toString();
    };
    ASSERT_TRUE(wait([&] { return title() == QStringLiteral("Write"); }));
    companion.tap(QStringLiteral("open"));
    ASSERT_TRUE(wait([&] { return LauncherController::shared().isShown(); }));
    LauncherController::shared().hide();
    // The button closes the workspace in the model. The title goes back to "velmora" with the
    // update() that follows.
    companion.tap(QStringLiteral("close"));
    ASSERT_TRUE(wait([&] { return !model.activeWorkspace(); }));
    bridge.update();
    ASSERT_TRUE(wait([&] { return title() == QStringLiteral("velmora"); }));

    // Revoked: the stream ends, the old token is refused, and after its
    // back-off the bridge asks again and carries on.
    companion.revokeAll();
    ASSERT_TRUE(wait([&] { return bridge.waitTimer().isActive(); }));
    // Two waits are needed. The first follows the ended stream, and its pass still sends the old
    // token, which is refused and forgotten. Only the pass after the second wait finds no token
    // and registers.
    fireTimer(bridge.waitTimer());
    ASSERT_TRUE(wait([&] { return bridge.status() == kReconnecting; }));
    ASSERT_TRUE(bridge.waitTimer().isActive());
    fireTimer(bridge.waitTimer());
    ASSERT_TRUE(wait([&] { return companion.waitingRegistrations() == 1; }));
    companion.approve();
    ASSERT_TRUE(wait([&] { return companion.listeners() == 1; }));
    EXPECT_EQ(bridge.status(), kConnected);

    bridge.stop();
    // Turning the bridge off takes its card away from the companion as well.
    ASSERT_TRUE(wait([&] { return companion.cards().isEmpty(); }));
    EXPECT_EQ(bridge.status(), kOff);
}

} // namespace
} // namespace velmora
