/*
 * Drives the shared Ask engine from question to plan, and from plan to opened apps or a saved
 * workspace. A question is answered either from a language model's JSON or by keyword matching,
 * and the tests tell the two apart by `byModel` and `lastModelIssue`. Planning finishes after
 * `submit` or `propose` has returned, so a test first waits for the phase, the callback or a model
 * session and only then reads results. The engine and the launcher are reached through `shared()`,
 * while the fixture supplies the apps, the screen and the model they work with.
 */
#include "smart/AskEngine.h"

#include "core/ask/AskFallback.h"
#include "core/base/Localized.h"
#include "core/base/Uuid.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherInput.h"
#include "launcher/LauncherState.h"
#include "platform/local/LocalHttp.h"
#include "platform/local/LocalLanguageModel.h"
#include "support/FakeLanguageModel.h"
#include "support/Language.h"
#include "support/ModelFixture.h"
#include "support/ModelServer.h"
#include "support/Wait.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;
using namespace velmora::test;
using Kind = AskEngine::Phase::Kind;
using A = LanguageModel::Availability;

namespace {

constexpr const char* kCall = "set me up for a client call";

/// Zoom (a meeting app), Calendar and Notes installed and scanned; a fake
/// model; one 1512 × 982 screen.
struct AskFixture {
    // Members are built in this order: `lm` must exist before `lmScope` installs it, and both are
    // in place before the constructor body calls `f.start()`. Destruction runs the other way, so
    // the scope ends while the model fixture is still alive.
    ModelFixture f;
    std::shared_ptr<FakeLanguageModel> lm = std::make_shared<FakeLanguageModel>();
    PlatformScope<LanguageModel> lmScope{lm};

    explicit AskFixture(bool useModel = false) {
        // The apps come before `f.start()`, so the first scan finds them; one installed later
        // needs a `rescan()`, as in the last test.
        f.install(QStringLiteral("Zoom"), QStringLiteral("us.zoom"),
                  QStringLiteral("public.app-category.business"));
        f.install(QStringLiteral("Calendar"), QStringLiteral("org.calendar"),
                  QStringLiteral("public.app-category.productivity"));
        f.install(QStringLiteral("Notes"), QStringLiteral("org.notes"),
                  QStringLiteral("public.app-category.productivity"));
        f.start();
        setUseModel(useModel);
        f.screens->list = {
            {QStringLiteral("Main"), QRectF(0, 0, 1512, 982), QRectF(0, 25, 1512, 957)}};
    }
    AskEngine& engine() { return AskEngine::shared(); }
    AppModel& model() { return f.model(); }
    // Reads the whole preferences, changes one field and writes them back, so the other settings
    // keep their values.
    void setUseModel(bool on) {
        Prefs p = model().prefs();
        p.askUseModel = on;
        model().setPrefs(p);
    }
    // Blocks until the callback has come. The outer optional tells whether it came at all, the
    // inner one whether it brought a plan; a timeout is recorded as a failure and then also
    // returns no plan.
    std::optional<AskPlan> propose(const QString& question) {
        std::optional<std::optional<AskPlan>> got;
        engine().propose(question, [&](const std::optional<AskPlan>& plan) { got = plan; });
        EXPECT_TRUE(velmora::test::waitUntil([&] { return got.has_value(); }));
        return got.value_or(std::nullopt);
    }
    // Gives false when the phase is not reached in time, so callers wrap it in `ASSERT_TRUE`
    // before they dereference the phase's plan.
    bool waitFor(Kind kind) {
        return velmora::test::waitUntil([&] { return engine().phase().kind() == kind; });
    }
    // Counts the sessions started since the fixture was built, finished or not. It asks for
    // exactly `n`, so one session too many also fails the wait.
    bool waitForSessions(int n) {
        return velmora::test::waitUntil([&] { return lm->sessions.size() == n; });
    }
};

// `fromJson` reports no error here: text that does not parse turns into an empty object, so a
// typing slip in a test's JSON shows up only as a rejected proposal.
QJsonObject proposal(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A complete answer as the model would give it. Apps are listed by their shown names, which the
// engine has to turn into ids: "Zoom" becomes `us.zoom` in the plan.
const char* const kZoomProposal = R"({"name":"Client call","symbol":"video","needs":[],
    "apps":["Zoom"],"links":[],"arrangement":"split","hideOtherApps":true,
    "existingWorkspace":"","gridLayout":"","reason":"For the call."})";

