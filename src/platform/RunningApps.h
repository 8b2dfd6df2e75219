#pragma once

#include "core/grid/InstalledApp.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

/// The applications that run on this computer: listing them, starting one
/// from its bundle, and hearing of every new one that starts.
class RunningApps {
public:
    /// One running application.
    struct App {
        /// Its bundle identifier; empty when it has none.
        QString bundleID;
        /// Where its bundle is; empty when unknown.
        QString bundlePath;
        /// Process identifier; 0 when unknown.
        qint64 pid = 0;
        /// True for an ordinary app with a Dock icon and menus.
        bool regular = true;
        /// True while the user has hidden it.
        bool hidden = false;
        /// When the process started (clock ticks since boot); with `pid` it
        /// names the process even after the pid is reused. 0 when unknown.
        quint64 processStart = 0;

        bool operator==(const App&) const = default;
    };

    /// An installed app that running processes are matched against.
    using KnownApp = velmora::KnownApp;

    /// Told the error's description, or none on success.
    using OpenDone = std::function<void(const std::optional<QString>& error)>;
    using LaunchHandler = std::function<void(const App& app)>;

    virtual ~RunningApps() = default;

    /// The running applications, in the system's order.
    virtual QList<App> running() const = 0;

    /// Starts the application bundle at `bundlePath` (or brings it forward
    /// when it runs), activating it when `activate` is true. `done` is called
    /// exactly once, on the main thread, possibly after this returns.
    virtual void openApplication(const QString& bundlePath, bool activate, OpenDone done) = 0;

    /// Calls `handler` on the main thread for every new application process
    /// the system reports, whoever started it. Gives a token for
    /// `removeLaunchObserver`.
    virtual int observeLaunches(LaunchHandler handler) = 0;
    virtual void removeLaunchObserver(int token) = 0;

    /// The installed apps that running processes are matched against, in
    /// order of preference.
    virtual void setKnownApps(const QList<KnownApp>& apps) = 0;

    /// Hides every window of the app.
    virtual void hide(const App& app) = 0;
    /// Shows the app's hidden windows again.
    virtual void unhide(const App& app) = 0;
    /// Brings the app's front window forward.
    virtual void activate(const App& app) = 0;
    /// Asks the app to quit; it may refuse (unsaved documents).
    virtual void terminate(const App& app) = 0;
    /// Ends the process at once. Never reaches another process that got the
    /// same pid after the app ended.
    virtual void forceTerminate(const App& app) = 0;
};

} // namespace velmora
