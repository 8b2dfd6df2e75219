/*
 * Opens a workspace in a fixed order: its items, the other apps, the window frames, the first
 * app's activation and the toast. Frames are placed by a chain of timed passes, since an app just
 * asked to start may not have its windows yet. One chain exists at a time, and a generation
 * counter tells its passes from those of a chain already replaced. captureWindows goes the other
 * way and turns the present windows into slots that such a chain can place.
 */
#include "workspaces/WorkspaceRunner.h"

#include "app/AppCatalog.h"
#include "app/Surfaces.h"
#include "core/base/Clock.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"
#include "platform/ApplicationLookup.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"
#include "platform/ScreenUtil.h"
#include "platform/Screens.h"
#include "platform/UrlOpener.h"
#include "workspaces/WindowPlacer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace velmora::WorkspaceRunner {

namespace {

/// The one running placement chain: its pending slots, its deadline and the
/// timer of its next pass.
struct Chain {
    // The counter's value when the chain started; a pass carrying another number does nothing.
    quint64 generation = 0;
    // Slots not placed yet; each pass replaces the list with those that still failed.
    QList<Workspace::WindowSlot> pending;
    QDateTime deadline;
    std::unique_ptr<QTimer> timer;
};

quint64& generationCounter() {
    static quint64 generation = 0;
    return generation;
}

std::unique_ptr<Chain>& currentChain() {
    static std::unique_ptr<Chain> chain;
    return chain;
}

std::optional<RunningApps::App> firstRunning(const QList<RunningApps::App>& running,
                                             const QString& bundleID) {
    for (const RunningApps::App& app : running)
        if (app.bundleID == bundleID)
            return app;
    return std::nullopt;
}

/// Where the app is: the scanned bundle, else the system's register.
std::optional<QString> locate(const QString& bundleID) {
    // The result can be empty, in which case open() skips the item.
    const auto& apps = AppCatalog::shared().apps();
    if (const auto it = apps.constFind(bundleID); it != apps.constEnd() && !it->url.isEmpty())
        return it->url;
    if (const auto lookup = Platform::find<ApplicationLookup>())
        return lookup->applicationPath(bundleID);
    return std::nullopt;
}

/// One pass over the chain's pending slots; schedules the next one while
/// slots remain and the deadline has not come.
void pass(quint64 generation) {
    Chain* chain = currentChain().get();
    // A queued pass can arrive after its chain was cancelled or replaced, and must not touch the
    // new one.
    if (!chain || chain->generation != generation)
        return;
    // Read afresh in each pass, so that an app which started since the last one is found.
    const QList<RunningApps::App> running = Platform::get<RunningApps>().running();
    QList<Workspace::WindowSlot> still;
    for (const Workspace::WindowSlot& slot : chain->pending) {
        bool placed = false;
        if (const auto app = firstRunning(running, slot.bundleID)) {
            const auto windows = WindowPlacer::windows(app->pid);
            // The index counts within the app's own window list, so a slot with index 2 waits
            // until the app has three windows.
            if (slot.index >= 0 && slot.index < windows.size())
                placed = WindowPlacer::setFrame(
                    QRectF(slot.frame.x, slot.frame.y, slot.frame.width, slot.frame.height),
                    windows.at(qsizetype(slot.index)));
        }
        if (!placed)
            still.append(slot);
    }
    chain->pending = still;
    // The deadline is checked after the attempt, so even a late pass tries once more before the
    // chain ends.
    if (!still.isEmpty() && Clock::current().now() < chain->deadline) {
        chain->timer->start();
        return;
    }
    // Reached when all slots are placed or time is up, in which case the rest are dropped. This
    // destroys the chain, so the pointer above must not be used afterwards.
    currentChain().reset();
}

void startChain(const QList<Workspace::WindowSlot>& slotList) {
    // Raises the counter first, so the new chain gets a number no earlier pass carries.
    cancelPlacement();
    auto chain = std::make_unique<Chain>();
    chain->generation = generationCounter();
    chain->pending = slotList;
    chain->deadline = Clock::current().now().addSecs(kPlacementSeconds);
    chain->timer = std::make_unique<QTimer>();
    chain->timer->setSingleShot(true);
    chain->timer->setInterval(kPlacementIntervalMs);
    const quint64 generation = chain->generation;
    // The timer is owned by the chain; the pass may end the chain (and so
    // the timer) while the timeout is delivered, so it runs queued.
    QObject::connect(
        chain->timer.get(), &QTimer::timeout, QCoreApplication::instance(),
        [generation] { pass(generation); }, Qt::QueuedConnection);
    // The chain must be installed before the first pass, which looks it up through currentChain().
    currentChain() = std::move(chain);
    pass(generation);
}

} // namespace

void cancelPlacement() {
    // Destroying the timer does not withdraw a pass already queued on the application object; the
    // new number makes that pass return at once.
    ++generationCounter();
    currentChain().reset();
}

QTimer* placementTimer() {
    Chain* chain = currentChain().get();
    // Null as well while a chain exists but its timer is not running, as during a pass.
    return chain && chain->timer->isActive() ? chain->timer.get() : nullptr;
}

quint64 placementGeneration() {
    return generationCounter();
}

