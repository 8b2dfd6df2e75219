#include "app/SingleInstance.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora {
namespace {

// Runs `work` on another thread while this thread's event loop serves the
// running instance, and gives its result.
template <typename Work> auto beside(Work work) {
    QFuture<decltype(work())> future = QtConcurrent::run(work);
    QFutureWatcher<decltype(work())> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.result();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("velmora-test"));
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsLinksToTheRunningOne) {
    SingleInstance first(name);
    ASSERT_EQ(first.listen(), SingleInstance::Listen::listening);
    QSignalSpy spy(&first, &SingleInstance::received);

    SingleInstance second(name);
    EXPECT_EQ(second.listen(), SingleInstance::Listen::otherRunning);

    const InstanceRequest request{true,
                                  {QStringLiteral("velmora://toggle"),
                                   QStringLiteral("file:///home/a/Team%20Setup.velmora"),
                                   QStringLiteral("velmora://search?q=caf%C3%A9+b")}};
    EXPECT_TRUE(beside([&] { return SingleInstance::forward(name, request); }));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<InstanceRequest>(), request);

    // An empty request (a plain second start) arrives as well.
    EXPECT_TRUE(beside([&] { return SingleInstance::forward(name, InstanceRequest{}); }));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<InstanceRequest>(), InstanceRequest{});
}

TEST_F(SingleInstanceTest, NoRunningInstanceMeansForwardFailsAndListenSucceeds) {
    EXPECT_FALSE(SingleInstance::forward(name, InstanceRequest{}, 200));
    EXPECT_FALSE(SingleInstance::forward(QString(), InstanceRequest{}, 200));
    EXPECT_EQ(SingleInstance(QString()).listen(), SingleInstance::Listen::failed);

    // A socket an ended instance left behind is replaced.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = name.toLocal8Bit();
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(name));

    SingleInstance instance(name);
    EXPECT_EQ(instance.listen(), SingleInstance::Listen::listening);
    QSignalSpy spy(&instance, &SingleInstance::received);
    EXPECT_TRUE(beside([&] { return SingleInstance::forward(name, InstanceRequest{}); }));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SingleInstanceTest, MalformedOrOversizedRequestsAreDropped) {
    SingleInstance instance(name);
    ASSERT_EQ(instance.listen(), SingleInstance::Listen::listening);
    QSignalSpy spy(&instance, &SingleInstance::received);

    const auto frame = [](quint32 size, const QByteArray& payload) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(size, out.data());
        return out + payload;
    };
    const QByteArray sends[] = {
        frame(5, "[1,2]"),
        frame(12, "{\"show\":1}  "),
        frame(SingleInstance::kMaxRequest + 1, QByteArray(64, 'x')),
    };
    for (const QByteArray& bytes : sends) {
        // The instance closes the connection without confirming.
        const bool answered = beside([&] {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (!socket.waitForConnected(3000))
                return true;
            socket.write(bytes);
            socket.waitForBytesWritten(3000);
            while (socket.state() == QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
                socket.waitForReadyRead(3000);
            return socket.bytesAvailable() > 0;
        });
        EXPECT_FALSE(answered) << bytes.mid(4, 20).toStdString();
    }
    EXPECT_EQ(spy.count(), 0);
}

TEST(InstanceRequestTest, DecodesOnlyItsOwnForm) {
    const InstanceRequest request{false, {QStringLiteral("velmora://ask?q=%E2%9C%93")}};
    EXPECT_EQ(InstanceRequest::decode(request.encode()), request);
    for (const char* bad : {"", "[]", "{\"show\":true}", "{\"show\":\"yes\",\"open\":[]}",
                            "{\"show\":false,\"open\":[1]}", "{\"show\":false,\"open\":\"a\"}"})
        EXPECT_FALSE(InstanceRequest::decode(bad)) << bad;
}

} // namespace
} // namespace velmora

Q_DECLARE_METATYPE(velmora::InstanceRequest)
