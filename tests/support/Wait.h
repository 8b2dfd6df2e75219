#pragma once

#include <QtGlobal>

#include <functional>

namespace velmora::test {

/// The longest a test waits for something that must happen before it calls
/// it a failure, in milliseconds. Long on purpose: it has to hold for a
/// sanitizer build on a loaded two-core machine, and a passing test never
/// waits this long, because every wait ends as soon as its condition holds.
inline constexpr int kWaitMs = 60000;

/// Runs the Qt event loop (events, timers, socket notifiers and deferred
/// deletes) until `condition` holds or `ms` passed; true when it holds. The
/// condition is checked first, so one that holds already costs nothing.
bool waitUntil(const std::function<bool()>& condition, int ms = kWaitMs);

} // namespace velmora::test
