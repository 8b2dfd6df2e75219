/*
 * Runs the voice commander through whole cycles of press, listen, release and result, with
 * scripted speech in place of a recogniser. A press asks for a speech session and goes from
 * starting to listening; the release finishes the session, and the text it gives is turned into a
 * command whose outcome is the done or failed state. Sessions arrive through the event loop, so
 * the tests wait for a state before they go on. The waits for the result and for the end of
 * listening are timers, which the tests fire themselves.
 */
#include "smart/VoiceCommander.h"

#include "app/AppModel.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "support/FakeServices.h"
#include "support/FakeSpeech.h"
#include "support/RefusingServices.h"
#include "support/Wait.h"
#include "support/WorkspaceFixture.h"
#include "system/HotkeyCenter.h"
#include "voice/VoiceHUD.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using State = VoiceCommander::State;
using Engine = SpeechRecognizer::Engine;

/// A voice commander over scripted speech, with three apps on the board and
/// the workspaces each test adds.
class VoiceCommanderTest : public ::testing::Test {
protected:
    // The recogniser outlives the services that hold its sessions.
    std::shared_ptr<test::ScriptedRecognizer> speech = std::make_shared<test::ScriptedRecognizer>();
    // Declared before the scopes that install it, and those before the fixture, so the fakes are
    // there while the model is made and until it is gone.
    std::shared_ptr<test::FakeAudioInput> microphone = std::make_shared<test::FakeAudioInput>();
    PlatformScope<SpeechRecognizer> speechScope{speech};
    PlatformScope<AudioInput> microphoneScope{microphone};
    test::WorkspaceFixture f;
    VoiceCommander& voice = VoiceCommander::shared();

    void SetUp() override {
        const QList<QPair<QString, QString>> apps{{"com.apple.Safari", "Safari"},
                                                  {"org.mozilla.firefox", "Firefox"},
                                                  {"com.apple.iCal", "Calendar"}};
        QHash<QString, InstalledApp> installed;
        std::vector<Tile> tiles;
        for (const auto& [id, name] : apps) {
            installed.insert(id, InstalledApp{id, name, test::DeferredRunningApps::path(id)});
            // Each app is both installed and on the board; the workspaces are left to the tests
            // that need them.
            tiles.push_back(Tile::app(id));
        }
        f.m.setApps(installed);
        f.m.setBoard(Board(tiles, {}, {}, {}));
        setVoice(true);
    }

    void setVoice(bool on) {
        Prefs prefs = f.m.prefs();
        prefs.voice = on;
        f.m.setPrefs(prefs);
    }

