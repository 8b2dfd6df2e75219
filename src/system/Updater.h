#pragma once

class QTimer;

namespace velmora {

/// Checks for a new version of the app. Minimal stand-in until update checks
/// exist: the daily schedule is kept (on while the setting `checkUpdates` is
/// on and the build names a product site), but a check itself does nothing.
class Updater {
public:
    /// Stops the schedule and, when checks are on, starts it again: a check
    /// now and every 86400 s.
    static void scheduleChecks();
    /// The daily check timer; inactive while checks are off.
    static QTimer& timer();
    /// Checks run so far (stand-in: each check only counts).
    static int checks();
};

} // namespace velmora