// Builds a plan by hand, without the planner. Unlike the model's answer it takes app ids, and
// `byModel`, `basedOn` and `gridLayout` keep their defaults until a test sets them.
AskPlan plan(const char* name, QStringList apps) {
    AskPlan p;
    p.name = QString::fromUtf8(name);
    p.symbol = QStringLiteral("sparkles");
    p.apps = std::move(apps);
    p.arrangement = AskPlan::Arrangement::split;
    return p;
}

} // namespace

// The second submit runs the plan only because one is shown for the same trimmed question. A
// repeat after an empty result has nothing to run, so it goes back to thinking.
TEST(AskEngineTest, SubmitPlansAndTheSameQuestionAgainRunsThePlan) {
    AskFixture t;
    QSignalSpy phases(&t.engine(), &AskEngine::phaseChanged);
    // A question of nothing but white space is dropped before any phase change, hence no signal
    // either.
    t.engine().submit(QStringLiteral(" \t "));
    EXPECT_EQ(t.engine().phase().kind(), Kind::idle);
    EXPECT_EQ(phases.count(), 0);

    t.engine().submit(QString::fromUtf8(kCall));
    // `submit` returns while planning is still under way, so the phase is thinking here and the
    // plan has to be waited for.
    EXPECT_EQ(t.engine().phase().kind(), Kind::thinking);
    EXPECT_EQ(t.engine().asked(), QString::fromUtf8(kCall));
    ASSERT_TRUE(t.waitFor(Kind::ready));
    const AskPlan shown = *t.engine().phase().plan();
    EXPECT_EQ(shown.name, QStringLiteral("Call"));
    EXPECT_EQ(shown.apps, QStringList({"us.zoom", "org.calendar", "org.notes"}));
    EXPECT_FALSE(shown.byModel);
    EXPECT_FALSE(t.engine().lastModelIssue()); // the model was not asked
    EXPECT_TRUE(t.lm->sessions.isEmpty());

    // Tiled on the screen under the pointer: two windows side by side.
    const Workspace built = t.engine().workspace(shown);
    EXPECT_EQ(built.name, QStringLiteral("Call"));
    ASSERT_EQ(built.windows.size(), 2);
    // The width is 1512 less three gaps of 10, halved: 1482 / 2 = 741. The height is the usable
    // 957 less a gap above and below: 937.
    EXPECT_EQ(built.windows[0].frame, (Workspace::Rect{10, 10, 741, 937}));
    EXPECT_EQ(built.others, Workspace::Others::hide);

    // Asked again (with spaces around it) while the plan is shown: it runs.
    t.engine().submit(QStringLiteral("  ") + QString::fromUtf8(kCall) + QStringLiteral(" "));
    EXPECT_EQ(t.engine().phase().kind(), Kind::idle);
    EXPECT_EQ(t.engine().asked(), QString());
    // All three apps of the plan are opened, although the split arrangement places only two
    // windows.
    EXPECT_EQ(t.f.running->opened.size(), 3);
    EXPECT_TRUE(t.model().session());

    // Nothing found: planning the same question again starts afresh.
    t.engine().submit(QStringLiteral("zzqx"));
    ASSERT_TRUE(t.waitFor(Kind::nothing));
    t.engine().submit(QStringLiteral("zzqx"));
    EXPECT_EQ(t.engine().phase().kind(), Kind::thinking);
}

