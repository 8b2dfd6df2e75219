#pragma once

#include "core/workspaces/Workspace.h"

#include "core/base/JsonReader.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// One moment of the user's desk: the running and hidden apps, the window
/// frames and the open workspace. Its JSON form is an element of a desk
/// history day file (dates in seconds since 1970).
struct DeskSnapshot {
    enum class Reason { periodic, beforeWorkspace, manual };

    /// When it was taken (UTC); also its identity.
    QDateTime date;
    /// Bundle IDs of the running apps, in the order they were gathered.
    QStringList apps;
    /// Bundle IDs of the running apps that were hidden.
    QStringList hidden;
    /// The captured window frames; empty when they were not readable.
    QList<Workspace::WindowSlot> windows;
    /// Name of the open workspace; none when none was open.
    std::optional<QString> workspace;
    Reason reason = Reason::periodic;

    bool operator==(const DeskSnapshot&) const = default;

    const QDateTime& id() const { return date; }

    /// Same app and hidden sets, and the same windows in the same order with
    /// each coordinate within `tolerance` points (screen names ignored).
    bool sameDesk(const DeskSnapshot& other, double tolerance) const;

    struct RestorePlan {
        /// Apps of the snapshot that are not running, in snapshot order.
        QStringList open;
        /// Running apps outside the snapshot, protected apps, Finder and this
        /// app, in running order.
        QStringList hide;
        bool operator==(const RestorePlan&) const = default;
    };
    /// What to launch and hide to go back to this desk; plans only.
    RestorePlan restorePlan(const QStringList& running, const QSet<QString>& protectedApps) const;

    /// A new workspace (new id, symbol "clock.arrow.circlepath") opening the
    /// snapshot's apps with its windows; others hidden or kept. (Named apart
    /// from the `workspace` field.)
    Workspace workspaceNamed(const QString& name, bool hideOthers) const;

    /// "periodic", "beforeWorkspace" or "manual".
    static QString text(Reason reason);
    static std::optional<Reason> reasonFromText(const QString& text);

    QJsonValue toJson() const;
    /// Strict: "date", "apps", "hidden", "windows" and "reason" are required;
    /// "workspace" may be missing or null; unknown keys are ignored.
    static std::optional<DeskSnapshot> fromJson(const QJsonValue& value, QString* error = nullptr);
    /// The same decoding from a pull reader, for the large day files: it
    /// accepts and refuses what `fromJson` does (on standard JSON).
    static std::optional<DeskSnapshot> read(Json::Reader& reader);
};

} // namespace velmora
