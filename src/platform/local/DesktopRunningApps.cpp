/*
 * Merges two sources of running apps: the processes started_ knows and the owners of the windows
 * desktop_ lists. listWindows() builds the window-based list that running() and clientsChanged()
 * share, and windowsOf() finds the windows that hide, unhide, activate and terminate act on.
 * Launches reach observers_ by two paths, the observer on started_ and clientsChanged(); seen_,
 * keyed by pid and start time, keeps the second from repeating what the first reported. Without a
 * window manager the work falls back to started_.
 */
#include "platform/local/DesktopRunningApps.h"

#include "core/workspaces/Workspace.h"
#include "platform/local/Processes.h"
#include "platform/local/X11Desktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace velmora {
namespace {

QString canonical(const QString& path) {
    if (path.isEmpty())
        return {};
    // canonicalFilePath() is empty for a file that does not exist; the path as written is kept
    // then, so that it can still be compared.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

} // namespace

DesktopRunningApps::DesktopRunningApps(std::shared_ptr<RunningApps> started,
                                       std::shared_ptr<X11Desktop> desktop)
    : started_(std::move(started)), desktop_(std::move(desktop)) {
    startedToken_ = started_->observeLaunches([this](const App& app) {
        // Marked as seen before the report, so that the app's first window is not taken for
        // another launch by clientsChanged().
        seen_.insert({app.pid, app.processStart});
        report(app);
    });
    if (desktop_) {
        desktopToken_ = desktop_->observe([this] { clientsChanged(); });
        clientsChanged(); // seeds what runs now
    }
}

DesktopRunningApps::~DesktopRunningApps() {
    // Both observers capture this, so they have to be removed before the members go.
    started_->removeLaunchObserver(startedToken_);
    if (desktop_)
        desktop_->removeObserver(desktopToken_);
}

QString DesktopRunningApps::ownBundleID() {
    return Workspace::kOwnBundleID;
}

// Asked again at each use rather than kept, since a window manager can start or end while the app
// runs. A true result also means that desktop_ is not null.
bool DesktopRunningApps::managed() const {
    return desktop_ && desktop_->hasWindowManager();
}

// Call only when managed() holds, as desktop_ is used here without a check. The first pass groups
// the windows by process and the second names the processes still without a bundleID; one that
// nothing matches stays in the list with an empty id.
QList<DesktopRunningApps::Listed> DesktopRunningApps::listWindows() const {
    QList<Listed> out;
    // Holds indexes into out rather than pointers, because appending to out can move its entries.
    QHash<qint64, qsizetype> byPid;
    const QList<App> ours = started_->running();
    const qint64 self = ::getpid();
    for (const X11Desktop::Window w : desktop_->clients()) {
        const qint64 pid = desktop_->pid(w);
        if (pid <= 0)
            continue; // a window whose process is unknown belongs to no app we can name
        auto at = byPid.constFind(pid);
        if (at == byPid.constEnd()) {
            Listed entry;
            entry.app.pid = pid;
            entry.app.processStart = Processes::startTime(pid);
            // The flags start at the values that a single window can overturn: one app window
            // makes the process regular, and one window that is not iconified makes it visible.
            entry.app.regular = false;
            entry.app.hidden = true;
            if (pid == self) {
                entry.app.bundleID = ownBundleID();
            } else if (const auto it = std::find_if(ours.begin(), ours.end(),
                                                    [&](const App& a) { return a.pid == pid; });
                       it != ours.end()) {
                entry.app.bundleID = it->bundleID;
                entry.app.bundlePath = it->bundlePath;
            }
            // The size is read before the append, so it is the index the new entry is about to
            // get.
            at = byPid.insert(pid, out.size());
            out.append(entry);
        }
        Listed& entry = out[*at];
        entry.windows.append(w);
        if (desktop_->isAppWindow(w))
            entry.app.regular = true;
        if (!desktop_->isIconified(w))
            entry.app.hidden = false;
    }

    // Match what the started processes did not name: the window class first
    // (the first window that has one), then the program.
    for (Listed& entry : out) {
        if (!entry.app.bundleID.isEmpty())
            continue;
        const KnownApp* match = nullptr;
        for (const X11Desktop::Window w : entry.windows) {
            const auto cls = desktop_->wmClass(w);
            if (!cls)
                continue;
            // The class name is tried against the whole of known_ before the instance name is.
            // Where two known apps fit the same name, the earlier one in known_ wins.
            for (const QString& name : {cls->name, cls->instance}) {
                if (name.isEmpty())
                    continue;
                for (const KnownApp& known : known_) {
                    if ((!known.wmClass.isEmpty() &&
                         known.wmClass.compare(name, Qt::CaseInsensitive) == 0) ||
                        known.bundleID.compare(name, Qt::CaseInsensitive) == 0) {
                        match = &known;
                        break;
                    }
                }
                if (match)
                    break;
            }
            if (match)
                break;
        }
        if (!match) {
            const QString program = canonical(Processes::executable(entry.app.pid));
            // An empty program is not looked up, because a known app without an executable would
            // have an empty entry that matches it. The list runs parallel to known_, so the index
            // found serves for both; of several apps sharing a program, the first is taken.
            const qsizetype index = program.isEmpty() ? -1 : knownExecutables().indexOf(program);
            if (index >= 0)
                match = &known_[index];
        }
        if (match) {
            entry.app.bundleID = match->bundleID;
            entry.app.bundlePath = match->bundlePath;
        }
    }
    return out;
}

QList<RunningApps::App> DesktopRunningApps::running() const {
    const QList<App> ours = started_->running();
    if (!managed())
        return ours;
    QList<App> out;
    QSet<qint64> listed;
    for (const Listed& entry : listWindows()) {
        out.append(entry.app);
        listed.insert(entry.app.pid);
    }
    for (const App& app : ours)
        if (!listed.contains(app.pid))
            out.append(app);
    return out;
}

void DesktopRunningApps::openApplication(const QString& bundlePath, bool activate, OpenDone done) {
    // An app that runs already, whoever started it, is brought forward (when
    // asked) rather than started a second time.
    if (managed() && !bundlePath.isEmpty())
        for (const App& app : running())
            if (app.bundlePath == bundlePath) {
                // The parameter hides the method of the same name, hence the explicit this.
                if (activate)
                    this->activate(app);
                // Queued so that done runs only after this call has returned, from the event loop.
                // The timer is tied to the application object and uses nothing of this one.
                QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] {
                    if (done)
                        done(std::nullopt);
                });
                return;
            }
    started_->openApplication(bundlePath, activate, std::move(done));
}