// Two sessions overlap and finish in reverse order. Only the newest question may set the phase,
// the plan and the model issue, whatever an older session still delivers.
TEST(AskEngineTest, ASupersededQuestionChangesNothingEvenWhenItsModelAnswersLast) {
    AskFixture t(true);
    t.lm->honoursCancel = false; // the first session still answers, late
    t.engine().submit(QStringLiteral("question A"));
    ASSERT_TRUE(t.waitForSessions(1));
    t.engine().submit(QStringLiteral("question B"));
    ASSERT_TRUE(t.waitForSessions(2));
    // The fake numbers its sessions from 1, in `cancelled` as in `answer` and `fail`, while the
    // list counts from 0: session 2 is `sessions[1]`.
    EXPECT_EQ(t.lm->cancelled, QList<int>({1}));
    EXPECT_EQ(t.lm->sessions[1].prompt, QStringLiteral("question B"));

    ASSERT_TRUE(t.lm->answer(2, proposal(kZoomProposal)));
    ASSERT_TRUE(t.waitFor(Kind::ready));
    EXPECT_EQ(t.engine().phase().plan()->apps, QStringList({"us.zoom"}));
    EXPECT_TRUE(t.engine().phase().plan()->byModel);
    const std::optional<QString> issue = t.engine().lastModelIssue();
    // The issue is also filled after a success: it then records the needs and apps the model
    // named, so a value here does not by itself mean a failure.
    EXPECT_EQ(issue, QStringLiteral("needs: ; apps: Zoom"));

    ASSERT_TRUE(t.lm->fail(1, QStringLiteral("late failure of A")));
    // Lets anything the late failure has queued reach the engine first; without this the checks
    // below could pass simply because nothing had been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.engine().asked(), QStringLiteral("question B"));
    EXPECT_EQ(t.engine().phase().plan()->apps, QStringList({"us.zoom"}));
    EXPECT_EQ(t.engine().lastModelIssue(), issue);

    // Opening the launcher clears the Ask state and stops planning.
    t.engine().submit(QStringLiteral("question C"));
    ASSERT_TRUE(t.waitForSessions(3));
    LauncherController::shared().state().reset();
    EXPECT_EQ(t.engine().phase().kind(), Kind::idle);
    EXPECT_EQ(t.engine().asked(), QString());
    EXPECT_TRUE(t.lm->cancelled.contains(3));
}

// Each row gives the model's one session an outcome and checks who made the plan. A link without
// apps is enough for the model's plan; no installed app, an unknown arrangement or a failed
// session hands the question to the keyword planner.
TEST(AskEngineTest, TheModelsPlanIsUsedOnlyWhenItProposesSomething) {
    struct Case {
        const char* name;
        std::optional<const char*> answer; // none: the session fails
        bool byModel;
        const char* issue;
    };
    // In the "capital Grid" row Zoom is installed and would be usable, yet one value outside the
    // expected spelling rejects the entire answer.
    const Case cases[] = {
        {"apps", kZoomProposal, true, "needs: ; apps: Zoom"},
        {"a link only",
         R"({"name":"Docs","symbol":"globe","needs":[],"apps":[],"links":["docs.example.org"],
            "arrangement":"focus","hideOtherApps":false,"existingWorkspace":"","gridLayout":"",
            "reason":""})",
         true, "needs: ; apps: "},
        {"nothing usable",
         R"({"name":"X","symbol":"x","needs":[],"apps":["Unknown App"],"links":[],
            "arrangement":"keep","hideOtherApps":false,"existingWorkspace":"","gridLayout":"",
            "reason":""})",
         false, "the model proposed no installed apps"},
        {"capital Grid",
         R"({"name":"X","symbol":"x","needs":[],"apps":["Zoom"],"links":[],"arrangement":"Grid",
            "hideOtherApps":false,"existingWorkspace":"","gridLayout":"","reason":""})",
         false, "unexpected value \u201CGrid\u201D"},
        {"session fails", std::nullopt, false, "the model server did not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row starts with an empty session list, so the session is number 1
        // and stands at index 0 every time.
        AskFixture t(true);
        std::optional<std::optional<AskPlan>> got;
        // Calls the engine directly, since the fixture's `propose` would block waiting for an
        // answer that this test itself has to give further down.
        t.engine().propose(QString::fromUtf8(kCall),
                           [&](const std::optional<AskPlan>& p) { got = p; });
        ASSERT_TRUE(t.waitForSessions(1));
        EXPECT_EQ(t.lm->sessions[0].prompt, QString::fromUtf8(kCall));
        if (c.answer)
            t.lm->answer(1, proposal(*c.answer));
        else
            t.lm->fail(1, QStringLiteral("the model server did not answer"));
        ASSERT_TRUE(velmora::test::waitUntil([&] { return got.has_value(); }));
        // The wait proved that the callback came; this proves that it brought a plan, which the
        // lines below dereference. Even a failed model must end in one.
        ASSERT_TRUE(*got);
        EXPECT_EQ((*got)->byModel, c.byModel);
        if (!c.byModel) { // the keyword planner answered instead
            EXPECT_EQ((*got)->name, QStringLiteral("Call"));
        }
        ASSERT_TRUE(t.engine().lastModelIssue());
        EXPECT_TRUE(t.engine().lastModelIssue()->contains(QString::fromUtf8(c.issue)))
            << t.engine().lastModelIssue()->toStdString();
        // `propose` leaves the launcher's Ask state alone.
        EXPECT_EQ(t.engine().phase().kind(), Kind::idle);
    }
}

