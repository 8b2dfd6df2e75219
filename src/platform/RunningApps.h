#pragma once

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

        bool operator==(const App&) const = default;
    };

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
};

} // namespace velmora
