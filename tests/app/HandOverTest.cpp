// Black-box tests of the real program: a running instance and later starts
// as separate processes, each user in a folder of its own.

#include "support/VelmoraProcess.h"
#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <list>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::VelmoraProcess;
using test::VelmoraUser;

// The running instance's log line for an opened link.
QByteArray opened(const QString& link) {
    return QByteArrayLiteral("velmora: open ") + link.toUtf8() + '\n';
}

// Starts the running instance and waits until it has started and handled
// its own link.
std::unique_ptr<VelmoraProcess> startInstance(const VelmoraUser& user) {
    auto instance = std::make_unique<VelmoraProcess>(
        user, QStringList{QStringLiteral("velmora://search?q=ready")});
    EXPECT_TRUE(instance->waitFor(opened(QStringLiteral("velmora://search?q=ready"))))
        << instance->output().toStdString();
    return instance;
}

// Hands `arguments` over and expects the later start to end at once with 0.
void handOver(const VelmoraUser& user, const QStringList& arguments) {
    VelmoraProcess later(user, arguments);
    ASSERT_TRUE(later.waitForExit()) << later.output().toStdString();
    EXPECT_EQ(later.exitCode(), 0) << later.output().toStdString();
}

TEST(HandOverTest, StartsAtOnceLeaveOneInstanceAndEachLinkIsOpenedOnce) {
    VelmoraUser user;
    QStringList links;
    for (int i = 0; i < 12; ++i)
        links << QStringLiteral("velmora://search?q=s%1").arg(i);

    // Six starts at the same moment with no instance running: one becomes the
    // running instance, the others hand over and end with success.
    std::list<VelmoraProcess> starts;
    for (int i = 0; i < 6; ++i)
        starts.emplace_back(user, QStringList{links.at(i)});
    const auto stillRunning = [&] {
        QList<VelmoraProcess*> out;
        for (VelmoraProcess& start : starts)
            if (start.running())
                out << &start;
        return out;
    };
    QDeadlineTimer deadline(test::kWaitMs);
    while (stillRunning().size() > 1 && !deadline.hasExpired())
        for (VelmoraProcess* start : stillRunning())
            start->waitForExit(50);
    const QList<VelmoraProcess*> left = stillRunning();
    ASSERT_EQ(left.size(), 1) << "instances running: " << left.size();
    VelmoraProcess& instance = *left.first();
    for (VelmoraProcess& start : starts) {
        if (&start != &instance) {
            EXPECT_EQ(start.exitCode(), 0) << start.output().toStdString();
        }
    }

    // Six more, at once, against the running instance.
    std::list<VelmoraProcess> later;
    for (int i = 6; i < 12; ++i)
        later.emplace_back(user, QStringList{links.at(i)});
    for (VelmoraProcess& start : later) {
        ASSERT_TRUE(start.waitForExit()) << start.output().toStdString();
        EXPECT_EQ(start.exitCode(), 0) << start.output().toStdString();
    }
    for (const QString& link : links) {
        EXPECT_TRUE(instance.waitFor(opened(link))) << link.toStdString();
        EXPECT_EQ(instance.count(opened(link)), 1) << link.toStdString();
    }
    EXPECT_TRUE(instance.running());
}

TEST(HandOverTest, APausedInstanceIsWaitedForAndOpensTheLinkOnce) {
    VelmoraUser user;
    const auto instance = startInstance(user);
    // Stopped for certain before the later start connects: a thread still
    // running would confirm the request.
    ASSERT_TRUE(instance->pause());

    const QString link = QStringLiteral("velmora://search?q=paused");
    VelmoraProcess later(user, {link});
    ASSERT_TRUE(later.waitFor("waiting for it")) << later.output().toStdString();
    EXPECT_TRUE(later.running()) << "the later start gave up or went on alone";
    EXPECT_EQ(later.count("waiting for it"), 1);

    instance->resume();
    ASSERT_TRUE(later.waitForExit());
    EXPECT_EQ(later.exitCode(), 0);
    ASSERT_TRUE(instance->waitFor(opened(link)));
    // Once, and by the running instance alone: the later start opened nothing.
    EXPECT_EQ(instance->count(opened(link)), 1);
    EXPECT_EQ(later.count("velmora: open"), 0);
}