// The preference and the model's availability are both needed. If either is missing, no session
// starts, the keyword plan is returned and no issue is recorded, because the model was not tried.
TEST(AskEngineTest, TheModelIsAskedOnlyWhenAllowedAndAvailable) {
    AskFixture t(false);
    EXPECT_TRUE(t.propose(QString::fromUtf8(kCall)));
    EXPECT_TRUE(t.lm->sessions.isEmpty());
    EXPECT_FALSE(t.engine().lastModelIssue());

    t.setUseModel(true);
    t.lm->state = A::noServer;
    EXPECT_FALSE(t.propose(QString::fromUtf8(kCall))->byModel);
    EXPECT_TRUE(t.lm->sessions.isEmpty());
    EXPECT_FALSE(t.engine().lastModelIssue());

    // The session carries the instructions, the three tools, the schema and
    // the temperature; the tools answer from copies made before it starts.
    t.lm->state = A::available;
    std::optional<std::optional<AskPlan>> got;
    // This question is never answered: the test needs only the session that it starts, and so must
    // not use the blocking helper.
    t.engine().propose(QStringLiteral("a call"), [&](const std::optional<AskPlan>& p) { got = p; });
    ASSERT_TRUE(t.waitForSessions(1));
    // Refers into the fake's list, so no further question should be asked while `s` is in use: a
    // new session could move the entries.
    const LanguageModel::Session& s = t.lm->sessions[0];
    EXPECT_TRUE(s.instructions.startsWith(QStringLiteral("You set up a computer for a task.")));
    ASSERT_EQ(s.tools.size(), 3);
    EXPECT_EQ(s.tools[0].name, QStringLiteral("findApps"));
    // Tools are called here as the model would call them, with a JSON object of arguments. The
    // result is plain text whose first line names the matching app.
    EXPECT_TRUE(
        s.tools[0].call(QJsonObject{{"purpose", "notes"}}).startsWith(QStringLiteral("Notes\n")));
    EXPECT_EQ(s.tools[1].call({}), QStringLiteral("The user has no saved workspaces."));
    EXPECT_TRUE(s.tools[2].call({}).startsWith(QStringLiteral("Saved grid layouts: none.")));
    EXPECT_EQ(s.schemaName, QStringLiteral("ProposedWorkspace"));
    EXPECT_TRUE(s.schemaInPrompt);
    EXPECT_DOUBLE_EQ(s.temperature, 0.2);
    // The test sets no address, so this is the one the preferences start with, and the second
    // field is empty.
    EXPECT_EQ(t.lm->endpoints[0],
              (LanguageModel::Endpoint{QStringLiteral("http://127.0.0.1:11434/v1"), {}}));
}

