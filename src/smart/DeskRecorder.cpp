#include "smart/DeskRecorder.h"

#include "app/Settings.h"
#include "app/Surfaces.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/Localized.h"
#include "core/base/UnsavedWork.h"
#include "core/base/WriteFailures.h"
#include "core/host/VelmoraPaths.h"
#include "platform/IdleTime.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"
#include "workspaces/WindowPlacer.h"
#include "workspaces/WorkspaceRunner.h"

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace velmora {

DeskRecorder& DeskRecorder::shared() {
    return Shared<DeskRecorder>::getOrMake();
}

DeskRecorder::DeskRecorder()
    : history_(VelmoraPaths::desk(), kKeepDays, Clock::current().timeZone()) {
    // One writer keeps the snapshots in order; its thread ends when idle.
    writer_.setMaxThreadCount(1);
}

DeskRecorder::~DeskRecorder() {
    writer_.waitForDone();
}

DeskHistory& DeskRecorder::history() {
    flush();
    return history_;
}

bool DeskRecorder::forget() {
    QString error;
    // A snapshot still on its way would make the folder again.
    if (!history().forget(&error)) {
        Surfaces::installed().showToast(
            Localized::format(QStringLiteral("Couldn't delete the desk history: %@"), {error}),
            QStringLiteral("exclamationmark.triangle"), 3.0);
        return false;
    }
    Surfaces::installed().showToast(Localized::text(QStringLiteral("Desk history deleted")),
                                    QStringLiteral("trash"), 1.8);
    return true;
}

void DeskRecorder::flush() {
    writer_.waitForDone();
}

void DeskRecorder::start() {
    history().prune(Clock::current().now());

    delete timer_;
    timer_ = new QTimer(this);
    // A quarter-hour beat needs no precision; a coarse timer wakes the
    // process as seldom as possible.
    timer_->setTimerType(Qt::VeryCoarseTimer);
    timer_->setInterval(kIntervalSeconds * 1000);
    connect(timer_, &QTimer::timeout, this,
            [] { DeskRecorder::shared().snapshot(DeskSnapshot::Reason::periodic); });
    timer_->start();

    auto* first = new QTimer(this);
    first->setSingleShot(true);
    first->setInterval(kFirstSnapshotSeconds * 1000);
    connect(first, &QTimer::timeout, this, [this, first] {
        firstSnapshots_.removeOne(first);
        first->deleteLater();
        DeskRecorder::shared().snapshot(DeskSnapshot::Reason::periodic);
    });
    firstSnapshots_.append(first);
    first->start();
}

void DeskRecorder::snapshot(DeskSnapshot::Reason reason) {
    if (!Settings::shared().prefs().deskHistory)
        return;
    const bool periodic = reason == DeskSnapshot::Reason::periodic;
    if (periodic)
        if (const auto idle = Platform::find<IdleTime>())
            // Where idle time is unknown the desk is recorded.
            if (const auto seconds = idle->secondsSinceLastInput();
                seconds && *seconds > kIdleSeconds)
                return;
    const DeskSnapshot desk = capture(reason);
    write(desk, periodic ? std::optional<QDateTime>(Clock::current().now()) : std::nullopt);
}

DeskSnapshot DeskRecorder::capture(DeskSnapshot::Reason reason) const {
    DeskSnapshot desk;
    desk.reason = reason;
    for (const RunningApps::App& app : Platform::get<RunningApps>().running()) {
        if (!app.regular || app.bundleID.isEmpty())
            continue;
        if (app.bundleID != Workspace::kOwnBundleID)
            desk.apps.append(app.bundleID);
        if (app.hidden)
            desk.hidden.append(app.bundleID);
    }
    if (WindowPlacer::isTrusted(false)) {
        // A throw-away workspace of the running apps. An app that runs twice
        // is named once: its first instance's windows are read once.
        Workspace probe;
        probe.id = QUuid::createUuid();
        probe.symbol = QStringLiteral("square.grid.2x2");
        probe.others = Workspace::Others::keep;
        QSet<QString> seen;
        for (const QString& id : std::as_const(desk.apps))
            if (!seen.contains(id)) {
                seen.insert(id);
                probe.items.append(Workspace::Item::app(id));
            }
        desk.windows = WorkspaceRunner::captureWindows(probe);
    }
    desk.workspace = WorkspaceLibrary::shared().activeWorkspaceName();
    desk.date = Clock::current().now().toUTC();
    return desk;
}

void DeskRecorder::restore(const DeskSnapshot& snapshot, bool hideOthers) {
    // The desk now, so that the user can come back to it.
    write(capture(DeskSnapshot::Reason::manual), std::nullopt);
    const QString name =
        Localized::format(QStringLiteral("Desk at %@"),
                          {Dates::abbreviatedDateTime(snapshot.date, Clock::current().timeZone())});
    const QStringList protectedList = Settings::shared().prefs().protectedApps;
    WorkspaceRunner::open(snapshot.workspaceNamed(name, hideOthers),
                          QSet<QString>(protectedList.cbegin(), protectedList.cend()));
}

void DeskRecorder::write(const DeskSnapshot& snapshot, const std::optional<QDateTime>& pruneAt) {
    // Snapshots a full disk kept back go first, in order.
    QList<DeskSnapshot> batch = std::exchange(unsaved_, {});
    batch.append(snapshot);
    writeBatch(batch, pruneAt);
}

void DeskRecorder::writeBatch(const QList<DeskSnapshot>& batch,
                              const std::optional<QDateTime>& pruneAt) {
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->snapshots.append(batch);
        if (pruneAt)
            queue_->pruneAt = pruneAt;
        if (std::exchange(queue_->writing, true))
            return; // the running task takes them with the others
    }
    // The task works on a copy of the history (three plain fields) and
    // shares only the queue. It writes what has come, then looks again, so
    // the snapshots that arrive while it writes go to disk together, one
    // write per day file. A day whose file could not be written goes back to
    // the main thread whole (the write of a day file is atomic), to be kept
    // for the next snapshot or the retry. The recorder waits for its writer
    // before it ends, so `this` outlives the task; a result queued to it is
    // dropped with it.
    writer_.start(UnsavedWork::counted([this, history = history_, queue = queue_]() mutable {
        for (;;) {
            QList<DeskSnapshot> taken;
            std::optional<QDateTime> pruneAt;
            {
                const std::lock_guard lock(queue->mutex);
                if (queue->snapshots.isEmpty()) {
                    queue->writing = false;
                    return;
                }
                taken = std::exchange(queue->snapshots, {});
                pruneAt = std::exchange(queue->pruneAt, std::nullopt);
            }
            QList<DeskSnapshot> failed;
            QString failure;
            for (qsizetype from = 0; from < taken.size();) {
                const QString day = history.file(taken[from].date);
                qsizetype to = from + 1;
                while (to < taken.size() && history.file(taken[to].date) == day)
                    ++to;
                const QList<DeskSnapshot> ofDay = taken.mid(from, to - from);
                if (QString error; !history.append(ofDay, &error)) {
                    failed.append(ofDay);
                    failure = error;
                }
                from = to;
            }
            if (!failed.isEmpty()) {
                QMetaObject::invokeMethod(
                    this, [this, failed, failure] { notWritten(failed, failure); },
                    Qt::QueuedConnection);
                continue;
            }
            if (pruneAt)
                history.prune(*pruneAt);
            WriteFailures::reportSuccess(WriteFailures::Kind::deskHistory);
        }
    }));
}

void DeskRecorder::notWritten(const QList<DeskSnapshot>& snapshots, const QString& error) {
    // Kept for the next snapshot or the retry, newest last; a week of them at
    // most, as the history keeps no more.
    unsaved_ = snapshots + unsaved_;
    constexpr qsizetype kMaxUnsaved = kKeepDays * 24 * 3600 / kIntervalSeconds;
    if (unsaved_.size() > kMaxUnsaved)
        unsaved_.remove(0, unsaved_.size() - kMaxUnsaved);
    WriteFailures::shared().failed(
        WriteFailures::Kind::deskHistory,
        Localized::format(QStringLiteral("Couldn't save a desk snapshot: %@. velmora keeps it and "
                                         "tries again."),
                          {WriteFailures::clause(error)}),
        [recorder = QPointer<DeskRecorder>(this)] {
            if (recorder && !recorder->unsaved_.isEmpty())
                recorder->writeBatch(std::exchange(recorder->unsaved_, {}), std::nullopt);
        });
}

} // namespace velmora
