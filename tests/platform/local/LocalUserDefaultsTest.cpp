#include "platform/local/LocalUserDefaults.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(LocalUserDefaultsTest, ValuesSurviveANewInstanceAndRemoveClearsThem) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("defaults.ini"));
    const QByteArray bytes("{\"name\":\"\",\"folders\":[]}\n\x00\xff", 26);
    {
        LocalUserDefaults defaults(file);
        EXPECT_FALSE(defaults.value(QStringLiteral("velmora.focusFilter")).isValid());
        defaults.setValue(QStringLiteral("velmora.focusFilter"), bytes);
        defaults.setValue(QStringLiteral("installPingSent"), true);
        defaults.setValue(QStringLiteral("installID"), QStringLiteral("ABC"));
    }
    LocalUserDefaults reopened(file);
    EXPECT_EQ(reopened.data(QStringLiteral("velmora.focusFilter")), bytes);
    EXPECT_TRUE(reopened.value(QStringLiteral("installPingSent")).toBool());
    // Only data values read as data.
    EXPECT_FALSE(reopened.data(QStringLiteral("installID")));
    EXPECT_FALSE(reopened.data(QStringLiteral("absent")));

    reopened.remove(QStringLiteral("velmora.focusFilter"));
    reopened.remove(QStringLiteral("absent"));
    EXPECT_FALSE(LocalUserDefaults(file).value(QStringLiteral("velmora.focusFilter")).isValid());
    EXPECT_EQ(LocalUserDefaults(file).value(QStringLiteral("installID")).toString(),
              QStringLiteral("ABC"));
}

TEST(LocalUserDefaultsTest, TheStandardFileFollowsTheConfigurationFolder) {
    LocalUserDefaults defaults;
    const QString before = defaults.filePath();
    {
        test::TempHome home;
        EXPECT_EQ(defaults.filePath(), home.file(".config/velmora/defaults.ini"));
        defaults.setValue(QStringLiteral("installID"), QStringLiteral("TEMP"));
        EXPECT_TRUE(QFileInfo::exists(home.file(".config/velmora/defaults.ini")));
    }
    EXPECT_EQ(defaults.filePath(), before);
}

} // namespace
} // namespace velmora
