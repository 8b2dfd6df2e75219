#pragma once

#include "core/base/Enumeration.h"

#include "core/workspaces/Workspace.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace velmora {

/// The record of the workspace that is open now: when it opened, when a timed
/// focus session ends, and which apps opening launched, hid and quit, so that
/// closing undoes exactly what opening did. Lives in memory only.
struct WorkspaceSession {
    /// What closing does with the apps opening launched. The text value of a
    /// case is its name.
    enum class CloseApps { quit, hide, keep };

    /// The four lists closing acts on.
    struct ClosePlan {
        QStringList quit;
        QStringList hide;
        QStringList unhide;
        QStringList reopen;
        bool operator==(const ClosePlan&) const = default;
    };

    QUuid workspace;
    QDateTime started;
    /// End of a timed focus session; absent when opened without a limit.
    std::optional<QDateTime> ends;
    /// Apps of the workspace that were not running, so opening launched them.
    QStringList launched;
    /// Apps opening hid that were not hidden before.
    QStringList hidden;
    /// Apps opening quit.
    QStringList quit;

    bool operator==(const WorkspaceSession&) const = default;

    /// The length of a timed focus session in minutes: 25 unless chosen, and
    /// held to 1...600 wherever a length comes in from outside (links, the
    /// command line, the session bus).
    static constexpr int kDefaultMinutes = 25;
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 600;
    static constexpr int clampMinutes(qint64 minutes) {
        return int(minutes < kMinMinutes   ? kMinMinutes
                   : minutes > kMaxMinutes ? kMaxMinutes
                                           : minutes);
    }

    /// The session of opening `workspace` at `at` while `running` run (in the
    /// system's order), `hiddenNow` of them hidden. `minutes` makes a timed
    /// session; no bound is applied to it.
    static WorkspaceSession begin(const Workspace& workspace, const QStringList& running,
                                  const QSet<QString>& hiddenNow,
                                  const QSet<QString>& protectedApps, const QDateTime& at,
                                  std::optional<int> minutes);

    /// What closing does: the choice decides only the fate of the launched
    /// apps; hidden apps are always shown again and quit apps reopened.
    ClosePlan closePlan(CloseApps closeApps) const;

    /// Seconds left of a timed session at `at`, floored at 0; absent when the
    /// session is untimed.
    std::optional<double> remaining(const QDateTime& at) const;

    /// Object form: "workspace", "started", "ends" (left out when absent),
    /// "launched", "hidden", "quit"; dates in seconds since 2001.
    QJsonValue toJson() const;
    static std::optional<WorkspaceSession> fromJson(const QJsonValue& value,
                                                    QString* error = nullptr);

    /// A length of time for the session chip and the island card: "under 1 m",
    /// "25 m" or "1 h 30 m" (localized by the English text). Fractions of a
    /// second are dropped; anything below a minute, negative values and
    /// values that are not a number read "under 1 m".
    static QString duration(double seconds);
};

/// Stored names ("quit", "hide", "keep") and picker titles, in picker order.
template <> struct EnumCases<WorkspaceSession::CloseApps> {
    static constexpr std::array<EnumCase<WorkspaceSession::CloseApps>, 3> cases{{
        {WorkspaceSession::CloseApps::quit, "quit", "Quit them"},
        {WorkspaceSession::CloseApps::hide, "hide", "Hide them"},
        {WorkspaceSession::CloseApps::keep, "keep", "Leave them open"},
    }};
};

} // namespace velmora
