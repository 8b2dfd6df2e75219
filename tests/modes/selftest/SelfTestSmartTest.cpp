/*
 * Runs the self test's group of smart features against fakes and compares the printed lines and
 * the failure count. A fixture installs a few apps, puts fakes in place of the platform services
 * and sends temporary files to a folder of its own; a test then sets the model's state and answer
 * before it starts the group. A timer answers the model's sessions while the group waits in the
 * event loop. The last two tests call the ripple and habit verdicts directly, without the fixture.
 */
#include "modes/selftest/SelfTestSmart.h"

#include "core/history/HabitLog.h"
#include "core/host/InfoList.h"
#include "core/host/VelmoraPaths.h"
#include "modes/selftest/SelfTestRun.h"
#include "platform/GlobalHotkeys.h"
#include "platform/SearchIndex.h"
#include "platform/SpeechRecognizer.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "platform/local/LocalInfoList.h"
#include "support/FakeLanguageModel.h"
#include "support/FakeSearchIndex.h"
#include "support/FakeSpeech.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

using namespace velmora;
using namespace velmora::test;
using A = LanguageModel::Availability;

namespace {

/// Zoom, Calendar and Notes installed and scanned (the client call's apps);
/// two running apps; a fake language model, search index and recogniser;
/// the in-process hot keys; the system clock (the page drag springs back in
/// real time); and a temporary folder of its own as the system's one.
struct SmartRun {
    // Members are built from here downwards and destroyed in reverse, so the fixture exists before
    // the scopes put their fakes in place and outlives them.
    ModelFixture f;
    std::shared_ptr<FakeLanguageModel> lm = std::make_shared<FakeLanguageModel>();
    std::shared_ptr<FakeSearchIndex> index = std::make_shared<FakeSearchIndex>();
    PlatformScope<LanguageModel> lmScope{lm};
    PlatformScope<SearchIndex> indexScope{index};
    PlatformScope<SpeechRecognizer> speechScope{std::make_shared<ScriptedRecognizer>()};
    PlatformScope<InfoList> infoScope{std::make_shared<LocalInfoList>()};
    PlatformScope<GlobalHotkeys> keysScope{std::make_shared<LocalGlobalHotkeys>()};
    QTemporaryDir temp;
    // Read before the constructor body changes the variable. The array is null when the variable
    // was not set, which the destructor tells apart from an empty value.
    QByteArray oldTemp = qgetenv("TMPDIR");
    /// Answers every session the model is asked for, while set.
    std::function<void(int token)> answer;
    // Fires only while an event loop runs, so the model answers during the group's waiting and not
    // before it.
    QTimer answering;

    /// An installed app: name, bundle ID and category.
    struct Installed {
        const char* name;
        const char* id;
        const char* category;
    };
    static constexpr Installed kCallApps[] = {
        {"Zoom", "us.zoom", "public.app-category.business"},
        {"Calendar", "org.calendar", "public.app-category.productivity"},
        {"Notes", "org.notes", "public.app-category.productivity"}};

    // With this parameter type the outer braces of a SmartRun{...} are the list itself and each
    // inner pair is one app. The apps are installed before the fixture starts so that its start
    // can find them. The model begins as absent; a test that wants it changes the state before
    // run().
    explicit SmartRun(std::initializer_list<Installed> apps = {kCallApps[0], kCallApps[1],
                                                               kCallApps[2]}) {
        for (const Installed& app : apps)
            f.install(QString::fromUtf8(app.name), QString::fromUtf8(app.id),
                      QString::fromUtf8(app.category));
        f.start();
        f.running->apps = {app("us.zoom"), app("org.notes")};
        lm->state = A::noServer;
        // Qt takes its temporary path from this variable on Unix, so files the group puts there
        // land in the fixture's folder, where a test can check that nothing is left.
        qputenv("TMPDIR", temp.path().toUtf8());
        answering.setInterval(5);
        QObject::connect(&answering, &QTimer::timeout, [this] {
            if (!answer)
                return;
            // Loops over a copy of the pending sessions, because answering one may change the
            // original map and break the iteration.
            for (const auto& [token, done] : std::map(lm->pending))
                answer(token);
        });
        answering.start();
    }
    ~SmartRun() {
        // The time limit is static and would carry over into the next test, so it is cleared here
        // even if this run never set it.
        SelfTestSmart::setModelRaceMs(std::nullopt);
        if (oldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    }

    static RunningApps::App app(const char* id) {
        RunningApps::App a;
        a.bundleID = QString::fromLatin1(id);
        a.regular = true;
        return a;
    }
    // Changes one field in a copy of the current preferences and sets them as a whole, which
    // leaves the other preferences as they were.
    void useModel(bool on) {
        Prefs p = f.model().prefs();
        p.askUseModel = on;
        f.model().setPrefs(p);
    }

    /// The group's lines, and the failures it counted.
    struct Output {
        QStringList lines;
        int failures = 0;
    };
    // Runs the group once into a memory stream and returns what it printed. finish() is not
    // called, so the lines hold no closing SELFTEST line.
    Output run() {
        // The system clock only for the run: the start-up above kept the
        // fixture's manual one.
        ClockScope real(std::make_shared<SystemClock>());
        char* buffer = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&buffer, &size);
        SelfTestRun selfTest(out);
        SelfTestGroups::smart(selfTest);
        // Closing completes the buffer and its size, so both are read only afterwards. The text is
        // copied into a string before the buffer is freed.
        std::fclose(out);
        Output output{QString::fromUtf8(buffer, qsizetype(size)).split(u'\n', Qt::SkipEmptyParts),
                      selfTest.failures()};
        std::free(buffer);
        return output;
    }
    /// The lines from the model's status to the first habit check, the
    /// seconds of the model proposal written "<s>".
    static QStringList modelLines(const QStringList& lines) {
        QStringList out;
        for (const QString& line : lines) {
            if (line.contains(QStringLiteral("auto-workspaces")))
                break;
            // The seconds the model took depend on the machine's load.
            static const QRegularExpression seconds(QStringLiteral(": \\d+ s → "));
            if (line.startsWith(QStringLiteral("[INFO] ask:")) || !out.isEmpty())
                out.append(QString(line).replace(seconds, QStringLiteral(": <s> s → ")));
        }
        return out;
    }
};

} // namespace

