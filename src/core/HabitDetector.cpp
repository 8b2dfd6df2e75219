/*
 * Finds groups of apps that are opened close together, at a similar time of day, on enough days.
 * The log's openings are grouped by day and cut into short windows, whose app combinations become
 * candidates. Each candidate keeps its largest cluster of similar times, and the resulting habits
 * are ranked and thinned out against dismissed, existing and already chosen ones. A chosen habit
 * can then be turned into a workspace, with a schedule if wanted.
 */
#include "core/HabitDetector.h"

#include "core/Text.h"
#include "core/Uuid.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace velmora::HabitDetector {
namespace {

// Limits both the length of a Key and the work per window: eight apps have at most 255 non-empty
// combinations, and each further app would double that.
constexpr int kHeadSize = 8;

/// A set of apps as the ids of its members in ascending order; ids are
/// handed out in the code-point order of the bundle IDs, so the sorted ids
/// stand for the sorted bundle IDs of a habit's `id`.
struct Key {
    // Slots from size onwards are unused and stay 0, which is also a valid id, so comparison and
    // hash must look at the first size entries only.
    std::array<quint32, kHeadSize> ids{};
    quint8 size = 0;
    bool operator==(const Key& other) const {
        return size == other.size &&
               std::equal(ids.begin(), ids.begin() + size, other.ids.begin());
    }
};

// Covers exactly the ids that operator== compares, so equal keys have equal hashes.
size_t qHash(const Key& key, size_t seed = 0) {
    return qHashRange(key.ids.begin(), key.ids.begin() + key.size, seed);
}

struct Seen {
    qint64 day;
    qint64 minute;
    qint64 weekday;
};

struct Candidate {
    std::vector<quint32> apps; // head order of the first window that made the set
    std::vector<Seen> seen;    // one entry per day, earliest window of the day
};

/// Calls `visit` with the positions of every k-element combination of n
/// items in lexicographic order.
template <typename Visit> void forEachCombination(int n, int k, Visit&& visit) {
    if (k < 0 || k > n)
        return;
    std::vector<int> positions(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i)
        positions[size_t(i)] = i;
    while (true) {
        visit(positions);
        int i = k - 1;
        // Position i can reach n - k + i at most, since the later positions need room after it.
        // With n = 4 and k = 2, after (0, 3) the last position is at its limit 3, so the first
        // moves to 1 and the next is reset to 2, giving (1, 2). When every position is at its
        // limit, the walk is over.
        while (i >= 0 && positions[size_t(i)] == n - k + i)
            --i;
        if (i < 0)
            return;
        ++positions[size_t(i)];
        for (int j = i + 1; j < k; ++j)
            positions[size_t(j)] = positions[size_t(j - 1)] + 1;
    }
}

} // namespace

// Sorts a copy, so apps keeps its opening order while the same group gets the same id however it
// was opened: "b", "a" gives "a+b".
QString Habit::id() const {
    QStringList sorted = apps;
    std::sort(sorted.begin(), sorted.end(), Text::codePointLess);
    return sorted.join(QLatin1Char('+'));
}

// For k = 0 there is one combination, the empty one; a negative k or one above the item count has
// none. These checks also come before k is narrowed to int.
QList<QStringList> combinations(const QStringList& items, qint64 k) {
    if (k == 0)
        return {QStringList()};
    if (k < 0 || k > items.size())
        return {};
    QList<QStringList> out;
    forEachCombination(int(items.size()), int(k), [&](const std::vector<int>& positions) {
        QStringList c;
        c.reserve(qsizetype(positions.size()));
        for (int p : positions)
            c.append(items[p]);
        out.append(c);
    });
    return out;
}

