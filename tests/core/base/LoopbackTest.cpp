#include "core/base/Loopback.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace velmora;

TEST(LoopbackTest, OnlyLocalhostAndLoopbackAddressesCount) {
    const struct {
        const char* url;
        bool loopback;
    } cases[] = {
        {"http://localhost:8080/", true},
        {"http://LocalHost/", true},
        {"http://127.0.0.1/", true},
        {"http://127.255.3.4:1/", true},
        {"http://127.1/", true}, // the URL spells it 127.0.0.1
        {"http://[::1]:11434/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"http://[::2]/", false},
        {"http://[::ffff:10.0.0.1]/", false},
        {"http://localhost.example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://example.com/", false},
        {"http:///path", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isLoopbackHost(QUrl(QString::fromLatin1(c.url)).host()), c.loopback) << c.url;
}
