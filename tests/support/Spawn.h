#pragma once

#include "support/Wait.h"

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

namespace velmora::test {

/// Starts `args` (the program first, looked up on the PATH) with the
/// variables of `env` set, its standard streams on /dev/null and `keepFd`
/// left open in it (every other descriptor of ours that is close-on-exec
/// stays closed). Gives the pid, or -1.
qint64 spawnQuiet(const std::vector<QByteArray>& args,
                  const std::vector<std::pair<QByteArray, QByteArray>>& env = {}, int keepFd = -1);

/// Ends the child `pid` of ours: SIGTERM, SIGKILL when it is still there
/// after `graceMs`, and always reaped.
void endChild(qint64 pid, int graceMs = 3000);

/// Reads from `fd` until a newline, its end or `ms` passed: the line without
/// its newline, or nullopt when no whole line came. A server that prints
/// where it listens (Xvfb's display number, dbus-daemon's address) does so
/// once it accepts connections, so the line is its readiness.
std::optional<QByteArray> readLine(int fd, int ms = kWaitMs);

} // namespace velmora::test
