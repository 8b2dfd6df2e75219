#include "core/base/WriteFailures.h"

#include "core/base/Log.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <utility>

namespace velmora {

namespace {

/// The area whose diagnostics tell of a failed write of `kind`.
const QLoggingCategory& categoryOf(WriteFailures::Kind kind) {
    switch (kind) {
    case WriteFailures::Kind::settings:
        return logSettings();
    case WriteFailures::Kind::usage:
        return logUsage();
    case WriteFailures::Kind::habits:
        return logHabits();
    case WriteFailures::Kind::deskHistory:
        return logDesk();
    case WriteFailures::Kind::sync:
        return logSync();
    }
    return logStore();
}

/// Runs `call` on the main thread: at once when this is it, else queued.
template <typename Call> void onMainThread(Call call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

} // namespace

WriteFailures& WriteFailures::shared() {
    return Shared<WriteFailures>::getOrMake();
}

WriteFailures::WriteFailures() : retryTimer_(std::make_unique<QTimer>()) {
    retryTimer_->setSingleShot(true);
    retryTimer_->setInterval(kRetryMs);
    connect(retryTimer_.get(), &QTimer::timeout, this, [this] { retry(); });
}

WriteFailures::~WriteFailures() = default;

void WriteFailures::failed(Kind kind, const QString& message, std::function<void()> retry) {
    if (retry)
        retries_.insert(kind, std::move(retry));
    if (!retries_.isEmpty())
        retryTimer_->start();
    // The first failure of a kind is a warning and told to the user; the
    // ones after it until a success are noted when debugging is on.
    if (failing_.contains(kind)) {
        qCDebug(categoryOf(kind)).noquote() << message;
        return;
    }
    failing_.insert(kind);
    qCWarning(categoryOf(kind)).noquote() << message;
    emit told(message);
}

void WriteFailures::succeeded(Kind kind) {
    failing_.remove(kind);
    retries_.remove(kind);
    if (retries_.isEmpty())
        retryTimer_->stop();
}

void WriteFailures::report(Kind kind, const QString& message, std::function<void()> retry) {
    onMainThread([kind, message, retry = std::move(retry)]() mutable {
        shared().failed(kind, message, std::move(retry));
    });
}

void WriteFailures::reportSuccess(Kind kind) {
    onMainThread([kind] { shared().succeeded(kind); });
}

QString WriteFailures::clause(const QString& error) {
    QString text = error.trimmed();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

void WriteFailures::retry() {
    // Each retry that fails again hands in its retry anew.
    const auto due = std::exchange(retries_, {});
    for (const auto& write : due)
        write();
}

} // namespace velmora
