/*
 * Decodes recorded WAV fixtures to text and parses that text to a VoiceCommand, so the checks are
 * on the command heard and not on its exact wording. The fixture class shares one recognizer
 * between its tests and hands it a microphone through a static pointer, which a test sets before
 * it asks for a session. Sessions and their text come through callbacks, so those tests poll with
 * waitUntil before they look at a result. The audio queue is tested by itself and needs no model.
 */
#include "platform/local/PocketSphinxRecognizer.h"

#include "core/search/AppKeywords.h"
#include "core/summon/VoiceCommand.h"
#include "platform/local/WavAudioInput.h"
#include "support/Wait.h"

#include <QCoreApplication>

#include <atomic>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velmora {
namespace {

QString fixture(const QString& name) {
    // The directory is joined to the literal when compiling, so VELMORA_SOURCE_DIR has to expand
    // to a string literal.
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

class PocketSphinxRecognizerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The lambda reads the static audio_ when it is called, not now while it is still null, so
        // a test can put in its own microphone long after the recognizer was made.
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
        // A missing model fails the test instead of skipping it, and the fatal failure keeps the
        // test body from running.
        if (!PocketSphinxRecognizer::Model::standard().present())
            GTEST_FAIL() << "the pocketsphinx-en-us model is not installed (scripts/bootstrap)";
    }

    static inline PocketSphinxRecognizer* recognizer_ = nullptr;
    // A microphone set by one test stays until another replaces it or the suite ends, so a test
    // that opens a session has to set its own first.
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
        // Ends the whole test, not just this round, since there are no samples to decode; later
        // cases are then not tried.
        ASSERT_TRUE(samples) << error.toStdString();
        const QString text = recognizer_->decode(*samples);
        const std::optional<VoiceCommand> command = VoiceCommand::parse(text);
        ASSERT_TRUE(command) << text.toStdString();
        EXPECT_EQ(*command, c.expected)
            << text.toStdString() << " -> " << command->debugText().toStdString();
    }
}

/// A WAV file as the microphone, all at once; says when it has been read
/// to its end (the user has finished speaking).
class SpokenInput : public AudioInput {
public:
    explicit SpokenInput(const QString& path) : file_(path, false) {}
    // Atomic because the test polls it while the session may be reading on another thread. Streams
    // keep a reference to it, so this object has to outlive them.
    std::atomic<bool> ended{false};

    bool reachable() override { return true; }
    std::unique_ptr<Stream> open(QString* error) override {
        class Counted : public Stream {
        public:
            Counted(std::unique_ptr<Stream> inner, std::atomic<bool>& ended)
                : inner_(std::move(inner)), ended_(ended) {}
            int read(qint16* samples, int count) override {
                const int got = inner_->read(samples, count);
                // A read that gives less than was asked for marks the end. With 2500 samples read
                // 1000 at a time, the third read gives 500 and sets the flag; with exactly 2000,
                // it takes a third read that gives 0.
                if (got < count)
                    ended_ = true;
                return got;
            }

        private:
            std::unique_ptr<Stream> inner_;
            std::atomic<bool>& ended_;
        };
        // A failed open is passed on as null with the error the file already wrote, so Counted is
        // not built around a null stream.
        std::unique_ptr<Stream> inner = file_.open(error);
        if (!inner)
            return nullptr;
        return std::make_unique<Counted>(std::move(inner), ended);
    }

private:
    WavAudioInput file_;
};

TEST_F(PocketSphinxRecognizerTest, ASessionRecordsTheMicrophoneUntilFinished) {
    auto spoken = std::make_shared<SpokenInput>(fixture(QStringLiteral("velmora-open-firefox")));
    audio_ = spoken;
    std::unique_ptr<SpeechRecognizer::Session> session;
    // Kept apart from the session, so that an answer without a session ends the wait at once and
    // the check on the session reports it, instead of a timeout.
    bool made = false;
    recognizer_->makeSession(
        SpeechRecognizer::Engine::legacy, QLocale(QStringLiteral("en_US")), {},
        [&](std::unique_ptr<SpeechRecognizer::Session> s, const std::optional<QString>& error) {
            made = true;
            EXPECT_FALSE(error);
            session = std::move(s);
        });
    ASSERT_TRUE(velmora::test::waitUntil([&] { return made; }));
    ASSERT_TRUE(session);
    // The key goes up once everything has been said.
    ASSERT_TRUE(velmora::test::waitUntil([&] { return spoken->ended.load(); }));
    std::optional<QString> text;
    // The flag rises inside read(), before the session has been handed the last samples, so audio
    // can still be undecoded here. The text must cover it all the same.
    session->finish([&](const QString& t) { text = t; });
    ASSERT_TRUE(velmora::test::waitUntil([&] { return text.has_value(); }));
    EXPECT_EQ(VoiceCommand::parse(*text), VoiceCommand::open(QStringLiteral("firefox")))
        << text->toStdString();
}

