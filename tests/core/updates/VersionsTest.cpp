#include "core/updates/Versions.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(VersionsTest, IsNewer) {
    struct Row {
        const char* a;
        const char* b;
        bool newer;
    };
    const Row rows[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"2.0.1", "2", true},
        {"2.0", "2", false},
        {"2", "2.0", false},
        {"3.1.4", "3.1.4", false},
        {"1.2beta", "1.2", false},
        {"1.2", "1.2beta", false},
        {"2beta3", "1.9", true},
        {"rc2", "1", false},
        {"1..3", "1.2", true},
        {"", "0", false},
        {"0", "", false},
        {"0.1", "", true},
        {"", "0.1", false},
        {"4.0.0-rc1", "4.0.0-beta2", false}, // the suffix after the run is ignored
        {"10", "9.99.99", true},
        {"001.2", "1.1", true},
        // Readable only with ASCII digits; others count as 0.
        {"\u0663", "1", false}, // Arabic-Indic three
        {"1.\u0663", "1.0", false},
        {"2\u00BD", "1", false}, // the run "2½" is not an integer: 0
        {"2x\u00BD", "1", true}, // the run stops at "x": 2
        {"1\u4E07", "0", false}, // a numeric ideograph continues the run
        // Too many digits: 0.
        {"99999999999999999999", "1", false},
        {"9223372036854775807", "9223372036854775806", true},
        {"9223372036854775808", "1", false},
        {"1.-5", "1", false}, // "-" starts no run
        {" 2", "1", false},   // neither does a space
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Versions::isNewer(QString::fromUtf8(r.a), QString::fromUtf8(r.b)), r.newer)
            << r.a << " vs " << r.b;
    }
}

TEST(VersionsTest, Components) {
    EXPECT_EQ(Versions::components(QStringLiteral("1..2.")), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(Versions::components(QString()), std::vector<qint64>{});
    EXPECT_EQ(Versions::components(QStringLiteral("...")), std::vector<qint64>{});
    EXPECT_EQ(Versions::components(QStringLiteral("v1.2b.3")), (std::vector<qint64>{0, 2, 3}));
}
