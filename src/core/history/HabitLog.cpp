/*
 * Turns app openings into coarse events of day, slot and weekday, keeps them in a list trimmed by
 * age, and converts that list to and from JSON. Recording puts a moment through the bucketing in
 * the caller's time zone, skips a repeat found near the end of the list, appends, then drops old
 * days. Reading is all or nothing: a list that fails to decode fails the whole log. The keys
 * written must stay the same as the keys read, since none of them is optional.
 */
#include "core/history/HabitLog.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/JsonFile.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace velmora {

QJsonValue HabitLog::Event::toJson() const {
    return QJsonObject{{QStringLiteral("app"), app},
                       {QStringLiteral("day"), day},
                       {QStringLiteral("minute"), minute},
                       {QStringLiteral("weekday"), weekday}};
}

std::optional<HabitLog::Event> HabitLog::Event::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("A habit event is not an object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto app = Json::requireString(o, QStringLiteral("app"), error);
    const auto day = Json::requireInteger(o, QStringLiteral("day"), error);
    const auto minute = Json::requireInteger(o, QStringLiteral("minute"), error);
    const auto weekday = Json::requireInteger(o, QStringLiteral("weekday"), error);
    if (!app || !day || !minute || !weekday)
        return std::nullopt;
    return Event{*app, *day, *minute, *weekday};
}

HabitLog::Bucket HabitLog::bucket(const QDateTime& date, const QTimeZone& calendar) {
    static const QDateTime reference = QDateTime::fromSecsSinceEpoch(978307200, QTimeZone::utc());
    const QDateTime local = date.toTimeZone(calendar);
    const QDateTime start = Dates::startOfDay(local.date(), calendar);
    const QDateTime referenceStart =
        Dates::startOfDay(reference.toTimeZone(calendar).date(), calendar);
    // Both ends are local midnights in the same zone, so the difference is whole days give or take
    // a clock change. A 23-hour day gives 82800 / 86400 = 0.958, which rounds to 1; truncating
    // would give 0 and merge two days.
    const double seconds = double(referenceStart.msecsTo(start)) / 1000.0;
    Bucket b;
    b.day = static_cast<qint64>(std::round(seconds / 86400.0));
    const QTime t = local.time();
    // Integer division drops the remainder: 14:38 is minute 878, 878 / 5 is 175, and 175 * 5 gives
    // 875.
    b.minute = (t.hour() * 60 + t.minute()) / 5 * 5;
    b.weekday = Dates::weekday(local.date());
    return b;
}

void HabitLog::record(const QString& app, const QDateTime& at, const QTimeZone& calendar) {
    const Bucket b = bucket(at, calendar);
    const Event event{app, b.day, b.minute, b.weekday};
    const qsizetype from = std::max<qsizetype>(0, events.size() - kRepeatWindow);
    for (qsizetype i = events.size() - 1; i >= from; --i)
        if (events[i] == event)
            return;
    events.append(event);
    // With `keepDays` 42 and a new event on day 100 the cutoff is 58, and day 58 itself stays.
    // Only the first event is tested, so nothing is scanned until the head of the list is too old;
    // the append above guarantees that there is a first event.
    const qint64 cutoff = event.day - keepDays;
    if (events.first().day < cutoff)
        events.removeIf([cutoff](const Event& e) { return e.day < cutoff; });
}

QJsonValue HabitLog::toJson() const {
    QJsonArray list;
    for (const Event& e : events)
        list.append(e.toJson());
    return QJsonObject{{QStringLiteral("events"), list}, {QStringLiteral("keepDays"), keepDays}};
}

std::optional<HabitLog> HabitLog::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("The habit log is not an object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto list = Json::requireArray(o, QStringLiteral("events"), error);
    const auto keep = Json::requireInteger(o, QStringLiteral("keepDays"), error);
    if (!list || !keep)
        return std::nullopt;
    HabitLog log;
    log.keepDays = std::max<qint64>(*keep, 1);
    auto events = Json::decodeList<Event>(*list, error);
    if (!events)
        return std::nullopt;
    log.events = std::move(*events);
    return log;
}

HabitLog HabitLog::load(const QString& path) {
    return JsonFile::load<HabitLog>(path, kMaxFileBytes);
}

bool HabitLog::save(const QString& path, QString* error) const {
    return JsonFile::saveCompact(path, *this, error, kMaxFileBytes);
}

// Covers the same four fields that equality compares, so equal events get equal hashes.
size_t qHash(const HabitLog::Event& event, size_t seed) {
    return qHashMulti(seed, event.app, event.day, event.minute, event.weekday);
}

} // namespace velmora
