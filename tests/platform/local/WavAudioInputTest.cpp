/*
 * Writes small WAV files to a temporary directory and checks that only 16 kHz mono 16-bit PCM is
 * loaded, with an error text for the rest. The accepted file is then opened as a microphone and
 * read to its end.
 */
#include "platform/local/WavAudioInput.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(WavAudioInputTest, OnlySixteenKilohertzMonoPcmIsHeard) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, quint16 channels, quint32 rate, quint16 bits,
                           const QByteArray& data) {
        QByteArray fmt;
        const auto le16 = [](quint16 v) {
            return QByteArray(reinterpret_cast<const char*>(&v), 2);
        };
        const auto le32 = [](quint32 v) {
            return QByteArray(reinterpret_cast<const char*>(&v), 4);
        };
        // For 16 kHz mono 16-bit this gives 32000 bytes a second and 2 bytes a frame, in a chunk
        // of 16 bytes.
        fmt += le16(1) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
               le16(quint16(channels * bits / 8)) + le16(bits);
        QByteArray body = "WAVE" + QByteArray("fmt ") + le32(quint32(fmt.size())) + fmt +
                          QByteArray("data") + le32(quint32(data.size())) + data;
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF" + le32(quint32(body.size())) + body);
        return file.fileName();
    };
    // The length is given because the data holds zero bytes, where a plain C string would end.
    // Read as little-endian pairs, the bytes are 1, 2, -1 and -32768.
    const QByteArray four("\x01\x00\x02\x00\xff\xff\x00\x80", 8);
    QString error;
    const auto good = WavAudioInput::load(write("good.wav", 1, 16000, 16, four), &error);
    ASSERT_TRUE(good) << error.toStdString();
    EXPECT_EQ(*good, (std::vector<qint16>{1, 2, -1, -32768}));
    // Each file differs from the good one in a single format field, so each refusal comes from
    // that field.
    for (const QString& bad :
         {write("stereo.wav", 2, 16000, 16, four), write("rate.wav", 1, 44100, 16, four),
          write("bits.wav", 1, 16000, 8, four)}) {
        EXPECT_FALSE(WavAudioInput::load(bad, &error)) << bad.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("is not a 16 kHz mono 16-bit PCM WAV file")));
    }
    EXPECT_FALSE(WavAudioInput::load(dir.filePath(QStringLiteral("missing.wav")), &error));
    WavAudioInput missing(dir.filePath(QStringLiteral("missing.wav")), false);
    EXPECT_FALSE(missing.reachable());

    // A capture gives the file, then its end.
    WavAudioInput input(dir.filePath(QStringLiteral("good.wav")), false);
    EXPECT_TRUE(input.reachable());
    std::unique_ptr<AudioInput::Stream> stream = input.open(&error);
    ASSERT_TRUE(stream);
    qint16 buffer[8] = {};
    // Asking for 8 samples gives the 4 there are; the end shows only in the next read, as 0.
    EXPECT_EQ(stream->read(buffer, 8), 4);
    EXPECT_EQ(buffer[3], -32768);
    EXPECT_EQ(stream->read(buffer, 8), 0);
}

} // namespace
} // namespace velmora
