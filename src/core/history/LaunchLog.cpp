/*
 * Keeps app launches in the order they are recorded, each with its workspace if there was one, and
 * converts the list to and from JSON. Recording appends at the end and cuts from the front, so the
 * latest recorded launches survive. Reading gives either a complete log or nothing: a missing key
 * or a list that fails to decode never leaves a partly filled log.
 */
#include "core/history/LaunchLog.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/JsonFile.h"
#include "core/base/Uuid.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace velmora {

QJsonValue LaunchLog::Event::toJson() const {
    QJsonObject o{{QStringLiteral("app"), app},
                  {QStringLiteral("at"), Dates::secondsSince2001(at)}};
    // The key is left out when there is no workspace, which the reader takes as none and not as an
    // error.
    if (workspace)
        o.insert(QStringLiteral("workspace"), uuidText(*workspace));
    return o;
}

std::optional<LaunchLog::Event> LaunchLog::Event::fromJson(const QJsonValue& value,
                                                           QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("A launch event is not an object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto app = Json::requireString(o, QStringLiteral("app"), error);
    const auto at = Json::requireNumber(o, QStringLiteral("at"), error);
    if (!app || !at)
        return std::nullopt;
    // `ok` tells an absent workspace from a bad one: no text with `ok` still true yields an event
    // without a workspace, while `ok` false rejects the event.
    bool ok = true;
    const auto text = Json::optionalString(o, QStringLiteral("workspace"), &ok, error);
    if (!ok)
        return std::nullopt;
    Event event{*app, Dates::fromSecondsSince2001(*at), std::nullopt};
    if (text) {
        event.workspace = parseUuid(*text);
        if (!event.workspace) {
            setError(error, QStringLiteral("The workspace of a launch event is not a UUID."));
            return std::nullopt;
        }
    }
    return event;
}

void LaunchLog::record(const QString& app, const QDateTime& at,
                       const std::optional<QUuid>& workspace) {
    events.append(Event{app, at.toUTC(), workspace});
    // A negative limit counts as 0, so the number removed never exceeds the size of the list. With
    // a limit of 4000 and 4001 events, one goes from the front; with a limit of 0 the launch just
    // added goes too.
    const qint64 keep = std::max<qint64>(limit, 0);
    if (events.size() > keep)
        events.remove(0, events.size() - keep);
}

QJsonValue LaunchLog::toJson() const {
    QJsonArray list;
    for (const Event& e : events)
        list.append(e.toJson());
    return QJsonObject{{QStringLiteral("events"), list}, {QStringLiteral("limit"), limit}};
}

std::optional<LaunchLog> LaunchLog::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("The launch log is not an object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto list = Json::requireArray(o, QStringLiteral("events"), error);
    const auto limit = Json::requireInteger(o, QStringLiteral("limit"), error);
    if (!list || !limit)
        return std::nullopt;
    LaunchLog log;
    log.limit = std::max<qint64>(*limit, 1);
    auto events = Json::decodeList<Event>(*list, error);
    if (!events)
        return std::nullopt;
    log.events = std::move(*events);
    return log;
}

LaunchLog LaunchLog::load(const QString& path) {
    return JsonFile::load<LaunchLog>(path, kMaxFileBytes);
}

bool LaunchLog::save(const QString& path, QString* error) const {
    return JsonFile::saveCompact(path, *this, error, kMaxFileBytes);
}

} // namespace velmora
