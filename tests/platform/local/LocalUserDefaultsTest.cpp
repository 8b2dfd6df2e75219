#include "platform/local/LocalUserDefaults.h"

#include "core/base/FileIO.h"
#include "core/base/WriteFailures.h"
#include "support/CapturedWarnings.h"
#include "support/FakeServices.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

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

// A full disk: the file stays as it was written last, the changes since
// are kept and read back, told once, and written by the retry or the next
// change once there is room.
TEST(LocalUserDefaultsTest, ChangesAFullDiskKeptBackAreKeptToldOnceAndWrittenLater) {
    Shared<WriteFailures>::Scope failures;
    QSignalSpy told(&WriteFailures::shared(), &WriteFailures::told);
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.ini");
    auto defaults = std::make_unique<LocalUserDefaults>(path);
    defaults->setValue("kept", "old");
    defaults->setValue("gone", "soon");
    const auto before = FileIO::read(path);
    ASSERT_TRUE(before);
    {
        test::CapturedWarnings warnings;
        test::FileSizeLimit full(rlim_t(before->size()));
        defaults->setValue("kept", QString(400, QLatin1Char('n')));
        defaults->remove("gone");
        defaults->setValue("added", "value");
    }
    EXPECT_EQ(FileIO::read(path), before) << "the file is neither emptied nor cut short";
    EXPECT_EQ(defaults->value("kept").toString(), QString(400, QLatin1Char('n')));
    EXPECT_FALSE(defaults->value("gone").isValid());
    EXPECT_EQ(defaults->value("added").toString(), "value");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(WriteFailures::shared().failing(WriteFailures::Kind::settings));
    ASSERT_TRUE(WriteFailures::shared().retryTimer().isActive());

    test::fireTimer(WriteFailures::shared().retryTimer());
    EXPECT_FALSE(WriteFailures::shared().failing(WriteFailures::Kind::settings));
    defaults.reset();
    const LocalUserDefaults reread(path);
    EXPECT_EQ(reread.value("kept").toString(), QString(400, QLatin1Char('n')));
    EXPECT_FALSE(reread.value("gone").isValid());
    EXPECT_EQ(reread.value("added").toString(), "value");
    EXPECT_EQ(told.size(), 1);
}

} // namespace
} // namespace velmora
