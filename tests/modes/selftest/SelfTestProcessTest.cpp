// The self test as the real program runs it, beside a running instance of
// the same user.

#include "support/FixtureRoot.h"
#include "support/VelmoraProcess.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::FixtureRoot;
using test::VelmoraProcess;
using test::VelmoraUser;

QByteArray opened(const char* link) {
    return QByteArrayLiteral("velmora: open ") + link + '\n';
}

TEST(SelfTestProcessTest, RunsBesideTheRunningInstanceAndNeitherAnswersNorHandsOver) {
    VelmoraUser user;
    ASSERT_TRUE(FixtureRoot::writeSystem(user.path(QStringLiteral("system"))));
    VelmoraProcess instance(user, {QStringLiteral("velmora://search?q=ready")});
    ASSERT_TRUE(instance.waitFor(opened("velmora://search?q=ready")))
        << instance.output().constData();

    // The self test runs in its own process instead of handing its
    // arguments over, and ends with its final line and the failure count.
    VelmoraProcess selfTest(user, {QStringLiteral("--selftest")});
    ASSERT_TRUE(selfTest.waitForExit()) << selfTest.output().constData();
    const QString output = QString::fromUtf8(selfTest.output());
    EXPECT_TRUE(output.startsWith(QStringLiteral("[PASS] discovery: "))) << output.toStdString();
    static const QRegularExpression last(
        QStringLiteral("\\n(SELFTEST OK|SELFTEST FAILED \\((\\d+)\\))\\n$"));
    const QRegularExpressionMatch match = last.match(output);
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    EXPECT_EQ(selfTest.exitCode(), match.captured(2).isEmpty() ? 0 : match.captured(2).toInt())
        << output.toStdString();

    // The running instance heard nothing of it and still answers later starts.
    EXPECT_TRUE(instance.running());
    EXPECT_EQ(instance.count("velmora: open "), 1);
    VelmoraProcess later(user, {QStringLiteral("velmora://search?q=after")});
    ASSERT_TRUE(later.waitForExit()) << later.output().constData();
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(instance.waitFor(opened("velmora://search?q=after")))
        << instance.output().constData();
}

} // namespace
} // namespace velmora
