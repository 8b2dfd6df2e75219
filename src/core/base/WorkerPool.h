#pragma once

#include <QDeadlineTimer>
#include <QThreadPool>

namespace velmora {

/// A thread pool that the quit can reach: every one is listed while it
/// exists, so that the quit drops the work none of their threads has
/// started and waits, up to a deadline, for the work that runs (`endAll`).
/// Its owner still waits for it before it ends what the work uses.
class WorkerPool : public QThreadPool {
public:
    WorkerPool();
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Drops the unstarted work of every worker pool, then waits until the
    /// work running on them and on Qt's global pool has ended or `deadline`
    /// has passed; true when it has ended. The global pool keeps its queue:
    /// what waits there is owned by futures that others may wait for, and a
    /// dropped task would never finish them. Main thread, and never from
    /// work on one of the pools.
    static bool endAll(QDeadlineTimer deadline);
};

} // namespace velmora
