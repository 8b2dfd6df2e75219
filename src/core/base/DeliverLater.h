#pragma once

#include <QFuture>
#include <QMetaObject>
#include <QObject>

namespace velmora::Later {

/// Hands the result of `future` to `handle`, called on `receiver`'s thread
/// through its event loop and never once `receiver` is gone. A future that
/// finished before its continuation was attached would otherwise run it at
/// once, inside the caller: posting it once more keeps every answer after
/// the call that asked for it, however quick the work was.
template <typename T, typename Handle>
void deliver(QFuture<T> future, QObject* receiver, Handle handle) {
    future.then(receiver, [receiver, handle](const T& result) {
        QMetaObject::invokeMethod(
            receiver, [handle, result] { handle(result); }, Qt::QueuedConnection);
    });
}

} // namespace velmora::Later
