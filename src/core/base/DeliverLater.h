#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

namespace velmora::Later {

/// Hands the result of `future` to `handle`, called on `receiver`'s thread
/// through its event loop and never once `receiver` is gone: the watcher
/// that waits for the result belongs to `receiver` and ends with it, so
/// nothing of the continuation outlives it (a continuation attached to the
/// future itself would). The answer always comes through the event loop,
/// after the call that asked for it, however quick the work was. Work that
/// never ran (dropped from its pool at quit) hands over nothing.
template <typename T, typename Handle>
void deliver(const QFuture<T>& future, QObject* receiver, Handle handle) {
    if (!receiver)
        return;
    auto* watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, handle] {
        watcher->deleteLater();
        if (watcher->isCanceled() || watcher->future().resultCount() == 0)
            return;
        handle(watcher->result());
    });
    watcher->setFuture(future);
}

} // namespace velmora::Later
