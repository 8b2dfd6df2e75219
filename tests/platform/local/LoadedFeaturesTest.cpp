/*
 * Checks the features that live in modules loaded at run time: game controllers, sounds, the
 * microphone, speech and the network. The first test decides from the kernel's device list whether
 * controllers need their module at all, the second loads the real modules and puts speech and
 * network to work, and the third names a module that doesn't exist and expects each feature to
 * report itself as off in its own way. Speech sessions and requests answer through callbacks that
 * write to local variables, so the tests run the event loop until those are set before reading
 * them.
 */
#include "platform/local/LoadedFeatures.h"
#include "platform/local/FeatureModule.h"
#include "platform/local/PocketSphinxRecognizer.h"
#include "support/ScriptedServer.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Parts of /proc/bus/input/devices.
constexpr const char* kKeyboard =
    "I: Bus=0011 Vendor=0001 Product=0001 Version=ab41\n"
    "N: Name=\"AT Translated Set 2 keyboard\"\n"
    "H: Handlers=sysrq kbd event0 leds \n"
    "B: EV=120013\n"
    "B: KEY=402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe\n";
// Like the game pad below, it has an event handler, no js handler and a KEY line of five words
// with only the first set. The two can be told apart only by which bits that word holds.
constexpr const char* kMouse = "N: Name=\"ImExPS/2 Generic Explorer Mouse\"\n"
                               "H: Handlers=mouse0 event2 \n"
                               "B: KEY=1f0000 0 0 0 0\n";
constexpr const char* kGamePad = "N: Name=\"Microsoft X-Box 360 pad\"\n"
                                 "H: Handlers=event20 \n"
                                 "B: KEY=7cdb000000000000 0 0 0 0\n";
// The opposite of the game pad: no key bits at all, so the js0 handler alone has to mark it as a
// controller.
constexpr const char* kJoystickHandler = "N: Name=\"Flight stick\"\n"
                                         "H: Handlers=event21 js0 \n"
                                         "B: KEY=0\n";

