/*
 * Turns three kinds of event into opened workspaces: a screen name that was not there before, a
 * change of Focus and a new minute. Each path compares the event with what it remembered
 * (screens_, lastFocus_, lastMinute_), stores the new value, lets TriggerEngine pick from the
 * library's workspaces and hands the result to openAll. Storing comes before opening, so a repeat
 * of the same event finds it already handled.
 */
#include "workspaces/TriggerCenter.h"

#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Clock.h"
#include "core/workspaces/FocusReader.h"
#include "core/workspaces/TriggerEngine.h"
#include "platform/Platform.h"
#include "platform/Screens.h"

#include <QTimer>

#include <algorithm>

namespace velmora {

namespace {

QStringList screenNames() {
    QStringList names;
    if (const auto screens = Platform::find<Screens>())
        for (const Screens::Screen& screen : screens->screens())
            names.append(screen.name);
    return names;
}

void openAll(const QList<Workspace>& workspaces) {
    for (const Workspace& workspace : workspaces)
        WorkspaceLibrary::shared().open(workspace, std::nullopt);
}

} // namespace

TriggerCenter& TriggerCenter::shared() {
    return Shared<TriggerCenter>::getOrMake();
}

TriggerCenter::~TriggerCenter() {
    if (screensObserver_ != 0)
        if (const auto screens = Platform::find<Screens>())
            screens->removeScreensObserver(screensObserver_);
}

void TriggerCenter::start() {
    // Taken before the observer is registered, so screens already connected do not count as added
    // at the first change.
    screens_ = screenNames();
    // Zero means no observer, so a second start() does not register another; the timer below is
    // simply replaced.
    if (screensObserver_ == 0)
        if (const auto screens = Platform::find<Screens>())
            screensObserver_ =
                screens->observeScreens([] { TriggerCenter::shared().screensChanged(); });
    focusTimer_ = std::make_unique<QTimer>();
    focusTimer_->setInterval(20000);
    QObject::connect(focusTimer_.get(), &QTimer::timeout,
                     [] { TriggerCenter::shared().pollFocus(); });
    focusTimer_->start();
}

void TriggerCenter::screensChanged() {
    const QStringList current = screenNames();
    QStringList added;
    for (const QString& name : current)
        if (!screens_.contains(name))
            added.append(name);
    // Stored even when nothing was added: a screen that is unplugged leaves the list and counts as
    // new when it returns.
    screens_ = current;
    if (added.isEmpty())
        return;
    openAll(TriggerEngine::displays(WorkspaceLibrary::shared().workspaces(), added));
}

void TriggerCenter::pollFocus() {
    const QList<Workspace>& workspaces = WorkspaceLibrary::shared().workspaces();
    if (!Settings::shared().prefs().readFocusDirectly)
        return;
    const QString directory = FocusReader::defaultDirectory();
    if (!FocusReader::canRead(directory))
        return;
    // Without a Focus trigger in the library the poll ends here and the Focus is not read.
    const bool anyFocusTrigger =
        std::any_of(workspaces.begin(), workspaces.end(), [](const Workspace& w) {
            return std::any_of(w.triggers.begin(), w.triggers.end(), [](const auto& t) {
                return t.kind() == Workspace::Trigger::Kind::focus;
            });
        });
    if (!anyFocusTrigger)
        return;
    const auto mode = FocusReader::active(directory);
    if (!mode) {
        // Forgetting the name when no Focus is on lets the same Focus fire again the next time it
        // is turned on.
        lastFocus_.clear();
        return;
    }
    focusChanged(mode->name);
}

void TriggerCenter::focusChanged(const QString& to) {
    if (to.isEmpty() || to == lastFocus_)
        return;
    lastFocus_ = to;
    openAll(TriggerEngine::focus(WorkspaceLibrary::shared().workspaces(), to));
}

void TriggerCenter::minute() {
    const QDateTime now = Clock::current().now();
    // The minute this call falls in; a second call within it (a timer that
    // drifted, or fired early and late around a boundary) opens nothing.
    const qint64 seconds = now.toSecsSinceEpoch();
    // The double remainder rounds down for times before 1970 too: 125 gives 125 - 5 = 120, and -5
    // gives -5 - 55 = -60.
    const QDateTime start =
        QDateTime::fromSecsSinceEpoch(seconds - ((seconds % 60) + 60) % 60, QTimeZone::utc());
    if (lastMinute_ && *lastMinute_ == start)
        return;
    lastMinute_ = start;
    openAll(TriggerEngine::scheduled(WorkspaceLibrary::shared().workspaces(), now,
                                     Clock::current().timeZone()));
}

} // namespace velmora