QList<Habit> detect(const HabitLog& log, const Settings& given,
                    const QList<QSet<QString>>& existing, const QSet<QString>& ignoring,
                    const QSet<QString>& dismissed) {
    Settings settings = given;
    // At least one app keeps empty sets out, and at most eight fit into a Key. The maximum is then
    // raised to the minimum if it is lower: a minimum of 10 with a maximum of 3 ends as 8 and 8.
    settings.minApps = std::clamp<qint64>(settings.minApps, 1, kHeadSize);
    settings.maxApps = std::max(settings.maxApps, settings.minApps);
    if (settings.limit < 1)
        return {};

    // Ids in code-point order of the bundle IDs.
    QStringList names;
    {
        // Each app is named once, so its index can serve as its id. Ignored apps get no id, and
        // their events drop out at the lookup below.
        QSet<QString> seen;
        for (const HabitLog::Event& e : log.events)
            if (!ignoring.contains(e.app) && !seen.contains(e.app)) {
                seen.insert(e.app);
                names.append(e.app);
            }
        std::sort(names.begin(), names.end(), Text::codePointLess);
    }
    QHash<QString, quint32> idOf;
    for (qsizetype i = 0; i < names.size(); ++i)
        idOf.insert(names[i], quint32(i));

    struct Opening {
        quint32 app;
        qint64 minute;
        qint64 weekday;
    };
    // An ordered map, because phase 1 relies on visiting the days in ascending order.
    std::map<qint64, std::vector<Opening>> days;
    for (const HabitLog::Event& e : log.events) {
        const auto it = idOf.constFind(e.app);
        if (it != idOf.constEnd())
            days[e.day].push_back({*it, e.minute, e.weekday});
    }

    // Phase 1: the sets each day's windows produce, with the earliest time
    // of day at which each set was seen on each day.
    QHash<Key, Candidate> candidates;
    for (auto& [day, openings] : days) {
        // Stable, so openings in the same minute stay in log order and the windows come out the
        // same on every run.
        std::stable_sort(openings.begin(), openings.end(),
                         [](const Opening& a, const Opening& b) { return a.minute < b.minute; });
        std::vector<quint32> previous;
        std::vector<quint32> window;
        // A window starts at each opening and takes in those up to settings.window minutes later,
        // each app once. With a window of 10 and A at 540, B at 545 and C at 552, the windows are
        // A B, then B C, then C alone.
        for (size_t i = 0; i < openings.size(); ++i) {
            window.clear();
            for (size_t j = i; j < openings.size() &&
                               openings[j].minute - openings[i].minute <= settings.window;
                 ++j)
                if (std::find(window.begin(), window.end(), openings[j].app) == window.end())
                    window.push_back(openings[j].app);
            // A window with the same apps in the same order as the last one used would only repeat
            // its sets at the same or a later minute, so it is skipped.
            if (qint64(window.size()) < settings.minApps || window == previous)
                continue;
            previous = window;
            // In a window with more than eight apps, only the first eight opened take part.
            const int head = std::min<int>(int(window.size()), kHeadSize);
            const int largest = int(std::min<qint64>(settings.maxApps, head));
            for (int k = int(settings.minApps); k <= largest; ++k) {
                forEachCombination(head, k, [&](const std::vector<int>& positions) {
                    Key key;
                    key.size = quint8(k);
                    for (int p = 0; p < k; ++p)
                        key.ids[size_t(p)] = window[size_t(positions[size_t(p)])];
                    // Sorting makes the same apps opened in another order find the same candidate;
                    // the order of the first window that made the set stays in the candidate's
                    // apps.
                    std::sort(key.ids.begin(), key.ids.begin() + k);
                    auto it = candidates.find(key);
                    if (it == candidates.end()) {
                        Candidate c;
                        for (int p : positions)
                            c.apps.push_back(window[size_t(p)]);
                        it = candidates.insert(key, std::move(c));
                    }
                    // Days are visited in order, so this day's entry is the last.
                    auto& seen = it->seen;
                    // One entry per day, so that the length of seen can be read as a number of
                    // days below.
                    if (seen.empty() || seen.back().day != day)
                        seen.push_back({day, openings[i].minute, openings[i].weekday});
                    else if (seen.back().minute > openings[i].minute)
                        seen.back() = {day, openings[i].minute, openings[i].weekday};
                });
            }
        }
    }

    // Phase 2: the longest run of days at similar times of day.
    QList<Habit> habits;
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        auto& seen = it->seen;
        if (qint64(seen.size()) < settings.minDays)
            continue;
        // From here on the entries are ordered by time of day. Day order was needed only while
        // they were being collected.
        std::sort(seen.begin(), seen.end(),
                  [](const Seen& a, const Seen& b) { return a.minute < b.minute; });
        size_t bestStart = 0;
        size_t bestLength = 0;
        size_t start = 0;
        // A sliding range over the sorted minutes. With a spread of 30 and the minutes 530, 540,
        // 545 and 600, it grows to three entries, then 600 pushes start past them all. The best is
        // 3 days from index 0. The days need not be consecutive, and of equally long ranges the
        // earliest in the day wins.
        for (size_t end = 0; end < seen.size(); ++end) {
            while (seen[end].minute - seen[start].minute > settings.timeSpread)
                ++start;
            if (end - start + 1 > bestLength) {
                bestLength = end - start + 1;
                bestStart = start;
            }
        }
        if (qint64(bestLength) < settings.minDays)
            continue;
        Habit habit;
        for (quint32 app : it->apps)
            habit.apps.append(names[qsizetype(app)]);
        habit.days = qint64(bestLength);
        // The middle entry of the range, 540 in that example; with an even count it is the later
        // of the two middle ones.
        habit.minute = seen[bestStart + bestLength / 2].minute;
        for (size_t i = bestStart; i < bestStart + bestLength; ++i)
            habit.weekdays.insert(seen[i].weekday);
        habits.append(habit);
    }

    // Phase 3: most days, then most apps, then id.
    struct Ranked {
        Habit habit;
        QString id;
        QSet<QString> set;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(size_t(habits.size()));
    for (Habit& h : habits) {
        // The id and the set are made before the habit is moved from, and kept because the ranking
        // and the choice read them repeatedly.
        const QString id = h.id();
        QSet<QString> set(h.apps.begin(), h.apps.end());
        ranked.push_back({std::move(h), id, std::move(set)});
    }
    // The candidates come out of a hash in no fixed order; the id as the last criterion keeps
    // habits that are otherwise equal in a repeatable order.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.habit.days != b.habit.days)
            return a.habit.days > b.habit.days;
        if (a.habit.apps.size() != b.habit.apps.size())
            return a.habit.apps.size() > b.habit.apps.size();
        return Text::codePointLess(a.id, b.id);
    });

    // Phase 4: the choice.
    QList<Habit> out;
    // Points into ranked, which must therefore not grow or be reordered any more.
    std::vector<const Ranked*> chosen;
    for (const Ranked& r : ranked) {
        if (dismissed.contains(r.id))
            continue;
        // A habit is left out when one existing set holds all of its apps; sharing only some of
        // them does not count.
        const bool covered = std::any_of(existing.begin(), existing.end(), [&](const auto& e) {
            return e.size() >= r.set.size() && e.contains(r.set);
        });
        if (covered)
            continue;
        // Compares the shared apps with all apps of both sets. A B C against A B gives 2/3 and is
        // dropped as similar; A B against B C gives 1/3 and stays. As better ranked habits come
        // first, they are the ones kept. The sets are copied because intersect and unite change
        // the set they are called on.
        const bool similar = std::any_of(chosen.begin(), chosen.end(), [&](const Ranked* c) {
            const double shared = double(QSet<QString>(r.set).intersect(c->set).size());
            const double all = double(QSet<QString>(r.set).unite(c->set).size());
            return shared / all >= 0.5;
        });
        if (similar)
            continue;
        chosen.push_back(&r);
        out.append(r.habit);
        if (out.size() >= settings.limit)
            break;
    }
    return out;
}

// Each call makes a new id, so the same habit converted twice gives two distinct workspaces. The
// schedule splits the minute of the day into hour and minute: 545 becomes 9 and 5.
Workspace workspace(const Habit& habit, const QString& name, bool openAtTime) {
    Workspace w;
    w.id = newUuid();
    w.name = name;
    w.symbol = QStringLiteral("sparkles.rectangle.stack");
    for (const QString& app : habit.apps)
        w.items.append(Workspace::Item::app(app));
    w.others = Workspace::Others::keep;
    if (openAtTime)
        w.triggers.append(Workspace::Trigger::schedule(habit.weekdays, habit.minute / 60,
                                                       habit.minute % 60));
    w.focusGrid = false;
    return w;
}

} // namespace velmora::HabitDetector
