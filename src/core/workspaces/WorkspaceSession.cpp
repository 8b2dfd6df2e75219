/*
 * Records what opening a workspace changes among the running apps and derives from that record how
 * to undo it. The opening step compares the workspace with the running and hidden apps; the
 * closing plan later reads the resulting lists, so they must describe the state before anything
 * was launched, hidden or quit. The rest computes the time left, formats lengths and converts the
 * record to and from JSON.
 */
#include "core/workspaces/WorkspaceSession.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "core/base/Uuid.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace velmora {

WorkspaceSession WorkspaceSession::begin(const Workspace& workspace, const QStringList& running,
                                         const QSet<QString>& hiddenNow,
                                         const QSet<QString>& protectedApps, const QDateTime& at,
                                         std::optional<int> minutes) {
    const QStringList setAside = workspace.appsToSetAside(running, protectedApps);
    WorkspaceSession session;
    session.workspace = workspace.id;
    session.started = at;
    // The cast widens the minutes to 64 bits before multiplying, so a large count cannot overflow
    // int; 25 minutes become 1500 seconds.
    if (minutes)
        session.ends = at.addSecs(static_cast<qint64>(*minutes) * 60);
    const QSet<QString> runningSet(running.begin(), running.end());
    for (const QString& id : workspace.appIDs()) {
        if (!runningSet.contains(id))
            session.launched.append(id);
    }
    switch (workspace.others) {
    case Workspace::Others::keep:
        break;
    case Workspace::Others::hide:
        for (const QString& id : setAside) {
            // An app that was already hidden is left out, because closing unhides everything in
            // this list and would otherwise reveal an app the user had hidden.
            if (!hiddenNow.contains(id))
                session.hidden.append(id);
        }
        break;
    case Workspace::Others::quit:
        session.quit = setAside;
        break;
    }
    return session;
}

// The launched apps go to one list or, for keep, to none, while the unhide and reopen lists are
// filled whatever the choice.
WorkspaceSession::ClosePlan WorkspaceSession::closePlan(CloseApps closeApps) const {
    ClosePlan plan;
    switch (closeApps) {
    case CloseApps::quit:
        plan.quit = launched;
        break;
    case CloseApps::hide:
        plan.hide = launched;
        break;
    case CloseApps::keep:
        break;
    }
    plan.unhide = hidden;
    plan.reopen = quit;
    return plan;
}

std::optional<double> WorkspaceSession::remaining(const QDateTime& at) const {
    if (!ends)
        return std::nullopt;
    // Milliseconds keep the fraction: 1500 ms left gives 1.5 seconds.
    const double left = static_cast<double>(at.msecsTo(*ends)) / 1000.0;
    if (!(left > 0)) // negative, or no number when a date is invalid
        return 0.0;
    return left;
}

QJsonValue WorkspaceSession::toJson() const {
    QJsonObject o{{QStringLiteral("workspace"), uuidText(workspace)},
                  {QStringLiteral("started"), Dates::secondsSince2001(started)},
                  {QStringLiteral("launched"), QJsonArray::fromStringList(launched)},
                  {QStringLiteral("hidden"), QJsonArray::fromStringList(hidden)},
                  {QStringLiteral("quit"), QJsonArray::fromStringList(quit)}};
    if (ends)
        o.insert(QStringLiteral("ends"), Dates::secondsSince2001(*ends));
    return o;
}

std::optional<WorkspaceSession> WorkspaceSession::fromJson(const QJsonValue& value,
                                                           QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("Expected an object for a session."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto id = Json::requireUuid(o, QStringLiteral("workspace"), error);
    if (!id)
        return std::nullopt;
    const auto started = Json::requireNumber(o, QStringLiteral("started"), error);
    if (!started)
        return std::nullopt;
    std::optional<QDateTime> ends;
    const QJsonValue endsValue = o.value(QStringLiteral("ends"));
    // A missing or null end means an untimed session, but a present value of the wrong type fails
    // the whole read.
    if (!endsValue.isUndefined() && !endsValue.isNull()) {
        const auto seconds = Json::requireNumber(o, QStringLiteral("ends"), error);
        if (!seconds)
            return std::nullopt;
        ends = Dates::fromSecondsSince2001(*seconds);
    }
    // Each list is read only if the one before succeeded, so the error text stays that of the
    // first failure. A filled last list therefore proves that all three can be dereferenced below.
    const auto launched = Json::requireStringArray(o, QStringLiteral("launched"), error);
    const auto hidden =
        launched ? Json::requireStringArray(o, QStringLiteral("hidden"), error) : std::nullopt;
    const auto quit =
        hidden ? Json::requireStringArray(o, QStringLiteral("quit"), error) : std::nullopt;
    if (!quit)
        return std::nullopt;
    return WorkspaceSession{*id,  Dates::fromSecondsSince2001(*started), ends, *launched, *hidden,
                            *quit};
}

QString WorkspaceSession::duration(double seconds) {
    // Callers pass finite values; anything else reads as no time at all, and
    // values past the 64-bit range are held at its end.
    qint64 s = 0;
    if (std::isfinite(seconds)) {
        // Just under the 64-bit maximum of about 9.223e18, since converting a double outside the
        // range to an integer is undefined.
        const double limit = 9.2e18;
        s = static_cast<qint64>(std::trunc(std::clamp(seconds, -limit, limit)));
    }
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    // Negative lengths end here too, as their remainder is never above zero. 59 seconds also stop
    // here, while 60 go on and read "1 m".
    if (s < 3600 && s % 3600 < 60)
        return Localized::text(QStringLiteral("under 1 m"));
    if (s < 3600)
        return Localized::format(QStringLiteral("%lld m"), {QString::number(m)});
    // From one hour up both parts are shown: 5400 seconds give 1 and 1800 / 60 = 30, and exactly
    // 3600 give "1 h 0 m".
    return Localized::format(QStringLiteral("%lld h %lld m"),
                             {QString::number(h), QString::number(m)});
}

} // namespace velmora
