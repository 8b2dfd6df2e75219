/*
 * Keeps desk snapshots in one JSON array file per calendar day. Appending groups the new snapshots
 * by day, merges each group into its file in date order and leaves out periodic ones that show
 * nothing new. Reading joins all day files into one sorted list, which is the order `pick` needs,
 * and pruning drops what is older than the keeping time. No snapshots are held between calls: each
 * call reads the folder afresh. The constructor's time zone settles which file a snapshot belongs
 * to.
 */
#include "core/history/DeskHistory.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"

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
// One hour; `append` compares it in milliseconds.
constexpr qint64 kSkipSeconds = 3600;
// Half an hour, 1,800,000 ms: how far after the wanted time `pick` may still look.
constexpr qint64 kPickAfterMs = 1800 * 1000;

// Stable, so that snapshots with equal dates keep the order they had.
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
    // The pattern checks only the digits; QDate then refuses days that do not exist, such as
    // "2024-02-30.json".
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\.json$"));
    const auto match = pattern.match(QFileInfo(path).fileName());
    return match.hasMatch() &&
           QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
               .isValid();
}

// No value means the file could not be read or decoded; an empty list means a valid file without
// snapshots. `prune` treats the two differently.
std::optional<QList<DeskSnapshot>> readDayFile(const QString& path) {
    const auto data = FileIO::readStore(path, DeskHistory::kMaxFileBytes);
    if (!data)
        return std::nullopt;
    return DeskHistory::decode(*data);
}

} // namespace

DeskHistory::DeskHistory(QString folder, qint64 keepDays, QTimeZone calendar)
    : folder_(std::move(folder)), keepDays_(keepDays), calendar_(std::move(calendar)) {}

// The day is taken in the history's time zone: 23:30 UTC on 1 March 2024 lies in "2024-03-02.json"
// for a zone two hours ahead.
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
    // One snapshot that cannot be read fails the whole array. `append` then treats the file as
    // unreadable and sets it aside instead of dropping single snapshots from it.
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

// True when the snapshot was written, false when the skip rule left it out, no value on failure.
std::optional<bool> DeskHistory::append(const DeskSnapshot& snapshot, QString* error) {
    const auto written = append(QList<DeskSnapshot>{snapshot}, error);
    if (!written)
        return std::nullopt;
    return *written == 1;
}

