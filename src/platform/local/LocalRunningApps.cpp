/*
 * Starts application bundles and desktop entries as detached processes and keeps a list of the
 * ones it started, dropping each once its process is gone. openApplication looks for a live app
 * with the same path, and otherwise has startBundle or startEntry fill in a new App or return an
 * error text. A started app is recorded with its process start time, which together with the pid
 * tells it from a later process under the same number, both when the list is pruned and when a
 * signal is sent. Results and launch notices go through the event loop, so no callback runs inside
 * openApplication itself.
 */
#include "platform/local/LocalRunningApps.h"

#include "core/base/Localized.h"
#include "core/host/BundleReader.h"
#include "core/host/DesktopApps.h"
#include "platform/Platform.h"
#include "platform/local/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>

#include <cerrno>
#include <csignal>

namespace velmora {

namespace {

// Signal 0 delivers nothing and only checks whether the pid could be signalled. EPERM means the
// process exists but belongs to someone else, so it counts as existing.
bool processExists(qint64 pid) {
    // kill reads 0 and negative numbers as process groups, so a pid that was never filled in must
    // not reach it.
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

// Returns the full path of the program, or an empty string with the reason in `*error`, which is
// written without a null check. For "/apps/Foo.app" whose CFBundleExecutable is "Foo" the result
// is "/apps/Foo.app/Contents/MacOS/Foo".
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
    // A value of another type, such as a number or a list, is treated like a missing name.
    const QString file = value.typeId() == QMetaType::QString ? value.toString() : QString();
    // The name is joined to the folder below as it stands, so a slash or a dot name would lead out
    // of "Contents/MacOS" or name a folder.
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
        // An app recorded with start time 0 has nothing to compare and is judged by its pid alone.
        return !processExists(app.pid) ||
               (app.processStart != 0 && Processes::startTime(app.pid) != app.processStart);
    });
    return started_;
}

void LocalRunningApps::openApplication(const QString& bundlePath, bool activate, OpenDone done) {
    Q_UNUSED(activate) // no window of another process can be brought forward from here
    for (const App& app : running()) {
        // Paths are compared as text, so two spellings of one path count as two apps. A match
        // answers success without starting anything and without telling the observers. running()
        // has just pruned the list, so an app that has quit is started again.
        if (app.bundlePath == bundlePath) {
            later([done] { done(std::nullopt); });
            return;
        }
    }
    App app;
    app.bundlePath = bundlePath;
    const std::optional<QString> error =
        DesktopApps::isEntry(bundlePath) ? startEntry(app) : startBundle(app);
    if (error) {
        later([done, error] { done(error); });
        return;
    }
    // The pid is known only after a successful start, so the start time is read here and not in
    // the two start methods.
    app.processStart = Processes::startTime(app.pid);
    started_.append(app);
    // The app is already in started_ when this runs, so an observer that calls running() can find
    // it. Observers hear of the launch before the caller's `done`.
    later([this, app, done] {
        observers_.notify(app);
        done(std::nullopt);
    });
}

std::optional<QString> LocalRunningApps::startBundle(App& app) {
    QString error;
    const QString program = executable(app.bundlePath, &error);
    if (program.isEmpty())
        return error;
    // Started as an entry's program is: in the home folder, with standard
    // input and output on the null device.
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // startDetached writes the new process's pid into `app`, which the later existence checks and
    // signals rely on.
    if (!process.startDetached(&app.pid))
        return Localized::format(QStringLiteral("The application %@ could not be started."),
                                 {quoted(QFileInfo(app.bundlePath).completeBaseName())});
    // The program is already running here, so a bundle that can't be read now is no error: the
    // identifier stays empty and `regular` keeps its default.
    const auto bundle = Platform::get<BundleReader>().open(app.bundlePath);
    app.bundleID = bundle && bundle->identifier ? *bundle->identifier : QString();
    if (bundle) {
        // Accepts a real boolean, or any value whose text is exactly "1". The string "YES" or a
        // missing key counts as false.
        const auto flag = [&](const char* key) {
            const QVariant v = bundle->info.value(QLatin1String(key));
            return v.typeId() == QMetaType::Bool ? v.toBool() : v.toString() == QLatin1String("1");
        };
        app.regular = !flag("LSUIElement") && !flag("LSBackgroundOnly");
    }
    return std::nullopt;
}

std::optional<QString> LocalRunningApps::startEntry(App& app) {
    const DesktopApps::Launch launch = Platform::get<DesktopApps>().launch(app.bundlePath);
    // Copied before the failure check; after a failure openApplication discards the whole App, so
    // these values go no further.
    app.bundleID = launch.identifier;
    app.pid = launch.pid;
    if (!launch.failure)
        return std::nullopt;
    // The same texts as for a bundle, so either kind of app fails alike.
    switch (*launch.failure) {
    case DesktopApps::Failure::notFound:
        return Localized::format(
            QStringLiteral("The application %@ can't be opened because it can't be found."),
            {quoted(launch.name)});
    case DesktopApps::Failure::cannotRun:
        return Localized::format(QStringLiteral("The application %@ can't be opened because its "
                                                "executable is missing or can't be run."),
                                 {quoted(launch.name)});
    // Leaves the switch for the general text below.
    case DesktopApps::Failure::notStarted:
        break;
    }
    return Localized::format(QStringLiteral("The application %@ could not be started."),
                             {quoted(launch.name)});
}

int LocalRunningApps::observeLaunches(LaunchHandler handler) {
    return observers_.add(std::move(handler));
}

void LocalRunningApps::removeLaunchObserver(int token) {
    observers_.remove(token);
}

void LocalRunningApps::terminate(const App& app) {
    Processes::signal(app.pid, app.processStart, SIGTERM);
}

void LocalRunningApps::forceTerminate(const App& app) {
    // SIGKILL can't be caught, so the app gets no chance to save or clean up.
    Processes::signal(app.pid, app.processStart, SIGKILL);
}

} // namespace velmora