// Goes through the real HTTP client and a server inside the test instead of the fake. The answer
// parses as JSON, but its "Grid" is not an accepted arrangement, so the plan must come from
// keywords.
TEST(AskEngineTest, ALocalServerWithAMalformedAnswerFallsBackToKeywords) {
    AskFixture t(true);
    ModelServer server;
    // A path ending in `/models` gets a list with one model, so the server counts as ready; any
    // other path gets the same malformed answer.
    server.handler = [](const ModelServer::Request& r) {
        if (r.path.endsWith("/models"))
            return ModelServer::models({"llama3"});
        return ModelServer::content(
            QStringLiteral(R"({"name":"Call","symbol":"video","needs":[],"apps":["Zoom"],)"
                           R"("links":[],"arrangement":"Grid","hideOtherApps":false,)"
                           R"("existingWorkspace":"","gridLayout":"","reason":""})"));
    };
    // Takes the place of the fixture's fake for the rest of the test. Declared after the fixture
    // and the server, it is taken down before either of them.
    PlatformScope<LanguageModel> local(
        std::make_shared<LocalLanguageModel>(std::make_shared<LocalHttp>()));
    Prefs p = t.model().prefs();
    p.askModelURL = server.url();
    t.model().setPrefs(p);

    const std::optional<AskPlan> plan = t.propose(QString::fromUtf8(kCall));
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->byModel);
    EXPECT_EQ(plan->name, QStringLiteral("Call"));
    // Exactly one chat request: a malformed answer is not asked for again.
    EXPECT_EQ(server.requestsTo("/chat/completions").size(), 1);
    EXPECT_TRUE(t.engine().lastModelIssue()->contains(QStringLiteral("Grid")));
}

TEST(AskEngineTest, StatusFollowsTheModelAndTheOverride) {
    AskFixture t(true);
    const std::pair<A, std::pair<bool, const char*>> table[] = {
        {A::available, {true, "A local model is on: Ask velmora uses the on-device model."}},
        {A::noModel,
         {false, "The local model server has no model ready yet. Ask velmora uses keyword "
                 "matching for now."}},
        {A::noServer,
         {false, "The local model isn't available. Ask velmora uses keyword matching instead."}},
        {A::notLocal,
         {false, "This computer can't use a model server on another computer. Ask velmora uses "
                 "keyword matching instead."}},
    };
    // The status is asked for anew on each pass and has to follow the fake's current state, with
    // no new planning in between.
    for (const auto& [availability, expected] : table) {
        t.lm->state = availability;
        EXPECT_EQ(AskEngine::modelStatus(),
                  (AskEngine::ModelStatus{expected.first, QString::fromUtf8(expected.second)}));
    }

    // Created after the loop, so the counts below start from zero: one signal for the model's
    // change, a second for the override.
    QSignalSpy changed(&t.engine(), &AskEngine::modelStatusChanged);
    t.lm->setState(A::noServer);
    EXPECT_EQ(changed.count(), 1);

    const AskEngine::ModelStatus fixed{true, QStringLiteral("Shown in pictures")};
    AskEngine::setStatusOverride(fixed);
    // The override wins over the model: the fake still says `noServer`, yet the status reads as
    // on.
    EXPECT_EQ(AskEngine::modelStatus(), fixed);
    EXPECT_EQ(changed.count(), 2);
    // The override is static and would outlast this test. The checks above are all `EXPECT`, so a
    // failing one does not skip this line.
    AskEngine::setStatusOverride(std::nullopt);
}

// An empty question only opens the launcher in Ask mode. A given one is also submitted at once,
// without the Enter key: the field keeps its trailing space, `asked` is trimmed.
TEST(AskEngineTest, OpenAskShowsTheLauncherWithTheQuestion) {
    AskFixture t;
    t.model().openAsk(QString());
    LauncherState& state = LauncherController::shared().state();
    EXPECT_TRUE(LauncherController::shared().isShown());
    EXPECT_EQ(state.query(), QStringLiteral("? "));
    EXPECT_EQ(t.engine().phase().kind(), Kind::idle);

    LauncherController::shared().hide();
    t.model().openAsk(QStringLiteral("plan my day "));
    EXPECT_EQ(state.query(), QStringLiteral("? plan my day "));
    EXPECT_EQ(t.engine().asked(), QStringLiteral("plan my day"));
    EXPECT_EQ(t.engine().phase().kind(), Kind::thinking);
}

