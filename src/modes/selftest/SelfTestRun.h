#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <memory>

/// The built-in self test (`velmora --selftest`, `--selftest-ui`): checks of
/// the app's own code inside the app's process, one line of output each.
/// This header is its frame: the line format, the failure count, the final
/// line and the waits the check groups use. The groups are in
/// SelfTestCore.cpp, SelfTestSmart.cpp and SelfTestWindows.cpp. Main thread
/// only.
namespace velmora {

/// One run of the self test: prints each line as it is made and counts the
/// checks that failed.
class SelfTestRun {
public:
    /// Lines go to `out` (standard output in the app), each flushed at once.
    explicit SelfTestRun(std::FILE* out = stdout);

    /// Records one check: "[PASS] <name>" or "[FAIL] <name>", with ": " and
    /// the detail when the detail is not empty. A failure is counted.
    void check(const QString& name, bool passed, const QString& detail = {});
    /// Prints "[INFO] <text>".
    void info(const QString& text);
    /// Prints "[SKIP] <text>".
    void skip(const QString& text);

    /// Failed checks so far; the process's exit status.
    int failures() const { return failures_; }
    /// "SELFTEST OK", or "SELFTEST FAILED (<n>)".
    QString finalLine() const;
    /// Prints the final line.
    void finish();
    /// The process's exit status: the number of failed checks, but at most
    /// `kMaxExitStatus` (the final line still says the full number), so
    /// that a large count never wraps round to 0 nor reads as a signal.
    int exitStatus() const;
    static constexpr int kMaxExitStatus = 125;

    /// The text with control characters written as escapes ("\n", "\t",
    /// "\u001b", a backslash doubled), so that an app or file name in a
    /// detail stays on its line and cannot pass for a line of its own. The
    /// headless toast line escapes the same way.
    static QString escaped(const QString& text);

    /// Runs the event loop until `done` says yes or `ms` milliseconds have
    /// passed; whether `done` said yes.
    static bool waitUntil(const std::function<bool()>& done, int ms);
    /// Runs the event loop for `ms` milliseconds.
    static void pause(int ms);

private:
    void print(const QString& line);

    std::FILE* out_;
    int failures_ = 0;
};

class AppModel;

/// The check groups, in the order the run makes them.
namespace SelfTestGroups {
/// The model the groups check, for the run to install: a new one, not
/// started (the walk through the windows starts it).
std::shared_ptr<AppModel> newModel();

/// Where the core group's two probes ask, and for how long, and the home
/// folder it looks at (other launchers, recent documents).
struct CoreProbes {
    /// The product site's update manifest; not asked when empty or when
    /// the updater would not read it (not HTTPS, nor HTTP to loopback).
    QUrl manifest;
    int manifestTimeoutMs = 4000;
    /// The notch companion's status address.
    QUrl notchStatus;
    int notchTimeoutMs = 2000;
    QString home;
    /// The X11 display (":1") the global hot key is tried on when the app's
    /// own hot keys are not grabbed from a desktop (the headless run);
    /// empty: none.
    QByteArray x11Display;
};
/// The probes of the app: the build's product site, the companion on
/// 127.0.0.1:47829 and the user's home folder.
CoreProbes defaultCoreProbes();

/// The launcher's core: scan, folders, search, stores, importers, hot keys,
/// workspaces, suggestions, calculator, emoji and the two outside probes.
void core(SelfTestRun& run);
void core(SelfTestRun& run, const CoreProbes& probes);
/// The features around the grid: Ask, habits, the desk history, grid
/// motion, summoning, the focus filter, desktop search and intents.
void smart(SelfTestRun& run);
/// With windows only: starts the model and walks the real launcher and the
/// app's windows, saving pictures when VELMORA_SELFTEST_SHOTS names a folder.
void windows(SelfTestRun& run);
} // namespace SelfTestGroups

} // namespace velmora