TEST_F(PocketSphinxRecognizerTest, TheModelLoadsAtTheFirstUseAndTheGrammarOnlyWhenNamesChange) {
    // A recognizer of its own, because the shared one may already have loaded its model and built
    // a grammar. Only decode() is used, so it gets no microphone.
    PocketSphinxRecognizer fresh(PocketSphinxRecognizer::Model::standard(), {});
    fresh.setVocabulary(desktopVocabulary());
    EXPECT_FALSE(fresh.loaded());
    // Setting the names builds nothing; the next decode does. The count goes 0 after setting, 1
    // after the first decode, still 1 after the same names again, and 2 once a name was added.
    EXPECT_EQ(fresh.grammarBuilds(), 0);
    QString error;
    const auto samples =
        WavAudioInput::load(fixture(QStringLiteral("velmora-close-workspace")), &error);
    ASSERT_TRUE(samples) << error.toStdString();
    EXPECT_EQ(VoiceCommand::parse(fresh.decode(*samples)), VoiceCommand::closeWorkspace());
    EXPECT_TRUE(fresh.loaded());
    EXPECT_EQ(fresh.grammarBuilds(), 1);

    fresh.setVocabulary(desktopVocabulary()); // the same names: nothing to do
    (void)fresh.decode(*samples);
    EXPECT_EQ(fresh.grammarBuilds(), 1);

    // A new app whose name no dictionary knows gets a pronunciation.
    VoiceGrammar::Vocabulary more = desktopVocabulary();
    more.apps.append(QStringLiteral("Zorblax Studio"));
    fresh.setVocabulary(more);
    EXPECT_EQ(VoiceCommand::parse(fresh.decode(*samples)), VoiceCommand::closeWorkspace());
    EXPECT_EQ(fresh.grammarBuilds(), 2);
}

/// A microphone that cannot be opened.
class BrokenMicrophone : public AudioInput {
public:
    bool reachable() override { return true; }
    std::unique_ptr<Stream> open(QString* error) override {
        *error = QStringLiteral("The microphone could not be opened: Connection refused");
        return nullptr;
    }
};

TEST_F(PocketSphinxRecognizerTest, SessionsThatCannotStartSaySo) {
    const auto make = [](PocketSphinxRecognizer& recognizer, SpeechRecognizer::Engine engine) {
        // The outer optional tells whether an answer came; the pair holds whether there was a
        // session, and the error. Without an answer the fallback looks just like "no session, no
        // error", so it is the EXPECT below that makes the test fail.
        std::optional<std::pair<bool, std::optional<QString>>> answer;
        recognizer.makeSession(engine, QLocale(QStringLiteral("de_DE")), {},
                               [&](std::unique_ptr<SpeechRecognizer::Session> session,
                                   const std::optional<QString>& error) {
                                   answer = std::make_pair(session != nullptr, error);
                               });
        EXPECT_TRUE(velmora::test::waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::make_pair(false, std::optional<QString>()));
    };
    // The newer analyzer does not exist here: no session, no error.
    const auto analyzer = make(*recognizer_, SpeechRecognizer::Engine::analyzer);
    EXPECT_FALSE(analyzer.first);
    EXPECT_FALSE(analyzer.second);

    // The microphone is a broken one on purpose: were it tried before the model was found missing,
    // its error would come back, as it does in the last case.
    PocketSphinxRecognizer missing({QStringLiteral("/nonexistent/hmm"), {}, {}},
                                   [] { return std::make_shared<BrokenMicrophone>(); });
    EXPECT_FALSE(missing.installed());
    EXPECT_TRUE(missing.describe(QLocale::system()).endsWith(QStringLiteral("false")));
    const auto notInstalled = make(missing, SpeechRecognizer::Engine::legacy);
    EXPECT_FALSE(notInstalled.first);
    EXPECT_FALSE(notInstalled.second);

    // Another language is heard with the English model; a microphone that
    // cannot open is the error of the start.
    audio_ = std::make_shared<BrokenMicrophone>();
    // Getting as far as the microphone's own error shows that the German locale was not what
    // stopped the session.
    const auto broken = make(*recognizer_, SpeechRecognizer::Engine::legacy);
    EXPECT_FALSE(broken.first);
    EXPECT_EQ(broken.second,
              QStringLiteral("The microphone could not be opened: Connection refused"));
}

TEST(PocketSphinxAudioQueueTest, AStalledDecoderCannotMakeTheQueueGrow) {
    PocketSphinxRecognizer::AudioQueue queue;
    const int chunk = PocketSphinxRecognizer::kChunkSamples;
    // Forty seconds of audio while nothing is taken.
    for (int i = 0; i < 400; ++i)
        queue.push(std::vector<qint16>(size_t(chunk), qint16(i)));
    EXPECT_LE(queue.queued(), PocketSphinxRecognizer::kMaxQueuedSamples);
    // Both counts are in samples, and together they account for everything pushed: what was not
    // kept has to show up as dropped.
    EXPECT_EQ(queue.queued() + queue.dropped(), qint64(400) * chunk);
    const auto chunks = queue.takeAll();
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.back().front(), 399); // the newest audio is kept
    // Chunks are given up from the oldest end without gaps. If 50 are left, they are those
    // numbered 350 to 399, so the first one holds 400 - 50 = 350.
    EXPECT_EQ(chunks.front().front(), 400 - qint64(chunks.size()));
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.queued(), 0);
}

} // namespace
} // namespace velmora