// Saving a plan based on a workspace replaces that entry in place, keeping its id and name and
// taking the apps from the plan. The Ask state is closed only after the file was written.
TEST(AskEngineTest, SavingReplacesTheBaseWorkspaceAndConfirmsOnlyAWrittenFile) {
    AskFixture t;
    Workspace first;
    first.id = newUuid();
    first.name = QStringLiteral("Morning");
    Workspace writing;
    writing.id = newUuid();
    writing.name = QStringLiteral("Writing");
    writing.symbol = QStringLiteral("pencil.line");
    writing.items = {Workspace::Item::app(QStringLiteral("org.notes"))};
    ASSERT_TRUE(t.model().updateWorkspace(first));
    ASSERT_TRUE(t.model().updateWorkspace(writing));

    AskPlan based = plan("Ignored name", {"org.notes", "us.zoom"});
    based.basedOn = writing.id;
    based.gridLayout = QStringLiteral("Focus");
    t.engine().setAsked(QStringLiteral("writing"));
    // Puts the plan on show without planning, so that `save` has a phase to close or, when writing
    // fails, to leave alone.
    t.engine().setPhase(AskEngine::Phase::ready(based));
    const Board board = t.model().board();
    t.engine().save(based);
    ASSERT_EQ(t.model().workspaces().size(), 2);
    const Workspace& saved = t.model().workspaces()[1];
    EXPECT_EQ(saved.id, writing.id);
    EXPECT_EQ(saved.name, QStringLiteral("Writing"));
    EXPECT_EQ(saved.appIDs(), QStringList({"org.notes", "us.zoom"}));
    EXPECT_EQ(ModelFixture::lastToast(), QString::fromUtf8("Saved workspace \u201CWriting\u201D"));
    EXPECT_EQ(t.engine().phase().kind(), Kind::idle);
    EXPECT_EQ(t.model().board(), board); // saving never switches the grid

    // A list that cannot be written (a frame that is no number): its error
    // shows and the plan stays.
    Workspace broken = first;
    broken.windows = {{QStringLiteral("x"), 0, {0, 0, std::nan(""), 10}, std::nullopt}};
    t.model().setWorkspaces({broken, t.model().workspaces()[1]});
    const AskPlan fresh = plan("Fresh", {"us.zoom"});
    t.engine().setAsked(QStringLiteral("fresh"));
    t.engine().setPhase(AskEngine::Phase::ready(fresh));
    // Clears the message of the earlier save, so the text checked next can only come from this
    // one.
    ModelFixture::clearToast();
    t.engine().save(fresh);
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save workspaces")));
    // The failed save leaves no trace in memory either: "Fresh" is not added, and the two
    // workspaces stay.
    EXPECT_EQ(t.model().workspaces().size(), 2);
    EXPECT_TRUE(t.engine().phase() == AskEngine::Phase::ready(fresh));
}

TEST(AskEngineTest, RunningSwitchesToTheNamedLayoutFirst) {
    AskFixture t;
    t.model().saveLayout(QStringLiteral("Focus"));
    const Board saved = t.model().board();
    // Moves the board away from the saved layout, so that the switch back can be seen; the
    // `ASSERT_NE` below makes sure that it really differs.
    t.model().hide({QStringLiteral("org.notes")});
    ASSERT_NE(t.model().board(), saved);

    AskPlan p = plan("Focus time", {"us.zoom"});
    p.gridLayout = QStringLiteral("Focus");
    t.engine().run(p);
    EXPECT_EQ(t.model().board().hidden, saved.hidden);
    ASSERT_EQ(t.f.running->opened.size(), 1);
    EXPECT_TRUE(t.f.running->opened[0].endsWith(QStringLiteral("Zoom.app")));
    // A plan based on a workspace deleted since opens as a new one.
    AskPlan orphan = plan("Orphan", {"org.notes"});
    orphan.basedOn = newUuid();
    const Workspace built = t.engine().workspace(orphan);
    // The unknown id is not reused: the workspace gets an id of its own and, with no base to take
    // a name from, the plan's name.
    EXPECT_NE(built.id, *orphan.basedOn);
    EXPECT_EQ(built.name, QStringLiteral("Orphan"));
}

