#pragma once

#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/GlobalHotkeys.h"
#include "platform/Http.h"
#include "platform/PackageUpdates.h"
#include "platform/ProcessRunner.h"
#include "platform/RunningApps.h"
#include "platform/SystemPrograms.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QStringList>
#include <QUrl>

namespace velmora::test {

// Stand-ins for the platform services with effects outside the test
// process. The test `main` installs them, so a test that forgets to install
// its own fake cannot open a browser, start or bring forward an app, grab a
// key, send a request, run a program or wait on a dialog. Each refuses the
// way the real service reports a failure and records what it was asked.

/// Opens nothing; every request is refused.
class RefusingUrlOpener : public UrlOpener {
public:
    QList<QUrl> asked;
    bool open(const QUrl& url) override {
        asked.append(url);
        return false;
    }
};

/// Sends nothing; every request ends without an HTTP answer.
class RefusingHttp : public Http {
public:
    QList<QUrl> asked;
    void send(const Request& request, Completion done) override {
        asked.append(request.url);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(-1, {}); },
            Qt::QueuedConnection);
    }
};

/// Knows no running app; every open request fails; no launch is ever seen.
class RefusingRunningApps : public RunningApps {
public:
    QStringList asked;
    QList<App> running() const override { return {}; }
    void openApplication(const QString& bundlePath, bool, OpenDone done) override {
        asked.append(bundlePath);
        done(QStringLiteral("Opening applications is turned off in tests."));
    }
    int observeLaunches(LaunchHandler) override { return ++observers_; }
    void removeLaunchObserver(int) override {}
    void setKnownApps(const QList<KnownApp>&) override {}
    void hide(const App&) override {}
    void unhide(const App&) override {}
    void activate(const App&) override {}
    void terminate(const App&) override {}
    void forceTerminate(const App&) override {}

private:
    int observers_ = 0;
};

/// Keeps the policy it is given and brings nothing forward.
class RefusingAppActivation : public AppActivation {
public:
    int activations = 0;
    Policy policy() const override { return policy_; }
    void setPolicy(Policy policy) override { policy_ = policy; }
    void activate() override { ++activations; }

private:
    Policy policy_ = Policy::regular;
};

/// Shows nothing: alerts are recorded, every alert with buttons is closed,
/// every open and save panel is cancelled.
class RefusingDialogs : public Dialogs {
public:
    QStringList alerts;
    void alert(const QString& message, const QString&) override { alerts.append(message); }
    std::optional<int> choose(const QString& message, const QString&, const QStringList&) override {
        alerts.append(message);
        return std::nullopt;
    }
    std::optional<QString> chooseFile(const QString&, const QList<FileKind>&) override {
        return std::nullopt;
    }
    std::optional<QString> askText(const TextAlert&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&, const QList<FileKind>&) override {
        return std::nullopt;
    }
    std::optional<QStringList> chooseFilesAndFolders(const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&) override { return std::nullopt; }
};

/// Grabs no key: every combination is refused.
class RefusingGlobalHotkeys : public GlobalHotkeys {
public:
    void setReceiver(Receiver) override {}
    bool add(std::uint32_t, std::uint32_t, std::uint32_t) override { return false; }
    void remove(std::uint32_t) override {}
};

/// Runs nothing: no program is found, and a run asked for all the same is
/// reported as not started.
class RefusingProcessRunner : public ProcessRunner {
public:
    QStringList asked;
    std::optional<QString> find(const QString&) const override { return std::nullopt; }
    bool startDetached(const QString& program, const QStringList&) override {
        asked.append(program);
        return false;
    }
    void run(const Request& request, Done done) override {
        asked.append(request.program);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(Result{}); },
            Qt::QueuedConnection);
    }
};

/// A desktop without a package service: every check is unanswered.
class RefusingPackageUpdates : public PackageUpdates {
public:
    int asked = 0;
    void check(Done done) override {
        ++asked;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(std::nullopt); },
            Qt::QueuedConnection);
    }
    void update(const QString&, Updated done) override {
        ++asked;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(QString()); },
            Qt::QueuedConnection);
    }
};

/// Names a link opener that does nothing and fails ("false").
class RefusingSystemPrograms : public SystemPrograms {
public:
    QString opener() const override { return QStringLiteral("false"); }
};

/// Installs the local services that only read (bundles, information lists,
/// system locations, type identifiers, last-used dates, screens, user
/// defaults, link handlers, folder watches), the refusing stand-ins above for
/// the rest, a secret store that reports none and a fixed computer name. The test `main` calls it
/// once.
void installTestPlatform();

} // namespace velmora::test
