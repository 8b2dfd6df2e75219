#pragma once

#include "core/base/Observers.h"
#include "platform/RunningApps.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class X11Desktop;

/// Running apps on an X11 desktop with an EWMH window manager: the processes
/// that own managed top-level windows, in client-list order, each matched to
/// an installed app (the process this app started, else the window class,
/// else the program it runs), followed by the started processes that have no
/// window yet. Without such a manager (or without X11) it is exactly the
/// processes `started` knows, which also does every start.
///
/// New apps are reported when the client list gains a window of a process
/// not seen before; apps running when the list is first read are not
/// launches.
class DesktopRunningApps : public RunningApps {
public:
    /// `desktop` may be null.
    DesktopRunningApps(std::shared_ptr<RunningApps> started, std::shared_ptr<X11Desktop> desktop);
    ~DesktopRunningApps() override;

    QList<App> running() const override;
    void openApplication(const QString& bundlePath, bool activate, OpenDone done) override;
    int observeLaunches(LaunchHandler handler) override;
    void removeLaunchObserver(int token) override;
    void setKnownApps(const QList<KnownApp>& apps) override;
    /// Iconifies every window of the app.
    void hide(const App& app) override;
    /// Activates each iconified window, the app's first one last.
    void unhide(const App& app) override;
    /// Activates the app's topmost window, preferring one not iconified.
    void activate(const App& app) override;
    /// Asks the app to close each of its windows; one without windows is
    /// asked to quit as `started` would.
    void terminate(const App& app) override;
    void forceTerminate(const App& app) override;

    /// The id the app gives its own process.
    static QString ownBundleID();

private:
    struct Listed {
        App app;
        QList<unsigned long> windows; // in client-list order
    };
    bool managed() const;
    QList<Listed> listWindows() const;
    QList<unsigned long> windowsOf(const App& app) const;
    void clientsChanged();
    void report(const App& app);

    std::shared_ptr<RunningApps> started_;
    std::shared_ptr<X11Desktop> desktop_;
    QList<KnownApp> known_;
    /// The canonical paths of the known apps' programs, by index of
    /// `known_`, resolved at the first need.
    const QStringList& knownExecutables() const;
    mutable std::optional<QStringList> knownExecutables_;
    Observers<void(const App&)> observers_;
    int startedToken_ = 0;
    int desktopToken_ = 0;
    // Processes seen so far, by pid and start time; filled silently on the
    // first look at a managed desktop.
    QSet<QPair<qint64, quint64>> seen_;
    bool seeded_ = false;
};

} // namespace velmora