// The leading "? " marks the text as a question and is not part of what is asked. Saving needs a
// plan on show, so the test waits for ready between the two keys.
TEST(AskEngineTest, TheLauncherKeysSubmitAndSave) {
    AskFixture t;
    LauncherController::shared().show();
    LauncherState& state = LauncherController::shared().state();
    state.setQuery(QString::fromUtf8("? ") + QString::fromUtf8(kCall));
    LauncherKey enter;
    enter.code = LauncherKey::returnKey;
    EXPECT_TRUE(state.handleKey(enter));
    EXPECT_EQ(t.engine().asked(), QString::fromUtf8(kCall));
    ASSERT_TRUE(t.waitFor(Kind::ready));

    LauncherKey save;
    save.command = true;
    save.characters = QStringLiteral("s");
    EXPECT_TRUE(state.handleKey(save));
    ASSERT_EQ(t.model().workspaces().size(), 1);
    EXPECT_EQ(t.model().workspaces()[0].name, QStringLiteral("Call"));
    EXPECT_EQ(t.engine().phase().kind(), Kind::idle);
    // No plan shown: Ctrl+S is not the launcher's.
    EXPECT_FALSE(state.handleKey(save));
}

TEST(AskEngineTest, AskAppsAndPlanNames) {
    AskFixture t;
    t.f.install(QStringLiteral("Tool 10"), QStringLiteral("t10"));
    t.f.install(QStringLiteral("Tool 2"), QStringLiteral("t2"));
    t.f.install(QStringLiteral("velmora"), Workspace::kOwnBundleID);
    t.f.rescan();
    t.model().hide({QStringLiteral("org.calendar")});
    QStringList ids;
    for (const AskApp& app : t.model().askApps())
        ids.append(app.id);
    // Sorted by shown name with numbers compared by value, so "Tool 2" comes before "Tool 10". The
    // hidden calendar and the app with velmora's own id are left out.
    EXPECT_EQ(ids, QStringList({"org.notes", "t2", "t10", "us.zoom"}));

    struct Case {
        const char* name;
        bool byModel;
        bool based;
        const char* shown;
    };
    const Case cases[] = {
        {"Coding", false, false, "Coding"},       {"Coding", true, false, "Coding"},
        {"coding", false, false, "coding"},       {"Call", false, true, "Call"},
        {"Quarterly", false, false, "Quarterly"},
    };
    // Before the language is switched each name comes back unchanged, whoever made the plan;
    // "coding" does not gain a capital either.
    for (const Case& c : cases) {
        AskPlan p = plan(c.name, {});
        p.byModel = c.byModel;
        if (c.based)
            p.basedOn = newUuid();
        EXPECT_EQ(localizedAskName(p), QString::fromUtf8(c.shown)) << c.name;
    }

    // In German every template's name is translated; a model's own is not.
    const test::LanguageScope german(QStringLiteral("de"));
    ASSERT_TRUE(german.translated());
    // A text equal to its own key counts as missing, so a template added without a German name
    // fails here. The loop's `t` hides the fixture of the same name.
    for (const AskFallback::Template& t : AskFallback::templates()) {
        const QString key = QStringLiteral("AskTemplate.") + t.name;
        EXPECT_NE(Localized::text(key), key) << t.name.toStdString();
    }
    EXPECT_EQ(localizedAskName(plan("Call", {})), QStringLiteral("Anruf"));
    AskPlan byModel = plan("Call", {});
    byModel.byModel = true;
    EXPECT_EQ(localizedAskName(byModel), QStringLiteral("Call"));
}