    /// Runs the event loop until `state` holds (or fails after a deadline).
    ::testing::AssertionResult reaches(const State& state) {
        // Reads the state anew at each check; if it does not arrive, the failure prints the kind
        // and text it stopped at.
        if (velmora::test::waitUntil([&] { return voice.state() == state; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "state stayed " << int(voice.state().kind) << " "
                                             << voice.state().text.toStdString();
    }

    /// One whole utterance: press, listen, release with `text` as the result.
    void say(const QString& text) {
        // Set before the press, because the session hands it over as soon as it is finished.
        speech->finalText = text;
        voice.pressed();
        // Releasing earlier would test another path, the one where no session exists yet. A
        // failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(reaches(State::listening()));
        voice.released();
        // Ends with the result, done or failed, still showing; the return to idle is left pending.
        ASSERT_TRUE(velmora::test::waitUntil([&] { return !voice.state().busy(); }));
    }

    // Null until the panel has been needed for the first time.
    QWidget* hud() const { return VoiceHUD::shared().panel(); }
};

TEST_F(VoiceCommanderTest, WithVoiceOffAPressChangesNothingAndShowsNoPanel) {
    setVoice(false);
    voice.pressed();
    EXPECT_EQ(voice.state(), State::idle());
    EXPECT_FALSE(voice.holding());
    EXPECT_EQ(hud(), nullptr);
    // Lets queued work run first, so that a request for a session that was merely delayed would be
    // seen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(speech->asked.isEmpty());
}

TEST_F(VoiceCommanderTest, AnUtteranceGoesFromStartingToTheResultAndBackToIdle) {
    QList<State> seen;
    // Connected before the press, so the list begins with the starting state.
    QObject::connect(&voice, &VoiceCommander::stateChanged, &voice,
                     [&] { seen.append(voice.state()); });
    speech->finalText = QStringLiteral("velmora open firefox");
    voice.pressed();
    // The state changes within pressed() itself, and the panel is up before any session exists.
    EXPECT_EQ(voice.state(), State::starting());
    ASSERT_NE(hud(), nullptr);
    EXPECT_TRUE(hud()->isVisible());
    ASSERT_TRUE(reaches(State::listening()));
    // The analyzer cannot serve here; the built-in engine does.
    EXPECT_EQ(speech->asked, (QList<Engine>{Engine::analyzer, Engine::legacy}));
    EXPECT_FALSE(speech->vocabularies.isEmpty());
    // The names of the installed apps are given to the recogniser as words to expect.
    EXPECT_TRUE(speech->vocabularies.last().apps.contains(QStringLiteral("Firefox")));

    // Partial text arrives from the recogniser's thread.
    speech->onText(QStringLiteral("velmora open"));
    ASSERT_TRUE(velmora::test::waitUntil([&] { return voice.heard() == "velmora open"; }));

    voice.released();
    EXPECT_EQ(voice.state(), State::working());
    ASSERT_TRUE(reaches(State::done(QStringLiteral("Opening Firefox"))));
    // The final text takes the place of the partial one.
    EXPECT_EQ(voice.heard(), QStringLiteral("velmora open firefox"));
    EXPECT_EQ(f.desk->log, QStringList{"open org.mozilla.firefox active"});
    // Four states and no more: the partial text changed heard() but not the state.
    EXPECT_EQ(seen, (QList<State>{State::starting(), State::listening(), State::working(),
                                  State::done(QStringLiteral("Opening Firefox"))}));

    // The panel goes 1.6 s after the result, the state 1.8 s after it.
    QTimer& hide = VoiceHUD::shared().hideTimer();
    EXPECT_TRUE(hide.isActive());
    // The panel goes 0.2 s before the state returns to idle, so it is already hidden when that
    // change comes.
    EXPECT_EQ(hide.interval(), 1600);
    test::fireTimer(hide);
    EXPECT_FALSE(hud()->isVisible());
    EXPECT_EQ(voice.idleTimer().interval(), 1800);
    test::fireTimer(voice.idleTimer());
    EXPECT_EQ(voice.state(), State::idle());
    // Gives work that was put off to the event loop a chance to run before the sessions are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(speech->sessionsAlive, 0); // the finished session is gone
}

TEST_F(VoiceCommanderTest, AReleaseBeforeTheSessionExistsStillEndsInAResult) {
    // Keeps back the session that the press asks for, so the release can come first.
    speech->holdSessions = true;
    speech->finalText = QString(); // nothing was said
    voice.pressed();
    ASSERT_TRUE(velmora::test::waitUntil([&] { return !speech->held.isEmpty(); }));
    voice.released();
    // There is no session to finish yet, so the state stays at starting, and only holding() shows
    // that the key is up.
    EXPECT_EQ(voice.state(), State::starting());
    EXPECT_FALSE(voice.holding());
    speech->releaseHeld();
    ASSERT_TRUE(reaches(State::failed(QStringLiteral("Didn't catch that"))));
    // The late session is finished once and not left listening, and its empty text gives the
    // failure.
    EXPECT_EQ(speech->sessionsFinished, 1);
}

TEST_F(VoiceCommanderTest, ASecondPressIsIgnoredWhileACycleRunsAndStartsOneAfterIt) {
    // Keeps the state at working until answerFinishes(), so that a press can be tried in that
    // state too.
    speech->holdFinishes = true;
    voice.pressed();
    voice.pressed(); // starting
    ASSERT_TRUE(reaches(State::listening()));
    voice.pressed(); // listening
    voice.released();
    voice.pressed(); // working
    EXPECT_EQ(voice.state(), State::working());
    EXPECT_EQ(speech->sessionsMade, 1);
    // A cycle asks twice, first for the analyzer and then for the built-in engine, so two requests
    // mean that the other presses asked for nothing.
    EXPECT_EQ(speech->asked.size(), 2); // one analyzer and one built-in try

    speech->answerFinishes(QStringLiteral("show the grid"));
    // No wait is needed here: the answer is handled before answerFinishes() returns.
    EXPECT_EQ(voice.state(), State::done(QStringLiteral("Opening velmora")));
    EXPECT_TRUE(LauncherController::shared().isShown());
    voice.pressed(); // done: a new cycle at once
    EXPECT_EQ(voice.state(), State::starting());
    // The text of the last cycle must not stand in the panel while the new one starts.
    EXPECT_TRUE(voice.heard().isEmpty());
}

TEST_F(VoiceCommanderTest, CommandsAndTheirResults) {
    Workspace safari = test::WorkspaceFixture::workspace(QStringLiteral("Safari"), {});
    Workspace writing = test::WorkspaceFixture::workspace(QStringLiteral("Writing"), {});
    ASSERT_TRUE(f.m.updateWorkspace(safari));
    ASSERT_TRUE(f.m.updateWorkspace(writing));
    // Words around a name, such as "my", "the", "app" and "workspace", do not become part of it.
    // Where nothing matches, a sentence that says "workspace" gets the failure about workspaces
    // and not the one about apps. A lone "open" and a blank sentence both count as not understood.
    const struct {
        const char* sentence;
        State result;
        const char* opened; // the workspace that became active, if any
    } cases[] = {
        // A workspace named like an app: the workspace wins.
        {"velmora open safari", State::done(QStringLiteral("Safari")), "Safari"},
        {"switch to my writing workspace", State::done(QStringLiteral("Writing")), "Writing"},
        {"open the calendar app", State::done(QStringLiteral("Opening Calendar")), nullptr},
        // Containment finds a workspace that no app matches.
        {"open writing stuff", State::done(QStringLiteral("Writing")), "Writing"},
        {"open zebra", State::failed(QStringLiteral("No app called \u201Czebra\u201D")), nullptr},
        {"open zebra workspace",
         State::failed(QStringLiteral("No workspace called \u201Czebra\u201D")), nullptr},
        {"open", State::failed(QStringLiteral("Didn't catch that")), nullptr},
        {"  ", State::failed(QStringLiteral("Didn't catch that")), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Closes what the row before has opened, so that an active workspace below can come only
        // from this row's sentence.
        f.m.closeWorkspace(true, {});
        say(QString::fromUtf8(c.sentence));
        EXPECT_EQ(voice.state(), c.result) << voice.state().text.toStdString();
        // No active workspace is compared as an empty string, which is what a row without a
        // workspace expects.
        EXPECT_EQ(f.m.activeWorkspaceName().value_or(QString()),
                  c.opened ? QString::fromUtf8(c.opened) : QString());
    }
}

TEST_F(VoiceCommanderTest, SearchShowsTheLauncherWithTheTextAndCloseReportsEvenWithoutAWorkspace) {
    say(QStringLiteral("velmora search for weather app"));
    EXPECT_EQ(voice.state(), State::done(QStringLiteral("Searching for \u201Cweather app\u201D")));
    EXPECT_TRUE(LauncherController::shared().isShown());
    // The final "app" stays here, unlike in "open the calendar app": a search takes all the words
    // after "for".
    EXPECT_EQ(LauncherController::shared().state().query(), QStringLiteral("weather app"));

    // Makes sure that there is nothing to close, so the result below is a report without an
    // effect.
    ASSERT_FALSE(f.m.session());
    say(QStringLiteral("close the workspace"));
    EXPECT_EQ(voice.state(), State::done(QStringLiteral("Workspace closed")));
}

TEST_F(VoiceCommanderTest, ListeningEndsAfterThirtySecondsAsIfTheKeyWentUp) {
    speech->finalText = QStringLiteral("open firefox");
    voice.pressed();
    ASSERT_TRUE(reaches(State::listening()));
    QTimer& limit = voice.listenLimitTimer();
    ASSERT_TRUE(limit.isActive());
    EXPECT_EQ(limit.interval(), 30000);
    test::fireTimer(limit);
    EXPECT_EQ(voice.state(), State::working());
    // Finished by the timer alone, with the key still down.
    EXPECT_EQ(speech->sessionsFinished, 1);
    ASSERT_TRUE(reaches(State::done(QStringLiteral("Opening Firefox"))));
    voice.released(); // the real key-up, later: nothing more
    // Still 1: the late key-up finds nothing to finish and leaves the result as it is.
    EXPECT_EQ(speech->sessionsFinished, 1);
    EXPECT_EQ(voice.state(), State::done(QStringLiteral("Opening Firefox")));
}

TEST_F(VoiceCommanderTest, RegisteringTheKeysAgainWhileTheKeyIsHeldEndsListening) {
    auto keys = std::make_shared<LocalGlobalHotkeys>();
    PlatformScope<GlobalHotkeys> keysScope(keys);
    // The shortcuts have to be registered after the scope, so that these keys know them and
    // press() can reach the voice commander.
    f.m.registerShortcuts();
    const Shortcut key = f.m.prefs().voiceShortcut;
    speech->finalText = QStringLiteral("open calendar");
    ASSERT_TRUE(keys->press(key.keyCode, key.modifiers));
    ASSERT_TRUE(reaches(State::listening()));
    ASSERT_TRUE(voice.holding());
    // A settings write registers the hot keys again: the key-up would be lost.
    Prefs prefs = f.m.prefs();
    prefs.hints = !prefs.hints;
    // Another shortcut than the voice key: changing any of them registers the whole set again.
    prefs.toggleShortcut.key = QStringLiteral("B");
    f.m.setPrefs(prefs);
    // False without a key-up having come. Otherwise listening would go on until its limit of 30
    // seconds.
    EXPECT_FALSE(voice.holding());
    EXPECT_EQ(voice.state(), State::working());
    ASSERT_TRUE(reaches(State::done(QStringLiteral("Opening Calendar"))));

    // Turning voice commands off while the key is held ends it the same way.
    speech->finalText = QStringLiteral("open safari");
    ASSERT_TRUE(keys->press(key.keyCode, key.modifiers));
    ASSERT_TRUE(reaches(State::listening()));
    setVoice(false);
    // The utterance under way is still carried out, although voice commands are off by now.
    ASSERT_TRUE(reaches(State::done(QStringLiteral("Opening Safari"))));
}

TEST_F(VoiceCommanderTest, TwoQuickCyclesWithTheSameResultKeepTheSecondForItsFullTime) {
    say(QStringLiteral("open firefox"));
    const State result = State::done(QStringLiteral("Opening Firefox"));
    ASSERT_EQ(voice.state(), result);
    // Starts while the first cycle's return to idle is pending; were that left running, it would
    // cut this result short.
    say(QStringLiteral("open firefox"));
    ASSERT_EQ(voice.state(), result);
    // One return to idle is pending: the second cycle's, for 1.8 s from now.
    EXPECT_GT(voice.idleTimer().remainingTime(), 1500);
    test::fireTimer(voice.idleTimer());
    EXPECT_EQ(voice.state(), State::idle());
}

TEST_F(VoiceCommanderTest, FailuresBeforeListeningSayWhy) {
    // Each row breaks one thing before the press and names the text that must follow. The text of
    // a start error is shown just as the recogniser gave it.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString text;
    };
    const QList<Case> cases{
        {"no microphone", [&] { microphone->present = false; },
         QStringLiteral("No microphone found: check your desktop's sound settings")},
        {"no speech model", [&] { speech->modelInstalled = false; },
         QStringLiteral("Install the speech model (pocketsphinx-en-us) to use voice commands")},
        {"no engine", [&] { speech->legacyServes = false; },
         QStringLiteral("On-device speech recognition isn't available for your language on "
                        "this computer")},
        {"start error", [&] { speech->startError = QStringLiteral("The microphone is busy"); },
         QStringLiteral("The microphone is busy")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put right before each row, since the rows share one fixture and a fault left over would
        // hide the next one.
        microphone->present = true;
        speech->modelInstalled = true;
        speech->legacyServes = true;
        speech->startError.reset();
        c.arrange();
        voice.pressed();
        EXPECT_TRUE(reaches(State::failed(c.text)));
        // A session that could not start must be dropped as well, not only one that was never
        // made.
        EXPECT_EQ(speech->sessionsAlive, 0);
        // Lets the key up, so that the next row begins with a fresh press.
        voice.released();
    }
}

TEST_F(VoiceCommanderTest, EnablingFromTheSettingsExplainsAndSaysWhatIsMissing) {
    // The answer comes through a callback, perhaps later, so the optional tells "no answer yet"
    // from a refusal. If none comes, the wait fails and the result counts as false.
    const auto enable = [&] {
        std::optional<bool> allowed;
        voice.enableFromSettings([&](bool ok) { allowed = ok; });
        EXPECT_TRUE(velmora::test::waitUntil([&] { return allowed.has_value(); }));
        return allowed.value_or(false);
    };
    // Both there: no alert.
    EXPECT_TRUE(enable());
    EXPECT_TRUE(f.dialogs->choices.isEmpty());

    // No microphone: the first alert, Continue, then the second one, whose
    // first button opens the desktop's sound settings.
    auto programs = std::make_shared<test::FakePrograms>();
    PlatformScope<ProcessRunner> programsScope(programs);
    programs->installed = {QStringLiteral("pavucontrol")};
    microphone->present = false;
    // The answers are button numbers, one for each alert: 0 is Continue in the first and the
    // settings button in the second.
    f.dialogs->choiceAnswers = {0, 0};
    EXPECT_FALSE(enable());
    ASSERT_EQ(f.dialogs->choices.size(), 2);
    EXPECT_EQ(f.dialogs->choices[0].message,
              QStringLiteral("Voice commands need a microphone and the speech model"));
    EXPECT_EQ(f.dialogs->choices[0].buttons, (QStringList{"Continue", "Cancel"}));
    EXPECT_EQ(f.dialogs->choices[1].message,
              QStringLiteral("velmora can't use the microphone or speech recognition"));
    EXPECT_FALSE(f.dialogs->choices[1].informative.contains(QStringLiteral("System Settings")));
    EXPECT_EQ(f.dialogs->choices[1].buttons,
              (QStringList{"Open your desktop's settings", "Cancel"}));
    ASSERT_EQ(programs->started.size(), 1);
    EXPECT_EQ(programs->started[0].first, QStringLiteral("/usr/bin/pavucontrol"));

    // No settings program for it, or only the speech model missing (a
    // package, not a setting): the alert has no button that would do
    // nothing.
    const QList<std::function<void()>> noPage{
        [&] { programs->installed.clear(); },
        [&] {
            // The settings program is there again, so only the kind of thing that is missing can
            // account for the button not being offered.
            programs->installed = {QStringLiteral("pavucontrol")};
            microphone->present = true;
            speech->modelInstalled = false;
        },
    };
    for (const auto& arrange : noPage) {
        arrange();
        f.dialogs->choices.clear();
        programs->started.clear();
        // In the second alert 0 is now OK, its only button, so taking it must start nothing.
        f.dialogs->choiceAnswers = {0, 0};
        EXPECT_FALSE(enable());
        ASSERT_EQ(f.dialogs->choices.size(), 2);
        EXPECT_EQ(f.dialogs->choices[1].buttons, QStringList{"OK"});
        EXPECT_TRUE(programs->started.isEmpty());
    }
    EXPECT_TRUE(f.urls->opened.isEmpty());

    // Cancel at the first alert: nothing more is shown.
    f.dialogs->choices.clear();
    // Button 1 is Cancel.
    f.dialogs->choiceAnswers = {1};
    EXPECT_FALSE(enable());
    EXPECT_EQ(f.dialogs->choices.size(), 1);
}

TEST_F(VoiceCommanderTest, TheEngineIsDescribedByTheRecogniserHere) {
    // The answer comes from the recogniser installed by the fixture, so it is the scripted one's
    // own name for itself.
    EXPECT_EQ(VoiceCommander::engineDescription(QLocale::system()), QStringLiteral("scripted"));
}

} // namespace
} // namespace velmora
