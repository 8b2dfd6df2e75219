// The running instance's side of the hand-over: the input arrives through a
// real local socket as one connection's bytes, and the server parses its
// frames, confirms or drops it.
#include "FuzzSupport.h"

#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velmora;

namespace {

struct Server {
    QCoreApplication* app = nullptr;
    SingleInstance* instance = nullptr;
};

Server& server() {
    static Server s = [] {
        static int argc = 1;
        static char name[] = "fuzz_handover";
        static char* argv[] = {name, nullptr};
        Server made;
        made.app = new QCoreApplication(argc, argv);
        made.instance = new SingleInstance(fuzz::scratch() + QStringLiteral("/socket"));
        made.instance->claim({});
        made.instance->setFrameTimeout(50);
        made.instance->serve();
        return made;
    }();
    return s;
}

int connectTo(const QString& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    Server& s = server();
    const int fd = connectTo(s.instance->name());
    if (fd < 0)
        return 0;
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
    // Until the server confirms or closes (a bad frame, the end of the
    // input, or the frame timeout), then the delivered request is handled.
    QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            char answer = 0;
            if (::recv(fd, &answer, 1, 0) <= 0)
                break;
        }
    }
    ::close(fd);
    QCoreApplication::processEvents();
    return 0;
}