TEST(SelfTestSmartTest, EveryLineInOrderWithTheModelAbsent) {
    SmartRun t;
    // One opening for each of the three apps, saved where the group reads the user's habits, gives
    // the expected line "3 app openings learned on this computer so far".
    HabitLog learned;
    for (const char* id : {"us.zoom", "org.notes", "org.calendar"})
        learned.record(QString::fromLatin1(id), t.f.clock->now(), QTimeZone::utc());
    ASSERT_TRUE(learned.save(VelmoraPaths::habits()));

    const SmartRun::Output out = t.run();

    // The whole list is compared, so a line that is added, dropped, reworded or moved in the group
    // fails here and has to be changed here too.
    const QStringList expected{
        "[PASS] ask: ? prefix",
        "[PASS] ask: keyword fallback: client call → Call: Zoom, Calendar, Notes",
        "[PASS] ask: plan → workspace with layout",
        "[INFO] ask: The local model isn't available. Ask velmora uses keyword matching instead.",
        "[SKIP] ask: on-device model not available here; keyword fallback checked above",
        "[PASS] auto-workspaces: recurring group found: 3 apps on 4 days around 9:10",
        "[PASS] auto-workspaces: open at that time (opt-in)",
        "[INFO] auto-workspaces: 3 app openings learned on this computer so far",
        "[PASS] time machine: snapshot + prune: 2 apps, 0 window frames (window manager: off)",
        "[PASS] time machine: restore plan",
        "[PASS] mora grid: rubber band at the edge + spring back: 240 pt drag shows 95 pt",
        "[PASS] mora grid: ripple from the pointer: 10 → 261 ms",
        "[PASS] mora grid: flick turns a page",
        "[PASS] summon: shake detected",
        "[PASS] summon: voice command",
        "[PASS] summon: microphone + speech usage strings",
        "[PASS] summon: push-to-talk shortcut: Ctrl+Alt+K registered (press + release)",
        "[INFO] summon: speech engine here: scripted",
        "[PASS] focus filter: only one workspace's apps",
        "[PASS] focus filter: chosen folders",
        "[PASS] spotlight: indexed entity: indexing available: true",
        "[PASS] siri: app shortcuts: 6 shortcuts",
    };
    EXPECT_EQ(out.lines, expected);
    EXPECT_EQ(out.failures, 0);
    EXPECT_TRUE(t.lm->sessions.isEmpty()); // the model was never asked

    // The desk history lived in the temporary folder and is gone; the
    // user's desk history was never written.
    EXPECT_TRUE(QDir(t.temp.path()).isEmpty())
        << QDir(t.temp.path()).entryList().join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(VelmoraPaths::desk()));
    // The voice key replaced every hot key registered before.
    EXPECT_EQ(HotkeyCenter::shared().registered().size(), 1u);
}

