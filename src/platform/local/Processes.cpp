#include "platform/local/Processes.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmora::Processes {

quint64 startTime(qint64 pid) {
    if (pid <= 0)
        return 0;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = file.read(4096);
    // The command name in parentheses may hold spaces and parentheses: the
    // fields are counted after the last ')'. The start time is field 22; the
    // first after the name is field 3.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    constexpr int kStartField = 22 - 3;
    if (fields.size() <= kStartField)
        return 0;
    bool ok = false;
    const quint64 ticks = fields[kStartField].toULongLong(&ok);
    return ok ? ticks : 0;
}

QString executable(qint64 pid) {
    if (pid <= 0)
        return {};
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

bool signal(qint64 pid, quint64 start, int sig) {
    if (pid <= 0 || start == 0)
        return false;
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0u));
    if (fd < 0)
        return false;
    // The pidfd holds on to whatever process has the pid now; it is the one
    // we mean only when it started when that one did.
    bool sent = false;
    if (startTime(pid) == start)
        sent = ::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0u) == 0;
    ::close(fd);
    return sent;
}

} // namespace velmora::Processes
