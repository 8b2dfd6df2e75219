/*
 * Checks the helpers that turn command-line arguments into requests for a running instance. Scheme
 * detection is compared with linkForArgument, so the two sides cannot drift apart unnoticed. UTF-8
 * checking is tested on raw bytes, and framing by a round trip through InstanceRequest::decode.
 */
#include "app/HandOverWire.h"
#include "app/SingleInstance.h"
#include "shell/Entry.h"

#include <QDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The front program hands an argument over as it stands only when the full
// program would have taken it for a link too.
TEST(HandOverWireTest, TakesForALinkWhatTheFullProgramTakesForALink) {
    for (const char* argument :
         {"velmora://toggle", "a1:", "x+y.z-w:rest", "https://example.com", "ab", "a:", "1a:x",
          ":x", "-a:x", "a b:", "Team Setup.velmora", "./velmora://x", "C:\\x", "", "vé:x"}) {
        const QString text = QString::fromUtf8(argument);
        // An argument counts as a link for the full program when linkForArgument gives it back
        // unchanged, so both sides of the comparison are yes-or-no answers.
        EXPECT_EQ(HandOverWire::startsWithScheme(argument),
                  linkForArgument(text, QDir::rootPath()) == text)
            << argument;
    }
}

TEST(HandOverWireTest, OnlyWellFormedUtf8IsSentAsItStands) {
    const struct Row {
        const char* bytes;
        bool valid;
    } rows[] = {
        {"velmora://search?q=caf\xc3\xa9", true},
        {"\xe2\x9c\x93 \xf0\x9f\x98\x80", true},
        {"\xc3", false},             // cut short
        {"\xc0\xaf", false},         // overlong
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xff", false},
        {"a\x80", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HandOverWire::isUtf8(row.bytes), row.valid) << row.bytes;
}

TEST(HandOverWireTest, FramesDecodeToTheSameRequestWhateverTheLinksHold) {
    const InstanceRequest request{
        true,
        {QStringLiteral("velmora://search?q=\"quoted\"\\back"), QStringLiteral("tab\there\nline"),
         QString(QChar(0x1f)) + QStringLiteral("caf\u00e9 \u2713 \U0001F600"), QString()}};
    const auto frames = HandOverWire::frames(
        request.show, {request.links.at(0).toStdString(), request.links.at(1).toStdString(),
                       request.links.at(2).toStdString(), request.links.at(3).toStdString()});
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 1u);
    const std::string& frame = frames->front();
    // Four bytes, highest first, hold the length of what follows them. The casts keep bytes from
    // 0x80 up from being sign-extended where char is signed.
    const size_t size = (static_cast<unsigned char>(frame[0]) << 24) |
                        (static_cast<unsigned char>(frame[1]) << 16) |
                        (static_cast<unsigned char>(frame[2]) << 8) |
                        static_cast<unsigned char>(frame[3]);
    ASSERT_EQ(size, frame.size() - 4);
    // Starts as true so that the check below proves decode cleared it: a single frame has no
    // successor.
    bool more = true;
    EXPECT_EQ(InstanceRequest::decode(QByteArray::fromStdString(frame.substr(4)), &more), request);
    EXPECT_FALSE(more);
}

} // namespace
} // namespace velmora