int DesktopRunningApps::observeLaunches(LaunchHandler handler) {
    return observers_.add(std::move(handler));
}

void DesktopRunningApps::removeLaunchObserver(int token) {
    observers_.remove(token);
}

void DesktopRunningApps::setKnownApps(const QList<KnownApp>& apps) {
    // knownExecutables_ is matched to known_ by index, so replacing this list means dropping that
    // one too.
    known_ = apps;
    // Resolving every program's links takes a few file system calls each,
    // a thousand apps' worth: it waits until a window asks for it.
    knownExecutables_.reset();
    started_->setKnownApps(apps);
}

const QStringList& DesktopRunningApps::knownExecutables() const {
    if (!knownExecutables_) {
        QStringList paths;
        paths.reserve(known_.size());
        // Many entries run the same program (a shell, a sandbox's runner).
        QHash<QString, QString> resolved;
        for (const KnownApp& app : known_) {
            auto it = resolved.constFind(app.executable);
            if (it == resolved.constEnd())
                it = resolved.insert(app.executable, canonical(app.executable));
            paths.append(*it);
        }
        knownExecutables_ = std::move(paths);
    }
    return *knownExecutables_;
}

void DesktopRunningApps::report(const App& app) {
    observers_.notify(app);
}

// Reports the processes that own a window and are not in seen_ yet. seen_ is brought fully up to
// date before the first report, so an observer whose action changes the client list again does not
// cause the same launch to be reported twice.
void DesktopRunningApps::clientsChanged() {
    if (!managed())
        return;
    const QList<Listed> now = listWindows();
    QList<App> fresh;
    QSet<QPair<qint64, quint64>> alive;
    const qint64 self = ::getpid();
    for (const Listed& entry : now) {
        // The start time tells apart two processes that had the same pid: {500, 10} and {500, 90}
        // are different keys, so the second is a new launch.
        const QPair<qint64, quint64> key{entry.app.pid, entry.app.processStart};
        alive.insert(key);
        // This app ran before anyone observed it: its windows (the launcher
        // at each showing) are never a launch.
        if (!seen_.contains(key) && entry.app.pid != self)
            fresh.append(entry.app);
    }
    // Forget processes that ended, so a pid used again counts as new; keep
    // the started ones that have no window yet, and those seen before that
    // still run without one: a window shown again is no new process.
    for (const App& app : started_->running())
        alive.insert({app.pid, app.processStart});
    // An entry with start time 0 cannot be compared with the process now running under its pid, so
    // it lasts only while it has a window or started_ lists it.
    for (const QPair<qint64, quint64>& key : std::as_const(seen_))
        if (key.second != 0 && !alive.contains(key) &&
            Processes::startTime(key.first) == key.second)
            alive.insert(key);
    seen_.intersect(alive);
    for (const App& app : fresh)
        seen_.insert({app.pid, app.processStart});
    // Only a managed pass gets this far, so if the window manager appears later, the apps found at
    // that moment still count as running already and are not reported.
    const bool first = !seeded_;
    seeded_ = true;
    if (first)
        return;
    for (const App& app : fresh)
        report(app);
}

