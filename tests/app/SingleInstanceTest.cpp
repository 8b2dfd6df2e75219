/*
 * Checks how one start becomes the running instance and how later starts hand it their request
 * over a local socket. A SingleInstance claims a name and, once it is primary, calls serve to
 * answer; another object on the same name then claims with a request, which comes out of the first
 * one's received signal. Both sides live in this one process, so helpers keep the event loop
 * turning while a test waits for a signal, a claim on another thread or the end of a raw
 * connection. The remaining tests cover malformed and idle connections, the place of the socket
 * and the decoding of requests.
 */
#include "app/SingleInstance.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtEndian>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora {
namespace {

// Runs `work` on another thread while this thread's event loop runs, and
// gives its result.
template <typename Work> auto beside(Work work) {
    // The work runs on a pool thread, so a call in it that is meant for an object of this thread
    // has to be queued to that object.
    QFuture<decltype(work())> future = QtConcurrent::run(work);
    QFutureWatcher<decltype(work())> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // A result that is already there needs no loop. If the work ends between this test and exec,
    // finished still arrives as an event, so the loop quits all the same.
    if (!future.isFinished())
        loop.exec();
    return future.result();
}

// Serves the event loop until `spy` has `count` signals or the deadline.
bool waitForCount(QSignalSpy& spy, int count) {
    QDeadlineTimer deadline(test::kWaitMs);
    while (spy.count() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Also true when more than count signals came, so it proves arrival and not an exact number.
    return spy.count() >= count;
}

// The size is passed apart from the payload so that a test can announce a length other than the
// one it sends. It goes first as four big-endian bytes: for "[1,2]", whole gives 0, 0, 0, 5 and
// then the text.
QByteArray frame(quint32 size, const QByteArray& payload) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(size, out.data());
    return out + payload;
}

QByteArray whole(const QByteArray& payload) {
    return frame(static_cast<quint32>(payload.size()), payload);
}

// A raw connection to `name`, or -1.
int connectTo(const QString& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    // The path has to be shorter than sun_path, which is 108 bytes on Linux; the zeroed struct
    // then supplies the ending null.
    memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// What the instance sends back on `fd` before closing it, waiting at most
// the deadline: empty when it closes without confirming.
QByteArray answerOn(int fd) {
    QByteArray answer;
    QDeadlineTimer deadline(test::kWaitMs);
    while (!deadline.hasExpired()) {
        // Waits in slices of 50 ms and serves pending events in between. A plain blocking recv
        // would stop this thread's event loop and could also outlast the deadline.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) {
            QCoreApplication::processEvents();
            continue;
        }
        char c = 0;
        const ssize_t n = ::recv(fd, &c, 1, 0);
        // Zero means the other side closed, and a negative value that the connection broke, for
        // example by a reset when it closed with bytes unread. Both end the answer.
        if (n <= 0)
            return answer;
        answer.append(c);
    }
    // Reached at the deadline only. The marker makes the result non-empty, so a test that expects
    // an unconfirmed close fails when the connection is merely left open.
    answer.append("(still open)");
    return answer;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it. Each test gets its own folder and so its
    // own instance name.
    QString name = dir.filePath(QStringLiteral("velmora-test"));
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsRequestToTheRunningOne) {
    SingleInstance first(name);
    ASSERT_EQ(first.claim({}), SingleInstance::Claim::primary);
    first.serve();
    QSignalSpy spy(&first, &SingleInstance::received);

    const InstanceRequest request{true,
                                  {QStringLiteral("velmora://toggle"),
                                   QStringLiteral("file:///home/a/Team%20Setup.velmora"),
                                   QStringLiteral("velmora://search?q=caf%C3%A9+b")}};
    // Links beyond one frame travel in several, and arrive as one request in
    // their order.
    InstanceRequest large{false, {}};
    // Each link is padded with 400 * 1024 = 409600 characters, so the five come to over 2 million.
    // The n in each one shows whether the order was kept.
    for (int i = 0; i < 5; ++i)
        large.links << QStringLiteral("velmora://show?n=%1&pad=").arg(i) +
                           QString(400 * 1024, QLatin1Char('x'));
    // Makes sure the request really needs several frames; with a larger cap the test would
    // otherwise pass without trying that path.
    ASSERT_GT(large.frames().value().size(), 1);

    // The request in the middle is a default one. It must arrive as a signal of its own and not be
    // dropped for carrying nothing.
    for (const InstanceRequest& sent : {request, InstanceRequest{}, large}) {
        SingleInstance second(name);
        EXPECT_EQ(second.claim(sent), SingleInstance::Claim::handedOver);
        EXPECT_FALSE(second.isPrimary());
    }
    ASSERT_TRUE(waitForCount(spy, 3));
    EXPECT_EQ(spy.at(0).at(0).value<InstanceRequest>(), request);
    EXPECT_EQ(spy.at(1).at(0).value<InstanceRequest>(), InstanceRequest{});
    EXPECT_EQ(spy.at(2).at(0).value<InstanceRequest>(), large);
}

TEST_F(SingleInstanceTest, OnlyASocketNobodyListensOnMakesAStartTheRunningOne) {
    // An empty name is also what nameFor returns when it refuses a folder, so that refusal ends
    // here as a failed claim.
    EXPECT_EQ(SingleInstance(QString()).claim({}), SingleInstance::Claim::failed);

    // A request that cannot be framed is refused before anything is sent.
    const InstanceRequest huge{false, {QString(InstanceRequest::kMaxFrame, QLatin1Char('x'))}};
    EXPECT_EQ(SingleInstance(name).claim(huge), SingleInstance::Claim::tooLarge);
    // No socket was made, so the refused start has not taken the place of the running instance
    // either.
    EXPECT_FALSE(QFileInfo::exists(name));

    // A socket an ended instance left behind is replaced.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // Bind creates the socket file, and closing the descriptor does not remove it. The name
    // therefore exists while nobody listens on it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    SingleInstance instance(name);
    EXPECT_EQ(instance.claim({}), SingleInstance::Claim::primary);
    EXPECT_TRUE(instance.isPrimary());
    instance.serve();
    QSignalSpy spy(&instance, &SingleInstance::received);
    EXPECT_EQ(SingleInstance(name).claim({}), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitForCount(spy, 1));
}

TEST_F(SingleInstanceTest, AStartWaitsForAnInstanceThatIsSlowToAnswer) {
    // The running instance has its socket but does not answer yet (it is
    // still starting, or paused): the later start waits, says so once, and
    // neither handles the request itself nor becomes a second instance.
    SingleInstance first(name);
    ASSERT_EQ(first.claim({}), SingleInstance::Claim::primary);
    QSignalSpy spy(&first, &SingleInstance::received);
    const InstanceRequest request{false, {QStringLiteral("velmora://toggle")}};

    int told = 0;
    SingleInstance second(name);
    // The claim blocks until it is answered, so it runs on another thread while this one keeps
    // serving events. On this thread it would hold up the very call to serve that it waits for.
    const auto claim = beside([&] {
        return second.claim(
            request,
            [&] {
                ++told;
                // Passing first as the context sends the call to the thread first lives in: from
                // the claiming thread it is queued, and the loop in beside runs it.
                QMetaObject::invokeMethod(&first, [&] { first.serve(); });
            },
            50);
    });
    EXPECT_EQ(claim, SingleInstance::Claim::handedOver);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(second.isPrimary());
    ASSERT_TRUE(waitForCount(spy, 1));
    EXPECT_EQ(spy.at(0).at(0).value<InstanceRequest>(), request);
}

TEST_F(SingleInstanceTest, BadIdleAndSurplusConnectionsAreClosedUnconfirmed) {
    SingleInstance instance(name);
    ASSERT_EQ(instance.claim({}), SingleInstance::Claim::primary);
    // Kept short because several rows send less than a request and then go quiet, and are closed
    // when this runs out. It has to stay below test::kWaitMs, the time answerOn waits.
    instance.setFrameTimeout(200);
    instance.serve();
    QSignalSpy spy(&instance, &SingleInstance::received);

    // Some rows can be refused from what they send, others leave the instance waiting. frame(100,
    // ...) announces 100 bytes and sends 8; the last row is a valid part whose "more" promises
    // another that does not come.
    const struct Row {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"not the request form", whole("[1,2]")},
        {"a wrong type", whole(R"({"show":1,"open":[]})")},
        {"more of the wrong type", whole(R"({"show":true,"open":[],"more":1})")},
        {"a frame over the cap",
         frame(static_cast<quint32>(InstanceRequest::kMaxFrame) + 1, QByteArray(64, 'x'))},
        {"half a frame, then nothing", frame(100, "{\"show\":")},
        {"nothing at all", {}},
        {"a first part, then nothing", whole(R"({"show":true,"open":[],"more":true})")},
    };
    for (const Row& row : rows) {
        const int fd = connectTo(name);
        ASSERT_GE(fd, 0) << row.name;
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it a SIGPIPE
        // would end the whole test run. The row without bytes sends 0 and expects 0.
        ASSERT_EQ(
            ::send(fd, row.bytes.constData(), static_cast<size_t>(row.bytes.size()), MSG_NOSIGNAL),
            row.bytes.size());
        EXPECT_EQ(answerOn(fd), QByteArray()) << row.name;
        ::close(fd);
    }
    // Gives a received signal that is still queued its chance to arrive before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SingleInstanceTest, IdleConnectionsNeverKeepARequestOut) {
    // Idle clients hold far more connections than the cap, and would hold
    // them for a minute: the quietest make room for new ones, and a real
    // request gets through at once.
    SingleInstance instance(name);
    ASSERT_EQ(instance.claim({}), SingleInstance::Claim::primary);
    instance.setFrameTimeout(60000);
    instance.serve();
    QSignalSpy spy(&instance, &SingleInstance::received);

