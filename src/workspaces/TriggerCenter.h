#pragma once

#include "core/base/Shared.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTimer;

namespace velmora {

/// Opens workspaces when their triggers fire: a new minute (schedules), a
/// display being connected, a Focus turning on (read from the Focus database
/// when direct reading is on, or reported by a "velmora://focus/<name>"
/// link). Every opening is untimed. Main thread only.
class TriggerCenter {
public:
    static TriggerCenter& shared();
    ~TriggerCenter();

    /// Remembers the screens connected now, starts watching display changes
    /// and starts the 20 s Focus poll. Nothing fires at start.
    void start();
    /// Opens the workspaces scheduled for the current minute, once per
    /// minute however often it is called within it.
    void minute();
    /// A Focus turned on: ignores the empty name and the name acted on last;
    /// otherwise opens, in list order, every workspace whose Focus trigger
    /// names it ignoring case.
    void focusChanged(const QString& to);

    /// The Focus name acted on last; empty when none.
    const QString& lastFocus() const { return lastFocus_; }
    /// The screen names at the last look, in the system's order.
    const QStringList& screens() const { return screens_; }
    /// The repeating 20 s Focus poll; null before `start()`.
    QTimer* focusTimer() const { return focusTimer_.get(); }
    /// The start of the last minute `minute()` acted on.
    const std::optional<QDateTime>& lastMinute() const { return lastMinute_; }

    /// Reads the Focus database and reports the Focus that is on.
    void pollFocus();

private:
    friend class Shared<TriggerCenter>;
    TriggerCenter() = default;
    void screensChanged();

    QString lastFocus_;
    QStringList screens_;
    std::unique_ptr<QTimer> focusTimer_;
    int screensObserver_ = 0;
    std::optional<QDateTime> lastMinute_;
};

} // namespace velmora
