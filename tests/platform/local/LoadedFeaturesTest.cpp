#include "platform/local/LoadedFeatures.h"
#include "platform/local/FeatureModule.h"
#include "platform/local/PocketSphinxRecognizer.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The modules are built beside the test program, as beside the launcher.
TEST(LoadedFeaturesTest, EachFeatureLoadsItsModuleFromBesideTheProgram) {
    for (const char* name :
         {"velmora-game-controllers", "velmora-sounds", "velmora-microphone", "velmora-speech"}) {
        QString error;
        EXPECT_NE(FeatureModule::factory(QString::fromLatin1(name), &error), nullptr)
            << name << ": " << error.toStdString();
    }
    // The speech module makes the real recogniser, which answers as the one
    // linked here does.
    const auto noMicrophone = [] { return std::shared_ptr<AudioInput>(); };
    const LoadedSpeechRecognizer loaded(noMicrophone);
    const PocketSphinxRecognizer direct(PocketSphinxRecognizer::Model::standard(), noMicrophone);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(loaded.describe(english), direct.describe(english));
    EXPECT_EQ(loaded.installed(), direct.installed());
}

TEST(LoadedFeaturesTest, AMissingModuleTurnsItsFeatureOffAndSaysWhy) {
    const QString missing = QStringLiteral("velmora-no-such-feature");

    LoadedGameControllers controllers(missing);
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
    speech.setVocabulary({});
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
}

} // namespace
} // namespace velmora