    QList<int> idle;
    for (int i = 0; i < 40; ++i) {
        idle << connectTo(name);
        ASSERT_GE(idle.last(), 0);
    }
    const InstanceRequest request{true, {QStringLiteral("velmora://toggle")}};
    SingleInstance later(name);
    // The claim has its own limit, far below the minute for which idle connections may stay, so it
    // cannot succeed by waiting for them to time out.
    const auto claim = beside([&] { return later.claim(request, {}, 1000, 8000); });
    EXPECT_EQ(claim, SingleInstance::Claim::handedOver);
    ASSERT_TRUE(waitForCount(spy, 1));
    EXPECT_EQ(spy.at(0).at(0).value<InstanceRequest>(), request);
    // Closed only now, so the client side gave up none of these connections while the request went
    // through.
    for (int fd : std::as_const(idle))
        ::close(fd);
}

TEST_F(SingleInstanceTest, AStartGivesUpOnAnInstanceThatNeverAnswers) {
    // The running instance holds the lock and its socket but never answers
    // (stopped): the later start gives up at the deadline, names the
    // process and does not become a second instance.
    SingleInstance stopped(name);
    ASSERT_EQ(stopped.claim({}), SingleInstance::Claim::primary);
    int told = 0;
    SingleInstance later(name);
    EXPECT_EQ(later.claim(
                  {false, {QStringLiteral("velmora://toggle")}}, [&] { ++told; }, 50, 400),
              SingleInstance::Claim::timedOut);
    EXPECT_EQ(told, 1);
    // Both objects live in this process, so the holder of the lock is the test's own process.
    EXPECT_EQ(later.stuckProcess(), long(::getpid()));
    EXPECT_FALSE(later.isPrimary());
    // The time goes in as milliseconds and is told in seconds: 10000 becomes "10 seconds".
    const std::string line = HandOverWire::stuckLine(later.stuckProcess(), 10000);
    EXPECT_NE(line.find("process " + std::to_string(::getpid())), std::string::npos) << line;
    EXPECT_NE(line.find("10 seconds"), std::string::npos) << line;

    // Once it listens no more (it ended), the lock's holder is still named
    // while the lock is held by a start that is about to listen.
    stopped.stopServing();
    EXPECT_EQ(later.claim({}, {}, 50, 300), SingleInstance::Claim::timedOut);
    EXPECT_EQ(later.stuckProcess(), long(::getpid()));
}