TEST(LoadedFeaturesTest, GameControllersAreLoadedOnlyOnceTheKernelListsOne) {
    // Devices are separated by an empty line, as in the kernel's list, and the controller comes
    // second, so looking at the first device isn't enough. A KEY line that isn't hex counts as no
    // controller.
    const struct {
        QByteArray devices;
        bool listed;
    } cases[] = {
        {QByteArray(kKeyboard) + "\n" + kMouse, false},
        {QByteArray(kKeyboard) + "\n" + kGamePad, true},
        {QByteArray(kMouse) + "\n" + kJoystickHandler, true},
        {QByteArray(), false},
        {QByteArray("B: KEY=zz 0 0 0 0\n"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadedGameControllers::listsGameController(c.devices), c.listed)
            << c.devices.toStdString();

    // With no controller listed the module is not loaded: the service starts
    // with nothing attached, even from a module that does not exist.
    LoadedGameControllers none(QStringLiteral("velmora-no-such-feature"),
                               [] { return QByteArray(kMouse); });
    // True although the module doesn't exist, because it was never needed. With a game pad listed,
    // the same module name makes start() return false in the last test.
    EXPECT_TRUE(none.start());
    none.openAttached();
    EXPECT_TRUE(none.poll().isEmpty());
    EXPECT_EQ(none.attached(), 0);
}

// The modules are built beside the test program, as beside the launcher.
TEST(LoadedFeaturesTest, EachFeatureLoadsItsModuleFromBesideTheProgram) {
    for (const char* name : {"velmora-game-controllers", "velmora-sounds", "velmora-microphone",
                             "velmora-speech", "velmora-network"}) {
        // Filled by factory() and printed only if the check fails. The check is not a fatal one,
        // so one module that won't load doesn't hide the state of the others.
        QString error;
        EXPECT_NE(FeatureModule::factory(QString::fromLatin1(name), &error), nullptr)
            << name << ": " << error.toStdString();
    }
    // The speech module makes the real recogniser, which answers as the one
    // linked here does.
    const auto noMicrophone = [] { return std::shared_ptr<AudioInput>(); };
    // Both recognisers get a microphone source that returns null, so the comparison needs no sound
    // hardware: it covers only what they say about a language and whether they are installed.
    const LoadedSpeechRecognizer loaded(noMicrophone);
    const PocketSphinxRecognizer direct(PocketSphinxRecognizer::Model::standard(), noMicrophone);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(loaded.describe(english), direct.describe(english));
    EXPECT_EQ(loaded.installed(), direct.installed());

    // The network module sends requests and streams answers.
    test::ScriptedServer server;
    server.on("/hello", [](auto& r) { test::ScriptedServer::answer(r, 200, "hello"); });
    LoadedHttp http;
    Http::Request request;
    request.url = Http::appending(server.base(), QStringLiteral("hello"));
    std::optional<std::pair<int, QByteArray>> answer;
    http.send(request, [&](int status, const QByteArray& body) { answer = {status, body}; });
    // Fatal on purpose, since the next lines dereference the answer, which stays empty if none
    // came in time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    EXPECT_EQ(answer->first, 200);
    EXPECT_EQ(answer->second, "hello");
    QList<QByteArray> lines;
    std::optional<bool> failed;
    // Set by the last callback, which marks the end of the stream and says whether it broke off.
    // Waiting for it means that the lines have all arrived.
    const auto stream = http.stream(request, {{},
                                              [&](const QByteArray& line) { lines.append(line); },
                                              [&](bool broke) { failed = broke; }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.has_value(); }, 5000));
    EXPECT_FALSE(*failed);
    // The body is "hello" with no line feed after it, so what is left at the end of a stream
    // counts as a line too.
    EXPECT_EQ(lines, QList<QByteArray>{"hello"});
}

TEST(LoadedFeaturesTest, AMissingModuleTurnsItsFeatureOffAndSaysWhy) {
    const QString missing = QStringLiteral("velmora-no-such-feature");

    // This list does show a game pad, so the module is needed and its absence becomes a failed
    // start. The calls after it must still answer as if nothing were attached.
    LoadedGameControllers controllers(missing, [] { return QByteArray(kGamePad); });
    EXPECT_FALSE(controllers.start());
    controllers.openAttached();
    EXPECT_TRUE(controllers.poll().isEmpty());
    EXPECT_EQ(controllers.attached(), 0);
    EXPECT_EQ(controllers.direction(0), std::nullopt);

    LoadedSounds sounds(missing);
    EXPECT_FALSE(sounds.play(QStringLiteral("Glass")));

    LoadedAudioInput microphone(missing);
    EXPECT_FALSE(microphone.reachable());
    QString error;
    EXPECT_EQ(microphone.open(&error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("velmora-no-such-feature.so is not installed")))
        << error.toStdString();

    LoadedSpeechRecognizer speech([] { return std::shared_ptr<AudioInput>(); }, missing);
    EXPECT_FALSE(speech.installed());
    EXPECT_TRUE(speech.describe(QLocale()).contains(missing));
    // Nothing to compare here: without a module the call just has to return.
    speech.setVocabulary({});
    // Read twice: still false right after makeSession() returns, and true once the event loop has
    // run. Callers may therefore finish their own setup before the answer comes.
    bool answered = false;
    std::optional<QString> reason;
    speech.makeSession(
        SpeechRecognizer::Engine::legacy, QLocale(), {},
        [&](std::unique_ptr<SpeechRecognizer::Session> session, const std::optional<QString>& why) {
            answered = true;
            EXPECT_EQ(session, nullptr);
            reason = why;
        });
    EXPECT_FALSE(answered) << "answered later, as a starting session is";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->contains(missing)) << reason->toStdString();

    // Requests fail later, as without a connection; not at all once their
    // owner is gone.
    LoadedHttp http(missing);
    Http::Request request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:9/"));
    std::optional<int> status;
    http.send(request, [&](int s, const QByteArray&) { status = s; });
    EXPECT_FALSE(status.has_value());
    bool ownedAnswered = false;
    {
        // Destroyed at the closing brace, before the event loop runs again, so the failure of its
        // request finds the owner gone and must not be delivered.
        QObject owner;
        Http::Request owned = request;
        owned.owner = &owner;
        http.send(owned, [&](int, const QByteArray&) { ownedAnswered = true; });
    }
    std::optional<bool> failed;
    const auto stream = http.stream(request, {{}, {}, [&](bool broke) { failed = broke; }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.has_value() && failed.has_value(); }, 5000));
    // Stands for a request that got no HTTP answer at all, so it can't be mistaken for a status
    // sent by a server.
    EXPECT_EQ(*status, -1);
    EXPECT_TRUE(*failed);
    // Checked only after the wait. The owned request was sent between the two that have been
    // answered by now, so its callback had its chance to run.
    EXPECT_FALSE(ownedAnswered);
}

} // namespace
} // namespace velmora