TEST(HandOverTest, ASetupFileThatIsNoRegularFileIsRefusedAndTheInstanceGoesOn) {
    VelmoraUser user;
    const QString fifo = user.path(QStringLiteral("evil.velmora"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = user.path(QStringLiteral("zero.velmora"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const auto instance = startInstance(user);

    handOver(user, {fifo, zero});
    EXPECT_TRUE(
        instance->waitFor("[alert] That isn't a velmora setup file: It isn’t a regular file.", 2))
        << instance->output().toStdString();
    // It still answers, and still ends the normal way.
    handOver(user, {QStringLiteral("velmora://search?q=after")});
    EXPECT_TRUE(instance->waitFor(opened(QStringLiteral("velmora://search?q=after"))));
    instance->signal(SIGTERM);
    ASSERT_TRUE(instance->waitForExit());
    EXPECT_EQ(instance->exitCode(), 0);
}

// Opening a link prints nothing by default: the line is for tests and
// for whoever asks for it in the logging rules.
TEST(HandOverTest, OpenedLinksAreNotPrintedUnlessAskedFor) {
    VelmoraUser user;
    user.logLinks = false;
    const QString fifo = user.path(QStringLiteral("quiet.velmora"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    VelmoraProcess instance(user, {QStringLiteral("velmora://search?q=quiet"), fifo});
    // The setup file's alert comes after the link was opened.
    ASSERT_TRUE(instance.waitFor("[alert] That isn't a velmora setup file"))
        << instance.output().toStdString();
    EXPECT_EQ(instance.count("velmora: open"), 0) << instance.output().toStdString();
    instance.signal(SIGTERM);
    EXPECT_TRUE(instance.waitForExit());
}

TEST(HandOverTest, ArgumentsOverOneMebibyteArriveWhole) {
    VelmoraUser user;
    const auto instance = startInstance(user);
    QStringList links;
    for (int i = 0; i < 12; ++i) // 1.2 MB in all; one argument may hold 128 KiB
        links << QStringLiteral("velmora://show?n=%1&pad=").arg(i) +
                     QString(100 * 1024, QLatin1Char('x'));
    handOver(user, links);
    for (int i = 0; i < 12; ++i) {
        // The log shows the start of each link.
        const QByteArray start =
            "velmora: open velmora://show?n=" + QByteArray::number(i) + "&pad=x";
        EXPECT_TRUE(instance->waitFor(start)) << i;
        EXPECT_EQ(instance->count(start), 1) << i;
    }
    EXPECT_TRUE(instance->running());
}

TEST(HandOverTest, ARuntimeFolderTooDeepForASocketFallsBackToAPrivateFolder) {
    VelmoraUser user;
    QString deep = user.path(QStringLiteral("r"));
    while (deep.size() < 118)
        deep += QStringLiteral("/runtime");
    deep.truncate(118);
    ASSERT_TRUE(QDir().mkpath(deep));
    ::chmod(QFile::encodeName(deep).constData(), 0700);
    user.setRuntimeFolder(deep);

    const auto instance = startInstance(user);
    handOver(user, {QStringLiteral("velmora://search?q=deep")});
    EXPECT_TRUE(instance->waitFor(opened(QStringLiteral("velmora://search?q=deep"))));

    const QString folder = user.path(QStringLiteral("tmp/velmora-%1").arg(::getuid()));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/socket")).exists());
}

TEST(HandOverTest, HangUpAndQuitSignalsQuitTheNormalWayAndSaveUsage) {
    for (const int signalNumber : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) {
        VelmoraUser user;
        const auto instance = startInstance(user);
        const QString usage = user.support() + QStringLiteral("/usage.json");
        const QString launches = user.support() + QStringLiteral("/launches.json");
        QFile::remove(usage);
        QFile::remove(launches);

        instance->signal(signalNumber);
        ASSERT_TRUE(instance->waitForExit()) << signalNumber;
        EXPECT_EQ(instance->exitCode(), 0) << signalNumber;
        EXPECT_TRUE(QFileInfo::exists(usage)) << signalNumber;
        EXPECT_TRUE(QFileInfo::exists(launches)) << signalNumber;
    }
}

// Quits that come while the app is busy (its first scan, file searches on
// their workers, the launcher toggled) end cleanly and save, time after
// time: at the first link opened, then at the last.
TEST(HandOverTest, QuitsInTheMiddleOfWorkEndCleanlyAndSave) {
    QStringList links{QStringLiteral("velmora://toggle")};
    for (const char* query : {"a", "te", "term", "x", "mail"})
        links << QStringLiteral("velmora://search?q=") + QLatin1String(query);
    for (int round = 0; round < 4; ++round) {
        VelmoraUser user;
        VelmoraProcess instance(user, links);
        const QString waited = round % 2 ? links.last() : links.first();
        ASSERT_TRUE(instance.waitFor(opened(waited))) << instance.output().toStdString();
        instance.signal(SIGTERM);
        ASSERT_TRUE(instance.waitForExit()) << round;
        EXPECT_EQ(instance.exitCode(), 0) << round << instance.output().toStdString();
        EXPECT_TRUE(QFileInfo::exists(user.support() + QStringLiteral("/usage.json"))) << round;
        EXPECT_TRUE(QFileInfo::exists(user.support() + QStringLiteral("/launches.json"))) << round;
    }
}

TEST(HandOverTest, HelpAndVersionPrintAndStartNothing) {
    VelmoraUser user;
    const struct Row {
        const char* argument;
        const char* text;
    } rows[] = {
        {"--help", "usage: velmora [--show]"},
        {"--version", "velmora " VELMORA_VERSION " ("},
    };
    for (const Row& row : rows) {
        VelmoraProcess run(user, {QString::fromLatin1(row.argument)});
        ASSERT_TRUE(run.waitForExit()) << row.argument;
        EXPECT_EQ(run.exitCode(), 0) << row.argument;
        EXPECT_TRUE(run.output().startsWith(row.text)) << run.output().toStdString();
    }
    // No instance was started: the runtime folder holds no socket.
    EXPECT_EQ(QDir(user.runtimeFolder())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

} // namespace
} // namespace velmora
