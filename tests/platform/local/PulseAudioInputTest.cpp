/*
 * Points the PulseAudio client at a socket that does not exist and checks that the input soon
 * reports itself unreachable and gives a reason when opened.
 */
#include "platform/local/PulseAudioInput.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

/// Sets an environment variable for the scope and puts back what was there.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name_, value);
    }
    ~EnvironmentScope() {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so had_
        // decides which of the two is put back.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(PulseAudioInputTest, WithoutASoundServerTheMicrophoneIsNotReachableAndSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared before the input, so the variable is set before the input exists and restored only
    // after it is gone.
    const EnvironmentScope server("PULSE_SERVER",
                                  ("unix:" + dir.filePath(QStringLiteral("none"))).toUtf8());
    PulseAudioInput input;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(input.reachable());
    EXPECT_LT(clock.elapsed(), 5000); // bounded, never a hang
    QString error;
    EXPECT_EQ(input.open(&error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("The microphone could not be opened: ")))
        << error.toStdString();
}

} // namespace
} // namespace velmora