// Handles each day on its own: a day that fails does not stop the ones after it. No value
// therefore means that something failed, not that nothing was written. Otherwise the result is the
// number of snapshots written, without the skipped ones.
std::optional<qsizetype> DeskHistory::append(const QList<DeskSnapshot>& snapshots, QString* error) {
    // The snapshots by day file, days in the order they first come.
    QList<std::pair<QString, QList<DeskSnapshot>>> byDay;
    for (const DeskSnapshot& snapshot : snapshots) {
        const QString path = file(snapshot.date);
        auto day = std::find_if(byDay.begin(), byDay.end(),
                                [&](const auto& entry) { return entry.first == path; });
        // `insert` may move the list's storage, so the iterator is taken anew from its result.
        if (day == byDay.end())
            day = byDay.insert(byDay.end(), {path, {}});
        day->second.append(snapshot);
    }
    qsizetype written = 0;
    bool failed = false;
    // Only the first failure sets `error`; later ones do not replace its text.
    const auto fail = [&](const QString& text) {
        if (!failed)
            setError(error, text);
        failed = true;
    };
    for (const auto& [path, added] : std::as_const(byDay)) {
        QList<DeskSnapshot> list;
        QByteArray stored;
        // A day file that cannot be read or decoded holds no snapshots for
        // us, but it is the user's data: it is set aside before the write.
        bool unreadable = false;
        if (QFileInfo::exists(path)) {
            auto data = FileIO::readStore(path, DeskHistory::kMaxFileBytes);
            // A failed read and a failed decode end the same way: `list` and `stored` stay empty,
            // and the day starts over with the new snapshots alone.
            auto decoded = data ? decode(*data) : std::nullopt;
            if (decoded) {
                list = std::move(*decoded);
                stored = std::move(*data);
            } else {
                unreadable = true;
            }
        }
        // A day file written elsewhere may not be in date order: it is
        // sorted and written anew, as a single append would.
        const auto earlier = [](const DeskSnapshot& a, const DeskSnapshot& b) {
            return a.date < b.date;
        };
        // True as long as the new snapshots can simply be added behind the stored text. It starts
        // false for an unsorted file, which forces a full rewrite below.
        bool allAtEnd = std::is_sorted(list.begin(), list.end(), earlier);
        if (!allAtEnd)
            sortByDate(list);
        // Each snapshot goes where a stable sort by date puts it, so that
        // the skip rule meets the same last snapshot as one append at a time.
        const qsizetype storedCount = list.size();
        QList<QByteArray> encoded;
        for (const DeskSnapshot& snapshot : added) {
            // Only periodic snapshots can be skipped. An unchanged desk 59 minutes after the last
            // snapshot is left out, one exactly 60 minutes after is kept. `list` holds this day
            // only, so the first snapshot of a new day is kept even if the desk is the same.
            if (snapshot.reason == DeskSnapshot::Reason::periodic && !list.isEmpty()) {
                const DeskSnapshot& last = list.last();
                const qint64 apartMs = last.date.msecsTo(snapshot.date);
                if (last.sameDesk(snapshot, kSkipTolerance) && apartMs < kSkipSeconds * 1000)
                    continue;
            }
            // Encoded before it enters `list`, so a snapshot that fails is neither written nor
            // compared with the next one.
            auto bytes = Json::encodeCompact(snapshot.toJson());
            if (!bytes) {
                fail(QStringLiteral("The snapshot could not be encoded."));
                continue;
            }
            // Finds the place behind all snapshots of the same or an earlier date, which needs
            // `list` to be sorted already.
            const auto at = std::upper_bound(list.begin(), list.end(), snapshot, earlier);
            // Must come before the insert, which makes `at` and the old end invalid.
            allAtEnd = allAtEnd && at == list.end();
            list.insert(at, snapshot);
            encoded.append(std::move(*bytes));
        }
        // With nothing to add the file is left alone, even one that is unsorted or unreadable.
        if (encoded.isEmpty())
            continue;
        if (!QDir().mkpath(folder_)) {
            fail(QStringLiteral("Could not create the folder “%1”.").arg(folder_));
            continue;
        }
        QByteArray bytes;
        // Appending to the stored text saves encoding the whole day again. It works only when each
        // new snapshot belongs at the end; otherwise the full list is encoded.
        if (allAtEnd) {
            // The stored array without its closing bracket (and what white
            // space follows it), then the new snapshots.
            qsizetype close = stored.size();
            const auto blank = [](char c) {
                return c == ' ' || c == '\t' || c == '\r' || c == '\n';
            };
            while (close > 0 && blank(stored.at(close - 1)))
                --close;
            // With "[A]" and a line break stored, `close` ends at 3 and "[A" is kept; adding B and
            // C gives "[A,B,C]". Without stored text the array is begun here.
            bytes = close > 0 ? stored.left(close - 1) : QByteArray("[");
            for (qsizetype i = 0; i < encoded.size(); ++i) {
                // The first new snapshot needs a comma only behind a stored one: a stored "[]"
                // becomes "[B]", not "[,B]".
                if (storedCount > 0 || i > 0)
                    bytes += ',';
                bytes += encoded.at(i);
            }
            bytes += ']';
        } else if (const auto all = encode(list)) {
            bytes = *all;
        } else {
            fail(QStringLiteral("The snapshot could not be encoded."));
            continue;
        }
        // A larger file would be set aside unread at the next reading, and
        // the day's snapshots with it: the new ones are dropped instead.
        if (bytes.size() > kMaxFileBytes) {
            fail(QStringLiteral("The desk history of the day is full (%1).")
                     .arg(FileIO::sizeText(kMaxFileBytes)));
            continue;
        }
        // Done only once the new content is ready and fits, so the earlier failures leave the old
        // file in its place. A failed move does not matter if the file has vanished meanwhile,
        // hence the second check.
        if (unreadable && !FileIO::setAside(path) && QFileInfo::exists(path)) {
            fail(QStringLiteral("The unreadable file “%1” could not be set aside.").arg(path));
            continue;
        }
        QString writeError;
        if (!FileIO::writeAtomically(path, bytes, &writeError)) {
            fail(writeError);
            continue;
        }
        // Counted after the write, so that a day that failed adds nothing.
        written += encoded.size();
    }
    if (failed)
        return std::nullopt;
    return written;
}

