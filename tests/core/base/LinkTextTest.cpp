#include "core/base/LinkText.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(LinkTextTest, RawHostDropsUserInformationAndPortButKeepsABracketedHost) {
    const int afterScheme = 8; // "velmora:"
    const struct {
        const char* link;
        std::optional<QString> host;
    } cases[] = {
        {"velmora://workspace/Deep%20Work", QStringLiteral("workspace")},
        {"velmora://me:secret@workspace:80?x#y", QStringLiteral("workspace")},
        {"velmora://W%6Frk#frag", QStringLiteral("W%6Frk")},
        {"velmora://[::1]/x", QStringLiteral("[::1]")},
        {"velmora://[::1]:8080/x", QStringLiteral("[::1]")},
        {"velmora:///path", QString()},
        {"velmora:workspace/x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkText::rawHost(QString::fromUtf8(c.link), afterScheme), c.host) << c.link;
}

TEST(LinkTextTest, StrictPercentDecodingRefusesBrokenEscapesAndNonUtf8) {
    EXPECT_EQ(LinkText::percentDecodedStrict(QStringLiteral("Deep%20Work%2f%C3%A9")),
              QStringLiteral("Deep Work/é"));
    EXPECT_EQ(LinkText::percentDecodedStrict(QString()), QString());
    for (const char* bad : {"100%", "%2", "%zz", "%C3", "%FF"})
        EXPECT_FALSE(LinkText::percentDecodedStrict(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_EQ(LinkText::hexValue('b'), 11);
    EXPECT_EQ(LinkText::hexValue('G'), -1);
}
