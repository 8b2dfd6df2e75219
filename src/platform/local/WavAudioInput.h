#pragma once

#include "platform/AudioInput.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// A WAV file heard as the microphone: for trying voice commands without
/// one (the environment variable `kEnvironmentVariable` names the file) and
/// for tests. The file must hold 16-bit PCM, mono, at 16 kHz.
class WavAudioInput : public AudioInput {
public:
    static constexpr char kEnvironmentVariable[] = "VELMORA_VOICE_WAV";
    /// Larger files are refused (about 17 minutes of audio).
    static constexpr qint64 kMaxBytes = 32LL * 1024 * 1024;

    /// `live`: each capture plays the file at its real pace and then
    /// silence until it is closed, as a microphone would. Otherwise a
    /// capture gives the whole file at once and then ends.
    WavAudioInput(QString path, bool live);

    bool reachable() override;
    std::unique_ptr<Stream> open(QString* error) override;

    /// The samples of a WAV file in that format; none, with the reason in
    /// `error`, for a file that is missing, too large or in another format.
    static std::optional<std::vector<qint16>> load(const QString& path, QString* error);

private:
    QString path_;
    bool live_;
};

} // namespace velmora
