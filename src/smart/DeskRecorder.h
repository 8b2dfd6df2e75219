#pragma once

#include "core/base/Shared.h"
#include "core/history/DeskHistory.h"
#include "core/history/DeskSnapshot.h"

#include "core/base/WorkerPool.h"
#include <QList>
#include <QObject>

#include <memory>
#include <mutex>
#include <optional>

class QTimer;

namespace velmora {

/// The owner of the one live desk history ("DeskHistory" in the support
/// folder, kept 7 days). It records the desk every 15 minutes while the user
/// is at the computer and before a workspace opens, captures the desk on
/// request, and puts a stored desk back by opening it as a one-off
/// workspace.
///
/// Main thread only. The desk is read on the main thread; the day files are
/// written and pruned on a writer thread of its own, so that a snapshot
/// costs the main thread only the reading. The writer takes every snapshot
/// that came while it wrote the last ones and writes them together: a burst
/// of snapshots (a script opening workspaces in a loop) costs a few writes of
/// the day file, not one per snapshot. A snapshot that could not be written
/// (a full disk) is kept and written before the next one, or by the retry
/// (`WriteFailures`).
class DeskRecorder : public QObject {
    Q_OBJECT
public:
    static DeskRecorder& shared();
    ~DeskRecorder() override;

    /// The live history, once every snapshot handed to the writer is on
    /// disk, so that what it reads is complete.
    DeskHistory& history();

    /// Prunes the history, (re)starts the repeating 15-minute timer and
    /// schedules one more snapshot 90 s from now. The timer always runs;
    /// each snapshot checks the setting itself.
    void start();
    /// Records the desk now, unless desk history is off or the self test
    /// runs; a periodic one also not when nobody touched keyboard or pointer
    /// for more than 15 minutes, and it prunes the history after writing.
    void snapshot(DeskSnapshot::Reason reason);
    /// The desk now, not stored: the running regular apps (without this
    /// app), the hidden ones, and their windows where they can be read.
    DeskSnapshot capture(DeskSnapshot::Reason reason) const;
    /// Records the present desk (whatever the setting says), then opens
    /// `snapshot` as a workspace named "Desk at <date>", hiding the other
    /// apps when `hideOthers` is set. Nothing is saved or made active.
    void restore(const DeskSnapshot& snapshot, bool hideOthers);

    /// Deletes the whole history once the writer is done, and confirms with a
    /// toast. When it cannot be deleted a toast says why and the result is
    /// false.
    bool forget();

    /// Waits until every snapshot handed to the writer is on disk (at quit).
    void flush();

    /// The repeating timer; null before `start()`.
    QTimer* timer() const { return timer_; }
    /// The first snapshots still to come, one per `start()`. Tests fire them.
    const QList<QTimer*>& firstSnapshots() const { return firstSnapshots_; }

    static constexpr int kIntervalSeconds = 900;
    static constexpr int kFirstSnapshotSeconds = 90;
    /// A periodic snapshot is skipped after more idle seconds than this.
    static constexpr double kIdleSeconds = 900;
    static constexpr qint64 kKeepDays = 7;

private:
    friend class Shared<DeskRecorder>;
    DeskRecorder();
    /// Appends on the writer thread, after any snapshots kept back, pruning
    /// afterwards when `pruneAt` is set.
    void write(const DeskSnapshot& snapshot, const std::optional<QDateTime>& pruneAt);
    void writeBatch(const QList<DeskSnapshot>& batch, const std::optional<QDateTime>& pruneAt);
    /// Back on the main thread: `snapshots` could not be written.
    void notWritten(const QList<DeskSnapshot>& snapshots, const QString& error);

    /// The snapshots handed to the writer and not yet taken by it, shared
    /// between the main thread and the writer's task.
    struct Queue {
        std::mutex mutex;
        QList<DeskSnapshot> snapshots;
        /// The latest moment to prune at once they are written, if any.
        std::optional<QDateTime> pruneAt;
        /// A writer's task is queued or runs, and takes what is added.
        bool writing = false;
    };

    DeskHistory history_;
    QTimer* timer_ = nullptr;
    QList<QTimer*> firstSnapshots_;
    /// Snapshots a failed write kept back, oldest first.
    QList<DeskSnapshot> unsaved_;
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    WorkerPool writer_;
};

} // namespace velmora