TEST(SingleInstanceNameTest, TheSocketLivesInAPrivateFolderAndFitsAnAddress) {
    QTemporaryDir dir;
    const QString uid = QString::number(::getuid());
    const QString own = QStringLiteral("velmora-") + uid;
    // The mode is set by chmod after mkpath, so the umask cannot trim it. It applies to the last
    // folder of the path; folders above it keep what mkpath gave them.
    const auto folder = [&](const QString& relative, mode_t mode) {
        const QString path = dir.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    const QString runtime = folder(QStringLiteral("run"), 0700);
    const QString shared = folder(QStringLiteral("shared"), 0755);
    // A folder name of 100 letters, with the path before it and the socket's name after it,
    // exceeds the 108 bytes of sun_path on Linux.
    const QString deep = folder(QStringLiteral("deep/") + QString(100, QLatin1Char('d')), 0700);

    // In a private runtime folder the socket itself bears the velmora name; in the temporary
    // folder that name goes to a folder with the socket inside. For user 1000 that is
    // run/velmora-1000 against t1/velmora-1000/socket.
    const struct Row {
        const char* name;
        QString runtime;
        QString temporary;
        QString expected;
    } rows[] = {
        {"private runtime folder", runtime, {}, runtime + QLatin1Char('/') + own},
        {"runtime folder too deep for an address", deep, folder(QStringLiteral("t1"), 0755),
         dir.filePath(QStringLiteral("t1/")) + own + QStringLiteral("/socket")},
        {"runtime folder open to others", shared, folder(QStringLiteral("t2"), 0755),
         dir.filePath(QStringLiteral("t2/")) + own + QStringLiteral("/socket")},
        {"no runtime folder",
         {},
         folder(QStringLiteral("t3"), 0755),
         dir.filePath(QStringLiteral("t3/")) + own + QStringLiteral("/socket")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SingleInstance::nameFor(row.runtime, row.temporary), row.expected) << row.name;
        struct stat info {};
        // Looks at the folder that holds the socket: the runtime folder itself in the first row,
        // and in the others the one nameFor made below the temporary folder. Both must be closed
        // to everyone but the owner.
        ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(row.expected).path()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << row.name;
    }

    // A folder of that name that is not plainly ours is refused, not used.
    const QString link = folder(QStringLiteral("t4"), 0755);
    // The link leads to the runtime folder, which was accepted above. What is refused here is
    // therefore the link itself, not the owner or mode of its target.
    ASSERT_EQ(::symlink(QFile::encodeName(runtime).constData(),
                        QFile::encodeName(link + QLatin1Char('/') + own).constData()),
              0);
    EXPECT_EQ(SingleInstance::nameFor({}, link), QString()) << "a symbolic link";
    folder(QStringLiteral("t5/") + own, 0770);
    EXPECT_EQ(SingleInstance::nameFor({}, dir.filePath(QStringLiteral("t5"))), QString())
        << "open to the group";
    // Giving a folder to another user takes root, so this case is left out otherwise. The mode is
    // 0700, which leaves the owner as the one reason to refuse.
    if (::getuid() == 0) {
        const QString foreign = folder(QStringLiteral("t6/") + own, 0700);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        EXPECT_EQ(SingleInstance::nameFor({}, dir.filePath(QStringLiteral("t6"))), QString())
            << "someone else's";
    }
}

TEST(InstanceRequestTest, DecodesOnlyItsOwnForm) {
    const InstanceRequest request{false, {QStringLiteral("velmora://ask?q=%E2%9C%93")}};
    // Starts as true so that the first decode has to clear it; a decode that left it alone would
    // fail the check.
    bool more = true;
    EXPECT_EQ(InstanceRequest::decode(request.encode(), &more), request);
    EXPECT_FALSE(more);
    EXPECT_EQ(InstanceRequest::decode(request.encode(true), &more), request);
    EXPECT_TRUE(more);
    // These cover empty input, a wrong outer type, a missing key and wrong value types. The last
    // one is refused for its "more" even though the caller passes no pointer to receive it.
    for (const char* bad : {"", "[]", "{\"show\":true}", "{\"show\":\"yes\",\"open\":[]}",
                            "{\"show\":false,\"open\":[1]}", "{\"show\":false,\"open\":\"a\"}",
                            "{\"show\":false,\"open\":[],\"more\":\"no\"}"})
        EXPECT_FALSE(InstanceRequest::decode(bad)) << bad;
}

} // namespace
} // namespace velmora

// Lets the request travel in a QVariant, as the recorded signal arguments do. The macro
// specialises a Qt template, so it has to stand at global scope with the full name.
Q_DECLARE_METATYPE(velmora::InstanceRequest)
