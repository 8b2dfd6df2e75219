#pragma once

#include "platform/OpenLocations.h"
#include "platform/RunningApps.h"
#include "platform/Sounds.h"
#include "platform/UrlOpener.h"
#include "support/FakeDesktopServices.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace velmora::test {

/// Running apps whose opening, quitting, hiding and showing take effect on a
/// later turn of the event loop, as they do on a real desk: right after a
/// request the list still shows the app as it was. Every request is logged
/// as "<verb> <bundle ID>".
class DeferredRunningApps : public RunningApps {
public:
    QList<App> apps;
    QStringList log;
    qint64 nextPid = 100;

    /// Adds a running regular app with its own pid.
    App& add(const QString& bundleID, bool hidden = false, bool regular = true) {
        App app;
        app.bundleID = bundleID;
        app.bundlePath = path(bundleID);
        app.pid = nextPid++;
        app.hidden = hidden;
        app.regular = regular;
        apps.append(app);
        return apps.last();
    }
    /// The bundle path the fake gives an app: "/apps/<bundle ID>".
    static QString path(const QString& bundleID) { return QStringLiteral("/apps/") + bundleID; }
    /// Runs the event loop until every pending request has taken effect.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    bool runs(const QString& bundleID) const { return find(bundleID) != nullptr; }
    bool hidden(const QString& bundleID) const {
        const App* app = find(bundleID);
        return app && app->hidden;
    }

    QList<App> running() const override { return apps; }
    void openApplication(const QString& bundlePath, bool activate, OpenDone done) override {
        const QString id = bundlePath.mid(6);
        log.append(QStringLiteral("open ") + id +
                   (activate ? QStringLiteral(" active") : QString()));
        later([this, id, done] {
            if (!runs(id))
                add(id);
            if (done)
                done(std::nullopt);
        });
    }
    int observeLaunches(LaunchHandler) override { return 1; }
    void removeLaunchObserver(int) override {}
    void setKnownApps(const QList<KnownApp>&) override {}
    void hide(const App& app) override {
        log.append(QStringLiteral("hide ") + app.bundleID);
        later([this, pid = app.pid] { setHidden(pid, true); });
    }
    void unhide(const App& app) override {
        log.append(QStringLiteral("unhide ") + app.bundleID);
        later([this, pid = app.pid] { setHidden(pid, false); });
    }
    void activate(const App& app) override {
        log.append(QStringLiteral("activate ") + app.bundleID);
    }
    void terminate(const App& app) override {
        log.append(QStringLiteral("quit ") + app.bundleID);
        later([this, pid = app.pid] { apps.removeIf([&](const App& a) { return a.pid == pid; }); });
    }
    void forceTerminate(const App& app) override { terminate(app); }

private:
    const App* find(const QString& bundleID) const {
        for (const App& app : apps)
            if (app.bundleID == bundleID)
                return &app;
        return nullptr;
    }
    void setHidden(qint64 pid, bool hidden) {
        for (App& app : apps)
            if (app.pid == pid)
                app.hidden = hidden;
    }
    /// Requests still pending when the fake goes are dropped with it.
    void later(std::function<void()> work) { QTimer::singleShot(0, &context_, std::move(work)); }
    QObject context_;
};

/// Links and files handed to the system, in order.
class FakeUrlOpener : public UrlOpener {
public:
    QStringList opened;
    bool open(const QUrl& url) override {
        opened.append(url.toString());
        return true;
    }
};

/// Open folders and tabs set by the test; counts the questions.
class FakeOpenLocations : public OpenLocations {
public:
    QStringList folders;
    QStringList tabs;
    mutable int tabQuestions = 0;
    QStringList fileManagerFolders() const override { return folders; }
    QStringList browserTabs(Browser) const override {
        ++tabQuestions;
        return tabs;
    }
};

} // namespace velmora::test
