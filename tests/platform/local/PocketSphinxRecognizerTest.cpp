#include "platform/local/PocketSphinxRecognizer.h"

#include "core/search/AppKeywords.h"
#include "core/summon/VoiceCommand.h"
#include "platform/local/WavAudioInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velmora {
namespace {

QString fixture(const QString& name) {
    return QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/voice/") + name +
           QStringLiteral(".wav");
}

/// Names as a desktop might have them, and the purpose words of a search.
VoiceGrammar::Vocabulary desktopVocabulary() {
    VoiceGrammar::Vocabulary vocabulary;
    vocabulary.apps = {QStringLiteral("Firefox"),     QStringLiteral("Files"),
                       QStringLiteral("Terminal"),    QStringLiteral("Text Editor"),
                       QStringLiteral("Calculator"),  QStringLiteral("LibreOffice Writer"),
                       QStringLiteral("Thunderbird"), QStringLiteral("Visual Studio Code"),
                       QStringLiteral("Settings"),    QStringLiteral("Software")};
    vocabulary.workspaces = {QStringLiteral("Writing"), QStringLiteral("Focus"),
                             QStringLiteral("Client Call")};
    for (const QStringList& words : AppKeywords::categoryWords())
        vocabulary.searchWords += words;
    return vocabulary;
}

/// Runs the event loop until `done` holds or `ms` have passed.
bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class PocketSphinxRecognizerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        recognizer_ = new PocketSphinxRecognizer(PocketSphinxRecognizer::Model::standard(),
                                                 [] { return audio_; });
        recognizer_->setVocabulary(desktopVocabulary());
    }
    static void TearDownTestSuite() {
        delete recognizer_;
        recognizer_ = nullptr;
        audio_.reset();
    }
    void SetUp() override {
        if (!PocketSphinxRecognizer::Model::standard().present())
            GTEST_FAIL() << "the pocketsphinx-en-us model is not installed (scripts/bootstrap)";
    }

    static inline PocketSphinxRecognizer* recognizer_ = nullptr;
    static inline std::shared_ptr<AudioInput> audio_;
};

TEST_F(PocketSphinxRecognizerTest, SpokenFixturesDecodeToTheirCommands) {
    const struct {
        const char* file;
        VoiceCommand expected;
    } cases[] = {
        {"velmora-open-firefox", VoiceCommand::open(QStringLiteral("firefox"))},
        {"velmora-search-budget", VoiceCommand::search(QStringLiteral("budget"))},
        {"velmora-close-workspace", VoiceCommand::closeWorkspace()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        const auto samples = WavAudioInput::load(fixture(QString::fromLatin1(c.file)), &error);
        ASSERT_TRUE(samples) << error.toStdString();
        const QString text = recognizer_->decode(*samples);
        const std::optional<VoiceCommand> command = VoiceCommand::parse(text);
        ASSERT_TRUE(command) << text.toStdString();
        EXPECT_EQ(*command, c.expected)
            << text.toStdString() << " -> " << command->debugText().toStdString();
    }
}

TEST_F(PocketSphinxRecognizerTest, ASessionRecordsTheMicrophoneUntilFinished) {
    audio_ =
        std::make_shared<WavAudioInput>(fixture(QStringLiteral("velmora-open-firefox")), false);
    std::unique_ptr<SpeechRecognizer::Session> session;
    bool made = false;
    recognizer_->makeSession(
        SpeechRecognizer::Engine::legacy, QLocale(QStringLiteral("en_US")), {},
        [&](std::unique_ptr<SpeechRecognizer::Session> s, const std::optional<QString>& error) {
            made = true;
            EXPECT_FALSE(error);
            session = std::move(s);
        });
    ASSERT_TRUE(waitUntil([&] { return made; }));
    ASSERT_TRUE(session);
    std::optional<QString> text;
    session->finish([&](const QString& t) { text = t; });
    ASSERT_TRUE(waitUntil([&] { return text.has_value(); }));
    EXPECT_EQ(VoiceCommand::parse(*text), VoiceCommand::open(QStringLiteral("firefox")))
        << text->toStdString();
}

} // namespace
} // namespace velmora