QList<DeskSnapshot> DeskHistory::all() const {
    QList<DeskSnapshot> out;
    // Files that cannot be read are passed over. The folder's listing is unsorted and its files
    // need not be named by date, so the joined list is sorted at the end.
    for (const QString& path : dayFiles(folder_))
        if (const auto list = readDayFile(path))
            out.append(*list);
    sortByDate(out);
    return out;
}

void DeskHistory::prune(const QDateTime& now) const {
    // Counts back in spans of 24 hours, not calendar days: 7 days are 604,800,000 ms before `now`.
    // The oldest day file can thus lose its early snapshots and keep the later ones.
    const QDateTime cutoff = now.addMSecs(keepDays_ * -86400LL * 1000);
    for (const QString& path : dayFiles(folder_)) {
        // `all` reads any ".json" file in the folder, but only those named as a date are ever
        // shortened or deleted here.
        if (!namedAsDate(path))
            continue;
        const auto list = readDayFile(path);
        // An unreadable file is left as it is; taken as empty, it would be deleted below.
        if (!list)
            continue;
        QList<DeskSnapshot> kept;
        for (const DeskSnapshot& s : *list)
            if (s.date >= cutoff)
                kept.append(s);
        // A failed prune keeps the old day file; the next prune tries again.
        if (kept.isEmpty()) {
            // Also removes a day file that held an empty array from the start.
            if (QFile file(path); !file.remove())
                qCWarning(logDesk, "could not remove %s: %s", qPrintable(path),
                          qPrintable(file.errorString()));
        } else if (kept.size() != list->size()) {
            // Reached only when some snapshots were dropped and some remain; a file with nothing
            // too old is not rewritten.
            QString error;
            if (const auto bytes = encode(kept);
                bytes && !FileIO::writeAtomically(path, *bytes, &error))
                qCWarning(logDesk, "could not prune %s: %s", qPrintable(path), qPrintable(error));
        }
    }
}

bool DeskHistory::forget(QString* error) const {
    // Also true when the folder does not exist, so forgetting an empty history succeeds.
    if (QDir(folder_).removeRecursively())
        return true;
    // The text depends on whether the folder can still be found after the attempt.
    setError(error, QFileInfo::exists(folder_)
                        ? Localized::text(QStringLiteral("Some of its files could not be removed."))
                        : Localized::text(QStringLiteral("It could not be removed.")));
    return false;
}

// Expects the snapshots in ascending date order, as `all` returns them. Searching from the back,
// the first one not after `at` is the latest such.
std::optional<DeskSnapshot> DeskHistory::pick(const QList<DeskSnapshot>& snapshots,
                                              const QDateTime& at) {
    for (auto it = snapshots.crbegin(); it != snapshots.crend(); ++it)
        if (it->date <= at)
            return *it;
    // Reached only when every snapshot is later than `at`, so the first one in range is the
    // nearest. For 10:00, one at 10:20 is taken and one at 10:31 is not.
    for (const DeskSnapshot& s : snapshots) {
        const qint64 after = at.msecsTo(s.date);
        if (after > 0 && after <= kPickAfterMs)
            return s;
    }
    return std::nullopt;
}

QList<DeskHistory::Day> DeskHistory::days(const QList<DeskSnapshot>& snapshots,
                                          const QTimeZone& calendar) {
    // Keyed by date, so the map sorts the days whatever order the snapshots come in; walking it
    // backwards below puts the latest day first.
    std::map<QDate, std::vector<int>> byDay;
    for (const DeskSnapshot& s : snapshots) {
        const QDateTime local = s.date.toTimeZone(calendar);
        byDay[local.date()].push_back(local.time().hour());
    }
    QList<Day> out;
    for (auto it = byDay.rbegin(); it != byDay.rend(); ++it) {
        std::vector<int> hours = it->second;
        // `unique` removes only neighbouring repeats, so the hours are sorted first: 14, 9, 14
        // becomes 9, 14.
        std::sort(hours.begin(), hours.end());
        hours.erase(std::unique(hours.begin(), hours.end()), hours.end());
        out.append(
            Day{Dates::startOfDay(it->first, calendar), QList<int>(hours.begin(), hours.end())});
    }
    return out;
}

} // namespace velmora