void open(const Workspace& workspace, const QSet<QString>& protectedApps) {
    RunningApps& apps = Platform::get<RunningApps>();

    // 1. The items, in order.
    QStringList asked;
    for (const Workspace::Item& item : workspace.items) {
        switch (item.kind()) {
        case Workspace::Item::Kind::app: {
            const auto path = locate(item.payload());
            if (!path)
                break;
            // The callback holds its own copy of the path, so it does not depend on this loop's
            // variables when it runs.
            apps.openApplication(*path, false, [path = *path](const std::optional<QString>& error) {
                if (error)
                    qCWarning(logWorkspaces, "a workspace did not start %s: %s", qPrintable(path),
                              qPrintable(*error));
            });
            // Notes that the start was requested, not that it succeeded; apps that could not be
            // located are left out.
            asked.append(item.payload());
            break;
        }
        case Workspace::Item::Kind::file:
            if (const auto opener = Platform::find<UrlOpener>();
                opener && !opener->open(QUrl::fromLocalFile(item.payload())))
                qCWarning(logWorkspaces, "a workspace did not open %s", qPrintable(item.payload()));
            break;
        case Workspace::Item::Kind::url: {
            const QUrl url(item.payload(), QUrl::StrictMode);
            // An address without a scheme, such as "example.com", is skipped.
            if (!url.isValid() || url.scheme().isEmpty())
                break;
            if (const auto opener = Platform::find<UrlOpener>(); opener && !opener->open(url))
                // Without what may carry a secret: user, query and fragment.
                qCWarning(logWorkspaces, "a workspace did not open %s",
                          qPrintable(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery |
                                                         QUrl::RemoveFragment)));
            break;
        }
        }
    }

    // 2. The other apps.
    QList<RunningApps::App> regular;
    for (const RunningApps::App& app : apps.running())
        if (app.regular)
            regular.append(app);
    QStringList ids;
    for (const RunningApps::App& app : regular)
        if (!app.bundleID.isEmpty())
            ids.append(app.bundleID);
    const QStringList aside = workspace.appsToSetAside(ids, protectedApps);
    if (!aside.isEmpty()) {
        // Matching by ID reaches each regular process of an app, even when several share one ID.
        const QSet<QString> asideSet(aside.begin(), aside.end());
        for (const RunningApps::App& app : regular) {
            if (!asideSet.contains(app.bundleID))
                continue;
            if (workspace.others == Workspace::Others::quit)
                apps.terminate(app);
            else if (workspace.others == Workspace::Others::hide)
                apps.hide(app);
        }
    }

    // 3. Window frames.
    bool hint = false;
    if (!workspace.windows.isEmpty()) {
        if (WindowPlacer::isTrusted(false))
            startChain(workspace.windows);
        else {
            // A chain left from the workspace opened before must not go on moving windows for this
            // one.
            cancelPlacement();
            hint = true;
            (void)WindowPlacer::isTrusted(true);
        }
    } else {
        cancelPlacement();
    }

    // 4. The first app comes forward when it already runs.
    if (!asked.isEmpty())
        if (const auto first = firstRunning(apps.running(), asked.constFirst()))
            apps.activate(*first);

    // 5. The announcement. Without trust the hint follows it, so that it
    // stays on screen for its 4 seconds instead of being replaced at once.
    Surfaces::installed().showToast(
        Localized::format(QStringLiteral("%@ workspace"), {workspace.name}), workspace.symbol, 1.8);
    if (hint)
        Surfaces::installed().showToast(
            Localized::text(
                QStringLiteral("Window positions not restored: velmora needs a window manager that "
                               "lets it move windows")),
            QStringLiteral("macwindow.badge.plus"), 4.0);
}

QList<Workspace::WindowSlot> captureWindows(const Workspace& workspace) {
    QList<Workspace::WindowSlot> captured;
    if (!WindowPlacer::isTrusted(false))
        return captured;
    const QList<RunningApps::App> running = Platform::get<RunningApps>().running();
    QList<Screens::Screen> screens;
    if (const auto service = Platform::find<Screens>())
        screens = service->screens();
    // Every app's windows first, then all their frames at once: one wait
    // for the window system rather than several for each window.
    struct Found {
        QString id;
        qsizetype index = 0;
    };
    // Runs parallel to the window list: entry k names the app and index of window k, and so of
    // frame k.
    QList<Found> found;
    QList<WindowPlacer::Window> windows;
    for (const QString& id : workspace.appIDs()) {
        const auto app = firstRunning(running, id);
        if (!app)
            continue;
        const auto own = WindowPlacer::windows(app->pid);
        for (qsizetype i = 0; i < own.size(); ++i) {
            found.append({id, i});
            windows.append(own.at(i));
        }
    }
    const QList<std::optional<QRectF>> frames = WindowPlacer::frames(windows);
    for (qsizetype k = 0; k < found.size() && k < frames.size(); ++k) {
        const std::optional<QRectF>& frame = frames.at(k);
        // Both sides must exceed 40: 300 x 40 is left out, 41 x 41 is kept.
        if (!frame || frame->width() <= 40 || frame->height() <= 40)
            continue;
        // The converted rectangle serves only the comparison with the screens; the slot keeps the
        // frame as read, which is the form setFrame is given later.
        const QRectF flipped = ScreenUtil::toQuartz(*frame);
        std::optional<QString> screenName;
        // The first screen in list order that the window touches names it; a window touching none
        // gets no screen name.
        for (const Screens::Screen& screen : screens)
            if (screen.frame.intersects(flipped)) {
                screenName = screen.name;
                break;
            }
        Workspace::WindowSlot slot;
        slot.bundleID = found.at(k).id;
        // The position in the app's full list, not among the windows kept: if the second of three
        // is too small, the slots have indexes 0 and 2.
        slot.index = found.at(k).index;
        slot.frame = {frame->x(), frame->y(), frame->width(), frame->height()};
        slot.screenName = screenName;
        captured.append(slot);
    }
    return captured;
}

} // namespace velmora::WorkspaceRunner