// The plan check needs a model that is available and also switched on in the preferences. If
// either is missing, the group prints the skip line, counts no failure and opens no session. Once
// the model is asked, only a plan from the model passes; an error or silence counts as one
// failure.
TEST(SelfTestSmartTest, TheModelProposalIsCheckedOnlyWhenTheModelMayPlan) {
    // The fields return in the expected line: the empty needs print as nothing between "needs: "
    // and the semicolon, followed by the app Zoom, the name Client call and the arrangement split.
    const QJsonObject zoom = QJsonDocument::fromJson(R"({"name":"Client call","symbol":"video",
        "needs":[],"apps":["Zoom"],"links":[],"arrangement":"split","hideOtherApps":true,
        "existingWorkspace":"","gridLayout":"","reason":"For the call."})")
                                 .object();
    const QString available =
        QStringLiteral("[INFO] ask: A local model is on: Ask velmora uses the on-device model.");
    const QString skip = QStringLiteral(
        "[SKIP] ask: on-device model not available here; keyword fallback checked above");
    struct Case {
        const char* name;
        A state;
        bool useModel;
        /// How the model answers: a plan, an error, or not at all.
        std::optional<QJsonObject> plan;
        // At most one of plan and error is set. With neither, the model stays silent.
        std::optional<QString> error;
        QStringList lines;
        int failures;
    };
    // The first two rows differ only in the status line: an absent model and one switched off end
    // in the same skip text. In the failing row the proposal falls back to the keyword plan with
    // all three apps, and the line gives the error in brackets.
    const QList<Case> cases{
        {"model absent",
         A::noServer,
         true,
         {},
         {},
         {"[INFO] ask: The local model isn't available. Ask velmora uses keyword matching "
          "instead.",
          skip},
         0},
        {"model there but switched off", A::available, false, {}, {}, {available, skip}, 0},
        {"model plans",
         A::available,
         true,
         zoom,
         {},
         {available, "[PASS] ask: on-device model proposal: <s> s → model (needs: ; apps: "
                     "Zoom) Client call: Zoom · split"},
         0},
        {"model fails: the keyword plan comes back",
         A::available,
         true,
         {},
         "server error 500",
         {available, "[FAIL] ask: on-device model proposal: <s> s → fallback (server error 500) "
                     "Call: Zoom, Calendar, Notes · split"},
         1},
        {"model never answers",
         A::available,
         true,
         {},
         {},
         {available, "[FAIL] ask: on-device model proposal: <s> s → no answer"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartRun t;
        t.lm->state = c.state;
        t.useModel(c.useModel);
        // The answer is set before run(), as the timer looks for it while the group waits. Rows
        // without an answer shorten the limit to 200 ms instead, so that the silent model does not
        // hold up the test; for the rows that never ask the model this has no effect on the lines.
        if (c.plan)
            t.answer = [&t, plan = *c.plan](int token) { t.lm->answer(token, plan); };
        else if (c.error)
            t.answer = [&t, error = *c.error](int token) { t.lm->fail(token, error); };
        else
            SelfTestSmart::setModelRaceMs(200);
        const SmartRun::Output out = t.run();
        EXPECT_EQ(SmartRun::modelLines(out.lines), c.lines);
        EXPECT_EQ(out.failures, c.failures);
        // Counts the sessions opened: one when the model is available and switched on, otherwise
        // none, so a skip line cannot hide a request that was sent anyway.
        EXPECT_EQ(t.lm->sessions.size(), c.state == A::available && c.useModel ? 1 : 0);
    }
}

// A desktop without a calling app (the usual one) is asked for research,
// which its browser answers; one where neither request finds an app skips
// both Ask checks with the reason.
TEST(SelfTestSmartTest, AskIsCheckedWithARequestTheInstalledAppsCanAnswer) {
    // Both arguments are pasted into the text as JSON arrays, brackets and quotes included. A slip
    // in them would not stop the test at this point: text that does not parse yields an empty
    // object.
    const auto plan = [](const char* needs, const char* apps) {
        return QJsonDocument::fromJson(QByteArray(R"({"name":"Research","symbol":"sparkles",
            "needs":)") + needs + R"(,"apps":)" +
                                       apps + R"(,"links":[],"arrangement":"split",
            "hideOtherApps":false,"existingWorkspace":"","gridLayout":"","reason":"."})")
            .object();
    };
    const QString available =
        QStringLiteral("[INFO] ask: A local model is on: Ask velmora uses the on-device model.");
    const QString keywords =
        QStringLiteral("[PASS] ask: keyword fallback: research → Research: Web Browser");
    // The browser flag picks the single installed app: Web Browser, which answers the research
    // request, or Abacus, which answers neither request. Each row must give a plan, since the loop
    // reads it without checking.
    struct Case {
        const char* name;
        bool browser;
        std::optional<QJsonObject> answer;
        QStringList lines;
        int failures;
    };
    const QList<Case> cases{
        {"the model plans the research",
         true,
         plan(R"(["web browser"])", R"(["Web Browser"])"),
         {keywords, "[PASS] ask: plan → workspace with layout", available,
          "[PASS] ask: on-device model proposal: <s> s → model (needs: web browser; apps: Web "
          "Browser) Research: Web Browser · split"},
         0},
        // The model's answer is refused, and the line says why.
        {"the model proposes no installed app",
         true,
         plan("[]", "[]"),
         {keywords, "[PASS] ask: plan → workspace with layout", available,
          "[FAIL] ask: on-device model proposal: <s> s → fallback (the model proposed no "
          "installed apps) Research: Web Browser · split"},
         1},
        {"no installed app answers either request",
         false,
         plan("[]", "[]"),
         {"[SKIP] ask: keyword fallback: no installed app answers “set me up for a client call” "
          "or “set me up for research”",
          "[PASS] ask: plan → workspace with layout", available,
          "[SKIP] ask: on-device model proposal: no request the installed apps can answer"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chosen object is built directly in t, with no copy or move. That matters because the
        // timer's callback holds the object's address, and a QTimer member cannot be copied.
        SmartRun t = c.browser
                         ? SmartRun{{"Web Browser", "org.browser", "public.app-category.utilities"}}
                         : SmartRun{{"Abacus", "org.abacus", "public.app-category.utilities"}};
        t.lm->state = A::available;
        t.useModel(true);
        t.answer = [&t, answer = *c.answer](int token) { t.lm->answer(token, answer); };
        const SmartRun::Output out = t.run();
        // Unlike modelLines(), this keeps the keyword and layout lines before the status, which
        // depend on the installed app here. Only the prefix check, the same in each row, is
        // dropped.
        QStringList lines;
        for (const QString& line : out.lines) {
            if (line.contains(QStringLiteral("auto-workspaces")))
                break;
            static const QRegularExpression seconds(QStringLiteral(": \\d+ s → "));
            if (line != QStringLiteral("[PASS] ask: ? prefix"))
                lines.append(QString(line).replace(seconds, QStringLiteral(": <s> s → ")));
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(out.failures, c.failures);
    }
}

// The delays are in seconds. The far corner must wait longer than 0.25 and may reach 0.3 but not
// pass it: 0.25 fails, 0.2501 and 0.3 pass, 0.3001 fails. The cell under the pointer must start
// almost at once, with 0.01 accepted and 0.05 refused.
TEST(SelfTestSmartTest, RippleDelaysMustStayWithinTheirBounds) {
    struct Case {
        const char* name;
        double nearDelay;
        double farDelay;
        bool passed;
    };
    for (const Case& c : {
             Case{"far corner at the whole spread", 0.01, 0.3, true},
             Case{"far corner just above a quarter second", 0.0, 0.2501, true},
             Case{"far corner at a quarter second", 0.01, 0.25, false},
             Case{"far corner beyond the spread", 0.01, 0.3001, false},
             Case{"the cell under the pointer waits", 0.05, 0.3, false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelfTestSmart::ripple(c.nearDelay, c.farDelay).passed, c.passed);
    }
    // The detail gives whole milliseconds, rounded and not cut off: 0.2996 s is 299.6 ms and
    // prints as 300.
    EXPECT_EQ(SelfTestSmart::ripple(0.012, 0.2996).detail, QStringLiteral("12 → 300 ms"));
}

// The minute counts from midnight, so 545 is 9 × 60 + 5 and prints as 9:05. These cases compare
// the verdict together with its text, or the verdict alone where only the refusal matters.
TEST(SelfTestSmartTest, AHabitMustBeTheOnlyOneSeenOnFourMorningsAroundNine) {
    const auto habit = [](qint64 days, qint64 minute) {
        HabitDetector::Habit h;
        h.apps = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        h.days = days;
        h.minute = minute;
        return h;
    };
    using V = SelfTestSmart::Verdict;
    EXPECT_EQ(SelfTestSmart::habits({habit(4, 545)}), (V{true, "3 apps on 4 days around 9:05"}));
    // Ten o'clock is refused although the number of days is right, and the text still describes
    // the habit that was found.
    EXPECT_EQ(SelfTestSmart::habits({habit(4, 600)}), (V{false, "3 apps on 4 days around 10:00"}));
    // 535 is 8:55, five minutes before nine, and already too early.
    EXPECT_EQ(SelfTestSmart::habits({habit(4, 535)}).passed, false);
    // Nine o'clock sharp, but seen on three days instead of four.
    EXPECT_EQ(SelfTestSmart::habits({habit(3, 540)}).passed, false);
    // Two habits fail even though both have four days and lie between 9:00 and 9:20, because
    // exactly one may be found.
    EXPECT_EQ(SelfTestSmart::habits({habit(4, 540), habit(4, 560)}).passed, false);
    // An empty list is a failure with a text of its own, not an error.
    EXPECT_EQ(SelfTestSmart::habits({}), (V{false, "none"}));
}
