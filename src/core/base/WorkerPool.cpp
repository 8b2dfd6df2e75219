#include "core/base/WorkerPool.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace velmora {
namespace {

QMutex listed;

std::vector<WorkerPool*>& pools() {
    static std::vector<WorkerPool*> all;
    return all;
}

} // namespace

WorkerPool::WorkerPool() {
    const QMutexLocker lock(&listed);
    pools().push_back(this);
}

WorkerPool::~WorkerPool() {
    // Waits while a quit looks at the pools; QThreadPool's own destructor
    // then waits for the work.
    const QMutexLocker lock(&listed);
    std::erase(pools(), this);
}

bool WorkerPool::endAll(QDeadlineTimer deadline) {
    // The list stays as it is until every pool was waited for: a pool that
    // ends meanwhile waits here rather than leave a pointer behind.
    const QMutexLocker lock(&listed);
    const auto left = [&deadline] {
        return deadline.isForever() ? -1 : int(std::max<qint64>(0, deadline.remainingTime()));
    };
    for (WorkerPool* pool : pools())
        pool->clear();
    bool ended = true;
    for (WorkerPool* pool : pools())
        ended = pool->waitForDone(left()) && ended;
    return QThreadPool::globalInstance()->waitForDone(left()) && ended;
}

} // namespace velmora
