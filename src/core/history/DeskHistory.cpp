#include "core/history/DeskHistory.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace velmora {
namespace {

constexpr double kSkipTolerance = 8.0;
constexpr qint64 kSkipSeconds = 3600;
constexpr qint64 kPickAfterMs = 1800 * 1000;
// Day files are small (at most a few hundred snapshots of a few KiB each);
// anything far larger is not one of ours and is set aside unread.
constexpr qint64 kMaxDayFileBytes = 16LL * 1024 * 1024;

void sortByDate(QList<DeskSnapshot>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const DeskSnapshot& a, const DeskSnapshot& b) { return a.date < b.date; });
}

/// The ".json" entries of the folder in listing order (case-sensitive).
QStringList dayFiles(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList out;
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        if (QFileInfo(name).suffix() == QLatin1String("json"))
            out.append(dir.filePath(name));
    return out;
}

/// True when the file name is a date: "YYYY-MM-DD.json".
bool namedAsDate(const QString& path) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\.json$"));
    const auto match = pattern.match(QFileInfo(path).fileName());
    return match.hasMatch() &&
           QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
               .isValid();
}

std::optional<QList<DeskSnapshot>> readDayFile(const QString& path) {
    const auto data = FileIO::readStore(path, kMaxDayFileBytes);
    if (!data)
        return std::nullopt;
    return DeskHistory::decode(*data);
}

} // namespace

DeskHistory::DeskHistory(QString folder, qint64 keepDays, QTimeZone calendar)
    : folder_(std::move(folder)), keepDays_(keepDays), calendar_(std::move(calendar)) {}

QString DeskHistory::file(const QDateTime& date) const {
    const QDate d = date.toTimeZone(calendar_).date();
    const QString name = QString::asprintf("%04d-%02d-%02d.json", d.year(), d.month(), d.day());
    return QDir(folder_).filePath(name);
}

std::optional<QList<DeskSnapshot>> DeskHistory::decode(const QByteArray& data) {
    // Read without building a document: a week of history is a few
    // megabytes of JSON, read whole on every call.
    Json::Reader reader(data);
    if (!reader.beginArray())
        return std::nullopt;
    QList<DeskSnapshot> out;
    while (reader.nextElement()) {
        auto snapshot = DeskSnapshot::read(reader);
        if (!snapshot)
            return std::nullopt;
        out.append(std::move(*snapshot));
    }
    if (!reader.finish())
        return std::nullopt;
    return out;
}

std::optional<QByteArray> DeskHistory::encode(const QList<DeskSnapshot>& snapshots) {
    QJsonArray array;
    for (const DeskSnapshot& s : snapshots)
        array.append(s.toJson());
    return Json::encodeCompact(array);
}

std::optional<bool> DeskHistory::append(const DeskSnapshot& snapshot, QString* error) {
    const QString path = file(snapshot.date);
    QList<DeskSnapshot> list;
    // A day file that cannot be read or decoded holds no snapshots for us,
    // but it is the user's data: it is set aside before the write.
    bool unreadable = false;
    if (QFileInfo::exists(path)) {
        if (auto stored = readDayFile(path))
            list = std::move(*stored);
        else
            unreadable = true;
    }
    if (snapshot.reason == DeskSnapshot::Reason::periodic && !list.isEmpty()) {
        const DeskSnapshot& last = list.last();
        const qint64 apartMs = last.date.msecsTo(snapshot.date);
        if (last.sameDesk(snapshot, kSkipTolerance) && apartMs < kSkipSeconds * 1000)
            return false;
    }
    list.append(snapshot);
    sortByDate(list);
    if (!QDir().mkpath(folder_)) {
        setError(error, QStringLiteral("Could not create the folder “%1”.").arg(folder_));
        return std::nullopt;
    }
    const auto bytes = encode(list);
    if (!bytes) {
        setError(error, QStringLiteral("The snapshot could not be encoded."));
        return std::nullopt;
    }
    if (unreadable && !FileIO::setAside(path) && QFileInfo::exists(path)) {
        setError(error,
                 QStringLiteral("The unreadable file “%1” could not be set aside.").arg(path));
        return std::nullopt;
    }
    if (!FileIO::writeAtomically(path, *bytes, error))
        return std::nullopt;
    return true;
}

QList<DeskSnapshot> DeskHistory::all() const {
    QList<DeskSnapshot> out;
    for (const QString& path : dayFiles(folder_))
        if (const auto list = readDayFile(path))
            out.append(*list);
    sortByDate(out);
    return out;
}

void DeskHistory::prune(const QDateTime& now) const {
    const QDateTime cutoff = now.addMSecs(keepDays_ * -86400LL * 1000);
    for (const QString& path : dayFiles(folder_)) {
        if (!namedAsDate(path))
            continue;
        const auto list = readDayFile(path);
        if (!list)
            continue;
        QList<DeskSnapshot> kept;
        for (const DeskSnapshot& s : *list)
            if (s.date >= cutoff)
                kept.append(s);
        if (kept.isEmpty()) {
            QFile::remove(path);
        } else if (kept.size() != list->size()) {
            if (const auto bytes = encode(kept))
                // A failed prune keeps the old day file; the next prune tries again.
                (void)FileIO::writeAtomically(path, *bytes);
        }
    }
}

bool DeskHistory::forget(QString* error) const {
    if (QDir(folder_).removeRecursively())
        return true;
    setError(error, QFileInfo::exists(folder_)
                        ? Localized::text(QStringLiteral("Some of its files could not be removed."))
                        : Localized::text(QStringLiteral("It could not be removed.")));
    return false;
}

std::optional<DeskSnapshot> DeskHistory::pick(const QList<DeskSnapshot>& snapshots,
                                              const QDateTime& at) {
    for (auto it = snapshots.crbegin(); it != snapshots.crend(); ++it)
        if (it->date <= at)
            return *it;
    for (const DeskSnapshot& s : snapshots) {
        const qint64 after = at.msecsTo(s.date);
        if (after > 0 && after <= kPickAfterMs)
            return s;
    }
    return std::nullopt;
}

QList<DeskHistory::Day> DeskHistory::days(const QList<DeskSnapshot>& snapshots,
                                          const QTimeZone& calendar) {
    std::map<QDate, std::vector<int>> byDay;
    for (const DeskSnapshot& s : snapshots) {
        const QDateTime local = s.date.toTimeZone(calendar);
        byDay[local.date()].push_back(local.time().hour());
    }
    QList<Day> out;
    for (auto it = byDay.rbegin(); it != byDay.rend(); ++it) {
        std::vector<int> hours = it->second;
        std::sort(hours.begin(), hours.end());
        hours.erase(std::unique(hours.begin(), hours.end()), hours.end());
        out.append(
            Day{Dates::startOfDay(it->first, calendar), QList<int>(hours.begin(), hours.end())});
    }
    return out;
}

} // namespace velmora
