#include "platform/local/LocalRunningApps.h"

#include "core/base/Localized.h"
#include "platform/BundleReader.h"
#include "platform/Platform.h"
#include "platform/local/Processes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>

#include <cerrno>
#include <csignal>

namespace velmora {

namespace {

bool processExists(qint64 pid) {
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

/// Runs `work` on the main thread after the current call has returned.
void later(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

QString quoted(const QString& name) {
    return QChar(0x201C) + name + QChar(0x201D);
}

} // namespace

QString LocalRunningApps::executable(const QString& bundlePath, QString* error) {
    const auto& reader = Platform::get<BundleReader>();
    const auto bundle = reader.open(bundlePath);
    const QString name = QFileInfo(bundlePath).completeBaseName();
    if (!bundle) {
        *error = Localized::format(
            QStringLiteral("The application %@ can't be opened because it can't be found."),
            {quoted(name)});
        return {};
    }
    const QVariant value = bundle->info.value(QStringLiteral("CFBundleExecutable"));
    const QString file = value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (file.isEmpty() || file.contains(QLatin1Char('/')) || file == QLatin1String("..") ||
        file == QLatin1String(".")) {
        *error = Localized::format(
            QStringLiteral("The application %@ can't be opened because it names no executable."),
            {quoted(name)});
        return {};
    }
    const QString path = bundlePath + QStringLiteral("/Contents/MacOS/") + file;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) {
        *error = Localized::format(QStringLiteral("The application %@ can't be opened because its "
                                                  "executable is missing or can't be run."),
                                   {quoted(name)});
        return {};
    }
    return path;
}

QList<RunningApps::App> LocalRunningApps::running() const {
    // A pid taken over by a later process no longer names the app.
    started_.removeIf([](const App& app) {
        return !processExists(app.pid) ||
               (app.processStart != 0 && Processes::startTime(app.pid) != app.processStart);
    });
    return started_;
}

void LocalRunningApps::openApplication(const QString& bundlePath, bool activate, OpenDone done) {
    Q_UNUSED(activate) // no window of another process can be brought forward from here
    for (const App& app : running()) {
        if (app.bundlePath == bundlePath) {
            later([done] { done(std::nullopt); });
            return;
        }
    }
    QString error;
    const QString program = executable(bundlePath, &error);
    qint64 pid = 0;
    if (!program.isEmpty() &&
        !QProcess::startDetached(program, {}, QFileInfo(program).absolutePath(), &pid)) {
        error = Localized::format(QStringLiteral("The application %@ could not be started."),
                                  {quoted(QFileInfo(bundlePath).completeBaseName())});
    }
    if (!error.isEmpty()) {
        later([done, error] { done(error); });
        return;
    }
    const auto bundle = Platform::get<BundleReader>().open(bundlePath);
    App app;
    app.bundleID = bundle && bundle->identifier ? *bundle->identifier : QString();
    app.bundlePath = bundlePath;
    app.pid = pid;
    app.processStart = Processes::startTime(pid);
    if (bundle) {
        const auto flag = [&](const char* key) {
            const QVariant v = bundle->info.value(QLatin1String(key));
            return v.typeId() == QMetaType::Bool ? v.toBool() : v.toString() == QLatin1String("1");
        };
        app.regular = !flag("LSUIElement") && !flag("LSBackgroundOnly");
    }
    started_.append(app);
    later([this, app, done] {
        const auto observers = observers_;
        for (const auto& [token, handler] : observers)
            handler(app);
        done(std::nullopt);
    });
}

int LocalRunningApps::observeLaunches(LaunchHandler handler) {
    const int token = nextToken_++;
    observers_.emplace(token, std::move(handler));
    return token;
}

void LocalRunningApps::removeLaunchObserver(int token) {
    observers_.erase(token);
}

void LocalRunningApps::terminate(const App& app) {
    Processes::signal(app.pid, app.processStart, SIGTERM);
}

void LocalRunningApps::forceTerminate(const App& app) {
    Processes::signal(app.pid, app.processStart, SIGKILL);
}

} // namespace velmora
