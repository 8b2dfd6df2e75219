/*
 * Plays a WAV file through the stream interface of a microphone. open() has load() check and
 * decode the whole file into memory and hands the samples to a new stream, so each capture parses
 * the file again and starts at its beginning. A live stream paces itself by the clock and goes on
 * with silence; otherwise the stream ends with the file. reachable() looks only at whether the
 * file can be read, so a wrong format first shows in open().
 */
#include "platform/local/WavAudioInput.h"

#include "core/base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace velmora {
namespace {

class WavStream : public AudioInput::Stream {
public:
    WavStream(std::vector<qint16> samples, bool live)
        : samples_(std::move(samples)), live_(live), start_(std::chrono::steady_clock::now()) {}

    int read(qint16* out, int count) override {
        if (count <= 0)
            return 0;
        if (live_) {
            // Hand samples out no faster than they would be spoken.
            const auto due = start_ + std::chrono::microseconds((position_ + qint64(count)) *
                                                                1000000 / AudioInput::kSampleRate);
            // The due time counts from the stream's start, not from the last read, so delays do
            // not add up: the first 1600 samples are due after 100 ms, and a reader that is
            // already late does not wait.
            std::this_thread::sleep_until(due);
        }
        const qint64 left = qint64(samples_.size()) - position_;
        const int fromFile = int(std::clamp<qint64>(left, 0, count));
        if (fromFile > 0)
            std::memcpy(out, samples_.data() + position_, size_t(fromFile) * sizeof(qint16));
        // Advances by the full count even past the end, which keeps the live pacing going; left
        // then turns negative and is clamped to 0.
        position_ += count;
        if (fromFile == count)
            return count;
        // With 1000 samples and reads of 800, the results are 800, 200 and then 0.
        if (!live_)
            return fromFile;
        // After the file, silence for as long as the capture stays open.
        std::fill(out + fromFile, out + count, qint16(0));
        return count;
    }

private:
    std::vector<qint16> samples_;
    bool live_;
    std::chrono::steady_clock::time_point start_;
    qint64 position_ = 0;
};

quint32 le32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint16 le16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

} // namespace

WavAudioInput::WavAudioInput(QString path, bool live) : path_(std::move(path)), live_(live) {}

bool WavAudioInput::reachable() {
    const QFileInfo info(path_);
    return info.isFile() && info.isReadable();
}

std::unique_ptr<AudioInput::Stream> WavAudioInput::open(QString* error) {
    std::optional<std::vector<qint16>> samples = load(path_, error);
    if (!samples)
        return nullptr;
    return std::make_unique<WavStream>(std::move(*samples), live_);
}

std::optional<std::vector<qint16>> WavAudioInput::load(const QString& path, QString* error) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Can't read the sound file %1").arg(path));
        return std::nullopt;
    }
    if (file.size() > kMaxBytes) {
        setError(error, QStringLiteral("The sound file %1 is too large").arg(path));
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    const auto bad = [&] {
        setError(error, QStringLiteral("%1 is not a 16 kHz mono 16-bit PCM WAV file").arg(path));
        return std::nullopt;
    };
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return bad();
    bool formatOk = false;
    qsizetype offset = 12;
    while (offset + 8 <= data.size()) {
        const QByteArray id = data.mid(offset, 4);
        const qint64 size = le32(data.constData() + offset + 4);
        const qsizetype body = offset + 8;
        // Only a data chunk may claim more bytes than the file has. For a fmt chunk this also
        // keeps the fields read below inside the buffer.
        if (size > data.size() - body && id != "data")
            return bad();
        if (id == "fmt ") {
            if (size < 16)
                return bad();
            const char* f = data.constData() + body;
            formatOk = le16(f) == 1 && le16(f + 2) == 1 && le32(f + 4) == kSampleRate &&
                       le16(f + 14) == 16;
            if (!formatOk)
                return bad();
        } else if (id == "data") {
            // The fmt chunk has to come first, because the samples are decoded here and later
            // chunks are not looked at.
            if (!formatOk)
                return bad();
            // A writer that never filled in the size leaves the rest of the file.
            const qint64 bytes = std::min<qint64>(size, data.size() - body);
            // Half a sample at the end is dropped: 7 bytes give 3 samples. An empty chunk gives an
            // empty vector, which still counts as success.
            std::vector<qint16> samples(size_t(bytes / 2));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = qFromLittleEndian<qint16>(data.constData() + body + 2 * qsizetype(i));
            return samples;
        }
        // RIFF pads odd chunks to an even length: a body at 44 with size 5 puts the next chunk at
        // 50.
        offset = body + size + (size & 1);
    }
    return bad();
}

} // namespace velmora
