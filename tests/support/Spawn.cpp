/*
 * Runs helper programs with their standard streams silenced, and stops them again. The id from
 * spawnQuiet goes to endChild, which also reaps the process, while readLine takes a line the child
 * writes to a descriptor passed as `keepFd`.
 */
#include "support/Spawn.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test {

qint64 spawnQuiet(const std::vector<QByteArray>& args,
                  const std::vector<std::pair<QByteArray, QByteArray>>& env, int keepFd) {
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    // execvp needs the closing null; the other pointers borrow from `args`.
    argv.push_back(nullptr);
    const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        // Set after the fork, so this process keeps its own environment.
        for (const auto& [name, value] : env)
            ::setenv(name.constData(), value.constData(), 1);
        if (keepFd >= 0)
            ::fcntl(keepFd, F_SETFD, 0);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (devnull >= 0)
        ::close(devnull);
    // A program that cannot be run still yields an id here and exits with 127; a failed fork
    // yields -1, which endChild ignores.
    return pid;
}

void endChild(qint64 pid, int graceMs) {
    if (pid <= 0)
        return;
    const auto child = static_cast<pid_t>(pid);
    ::kill(child, SIGTERM);
    const QDeadlineTimer deadline(graceMs);
    while (!deadline.hasExpired()) {
        // Zero means still running; an id means reaped, and an error leaves nothing to wait for.
        if (::waitpid(child, nullptr, WNOHANG) != 0)
            return;
        QThread::msleep(10);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

std::optional<QByteArray> readLine(int fd, int ms) {
    QByteArray text;
    const QDeadlineTimer deadline(ms);
    while (!text.contains('\n')) {
        pollfd p{fd, POLLIN, 0};
        // Only the time left is waited, so slow single bytes do not extend the limit.
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // At end of file an unfinished line is discarded.
        if (n <= 0)
            return std::nullopt;
        text.append(buffer, n);
    }
    // Bytes read past the line break are lost: "abc\nde" gives "abc".
    return text.left(text.indexOf('\n'));
}

} // namespace velmora::test
