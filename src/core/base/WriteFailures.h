#pragma once

#include "core/base/Shared.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace velmora {

/// The writes the app makes on its own, without the user waiting for them
/// (settings, usage, logs, desk snapshots, sync), report here when they fail,
/// so that a full disk is not silent: the first failure of a kind is told to
/// the user (`told`, which the model shows), later ones of the same kind are
/// not, until a write of that kind succeeds again. The writer keeps what it
/// could not write in memory and hands in a retry, which runs once
/// `kRetryMs` after the last failure (and every later change writes the
/// whole state anyway): no busy retry.
///
/// Main thread; `report` and `reportSuccess` may be called from any thread.
class WriteFailures : public QObject {
    Q_OBJECT
public:
    enum class Kind { settings, usage, habits, deskHistory, sync };

    static WriteFailures& shared();
    ~WriteFailures() override;

    /// A write of `kind` failed. `message` is what the user is told (once
    /// per kind until it succeeds again); `retry`, when given, writes the
    /// kept state again and replaces the retry of the kind; without one, a
    /// retry already waiting stays.
    void failed(Kind kind, const QString& message, std::function<void()> retry = {});
    /// A write of `kind` succeeded: its next failure is told again, and its
    /// retry is dropped.
    void succeeded(Kind kind);
    /// True between a failure of `kind` and its next success.
    bool failing(Kind kind) const { return failing_.contains(kind); }

    /// `failed` on the main thread, from any thread.
    static void report(Kind kind, const QString& message, std::function<void()> retry = {});
    /// `succeeded` on the main thread, from any thread.
    static void reportSuccess(Kind kind);

    /// An error text as a clause of a message: trimmed, without a final
    /// full stop ("No space left on device").
    static QString clause(const QString& error);

    /// The pending retry (single-shot); inactive while nothing waits.
    QTimer& retryTimer() const { return *retryTimer_; }
    static constexpr int kRetryMs = 60 * 1000;

signals:
    /// The first failure of a kind since its last success: `message` is for
    /// the user.
    void told(const QString& message);

private:
    friend class Shared<WriteFailures>;
    WriteFailures();
    void retry();

    QSet<Kind> failing_;
    QHash<Kind, std::function<void()>> retries_;
    std::unique_ptr<QTimer> retryTimer_;
};

} // namespace velmora