// Gives an empty list without a window manager or a usable pid, which callers treat like an app
// with no windows. The order is that of the client list, on which unhide() and the last fallback
// of activate() rely.
QList<unsigned long> DesktopRunningApps::windowsOf(const App& app) const {
    QList<unsigned long> out;
    if (!managed() || app.pid <= 0)
        return out;
    for (const X11Desktop::Window w : desktop_->clients())
        if (desktop_->pid(w) == app.pid)
            out.append(w);
    // Windows of a process that ended and whose pid was reused are not its.
    if (app.processStart != 0 && !out.isEmpty() &&
        Processes::startTime(app.pid) != app.processStart)
        out.clear();
    return out;
}

void DesktopRunningApps::hide(const App& app) {
    if (!managed()) {
        started_->hide(app);
        return;
    }
    // Windows already iconified are left out, so that they get no second request.
    for (const X11Desktop::Window w : windowsOf(app))
        if (!desktop_->isIconified(w))
            desktop_->iconify(w);
}

void DesktopRunningApps::unhide(const App& app) {
    if (!managed()) {
        started_->unhide(app);
        return;
    }
    const QList<unsigned long> windows = windowsOf(app);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (desktop_->isIconified(*it))
            desktop_->activate(*it);
}

void DesktopRunningApps::activate(const App& app) {
    if (!managed()) {
        started_->activate(app);
        return;
    }
    const QList<unsigned long> own = windowsOf(app);
    if (own.isEmpty())
        return;
    // Later hits overwrite earlier ones, so each variable ends up with the topmost window of its
    // kind. If the app's windows are 5, 7 and 9 from bottom to top and 9 is iconified, best is 7
    // and bestIconified is 9, and 7 is activated.
    unsigned long best = 0;
    unsigned long bestIconified = 0;
    for (const X11Desktop::Window w : desktop_->stacking()) { // bottom to top
        if (!own.contains(w))
            continue;
        if (desktop_->isIconified(w))
            bestIconified = w;
        else
            best = w;
    }
    // own.first() covers windows that are in the client list but not in the stacking list.
    if (best == 0)
        best = bestIconified != 0 ? bestIconified : own.first();
    desktop_->activate(best);
}

void DesktopRunningApps::terminate(const App& app) {
    // This is also empty without a window manager, so that case reaches started_ with no check of
    // its own.
    const QList<unsigned long> windows = windowsOf(app);
    if (windows.isEmpty()) {
        started_->terminate(app);
        return;
    }
    for (const X11Desktop::Window w : windows)
        desktop_->close(w);
}

// Acts on the process rather than its windows, so it takes the same path with or without a window
// manager.
void DesktopRunningApps::forceTerminate(const App& app) {
    Processes::signal(app.pid, app.processStart, SIGKILL);
}

} // namespace velmora
