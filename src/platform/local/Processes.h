#pragma once

#include <QString>

namespace velmora::Processes {

/// When process `pid` started, in clock ticks since boot (from /proc); 0 when
/// it does not exist or cannot be read.
quint64 startTime(qint64 pid);
/// The program process `pid` runs (/proc/<pid>/exe); empty when unknown.
QString executable(qint64 pid);
/// Sends `signal` to the process that has `pid` and started at `startTime`,
/// through a pidfd: never to a later process that reused the pid. False when
/// that process is gone, `startTime` is 0, or the signal was refused.
bool signal(qint64 pid, quint64 startTime, int signal);

} // namespace velmora::Processes
