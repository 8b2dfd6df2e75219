#pragma once

#include "core/base/Observers.h"
#include "platform/RunningApps.h"

namespace velmora {

/// Running apps on this machine, where no system service knows application
/// bundles: an in-process model of the apps this process started. A bundle
/// starts as its "Contents/MacOS/<CFBundleExecutable>", detached; a desktop
/// entry starts through the desktop apps service. An app counts as running
/// while its process exists. Launches by anything else are not seen.
class LocalRunningApps : public RunningApps {
public:
    QList<App> running() const override;
    void openApplication(const QString& bundlePath, bool activate, OpenDone done) override;
    int observeLaunches(LaunchHandler handler) override;
    void removeLaunchObserver(int token) override;
    /// Nothing is matched: every app listed is one this process started.
    void setKnownApps(const QList<KnownApp>&) override {}
    /// Windows of other processes cannot be reached here: hiding, showing
    /// and activating do nothing.
    void hide(const App&) override {}
    void unhide(const App&) override {}
    void activate(const App&) override {}
    /// SIGTERM, the polite request to quit.
    void terminate(const App& app) override;
    void forceTerminate(const App& app) override;

    /// The executable that starting the bundle at `bundlePath` runs, or the
    /// error that stops it. The name in "CFBundleExecutable" must stay inside
    /// "Contents/MacOS".
    static QString executable(const QString& bundlePath, QString* error);

private:
    /// Starts `app.bundlePath` and fills in the rest of `app`; the error
    /// text when it does not start.
    std::optional<QString> startBundle(App& app);
    std::optional<QString> startEntry(App& app);

    mutable QList<App> started_;
    Observers<void(const App&)> observers_;
};

} // namespace velmora
