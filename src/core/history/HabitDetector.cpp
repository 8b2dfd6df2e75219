#include "core/history/HabitDetector.h"

#include "core/base/Text.h"
#include "core/base/Uuid.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

namespace velmora::HabitDetector {
namespace {

constexpr int kHeadSize = 8;

/// Steps `positions`, whose first `k` places hold 0 ... k − 1, through every
/// k-element combination of n items in lexicographic order, calling `visit`
/// with each.
template <typename Positions, typename Visit>
void walkCombinations(Positions& positions, int n, int k, Visit&& visit) {
    for (int i = 0; i < k; ++i)
        positions[size_t(i)] = i;
    while (true) {
        visit(positions);
        int i = k - 1;
        while (i >= 0 && positions[size_t(i)] == n - k + i)
            --i;
        if (i < 0)
            return;
        ++positions[size_t(i)];
        for (int j = i + 1; j < k; ++j)
            positions[size_t(j)] = positions[size_t(j - 1)] + 1;
    }
}

/// Calls `visit` with the positions of every k-element combination of n
/// items in lexicographic order.
template <typename Visit> void forEachCombination(int n, int k, Visit&& visit) {
    if (k < 0 || k > n)
        return;
    std::vector<int> positions(static_cast<size_t>(k));
    walkCombinations(positions, n, k, visit);
}

/// The same walk for at most `kHeadSize` items, without allocating.
template <typename Visit> void forEachSmallCombination(int n, int k, Visit&& visit) {
    std::array<int, kHeadSize> positions{};
    walkCombinations(positions, n, k, visit);
}

/// Insertion sort of the first `n` elements, for the few of a head.
template <typename T, typename Less> void smallSort(T* first, int n, Less&& less) {
    for (int i = 1; i < n; ++i) {
        T value = first[i];
        int j = i;
        for (; j > 0 && less(value, first[j - 1]); --j)
            first[j] = first[j - 1];
        first[j] = value;
    }
}

struct Opening {
    quint32 app;
    qint64 minute;
    qint64 weekday;
};

/// A set of apps as the ids of its members in ascending order; ids are
/// handed out in the code-point order of the bundle IDs, so the sorted ids
/// stand for the sorted bundle IDs of a habit's `id`. Unused places hold the
/// largest id value. `Id` is 16 bits wide whenever the log names fewer than
/// 65535 apps, which keeps the tables small enough for the caches.
template <typename Id> struct Key {
    std::array<Id, kHeadSize> ids;
    bool operator==(const Key&) const = default;
};

template <typename Id> quint64 hashOf(const Key<Id>& key) {
    static_assert(sizeof(key.ids) % sizeof(quint64) == 0);
    std::array<quint64, sizeof(key.ids) / sizeof(quint64)> words;
    std::memcpy(words.data(), key.ids.data(), sizeof(key.ids));
    quint64 h = 0x9e3779b97f4a7c15ULL;
    for (quint64 w : words)
        h = (h ^ w) * 0xff51afd7ed558ccdULL;
    return h ^ (h >> 31);
}

/// The earliest window of one day that produced a set. A set keeps its
/// latest day inline and chains the earlier days in `Table::seen`.
struct Seen {
    qint32 day;
    qint32 minute;
    qint32 weekday;
    qint32 previous; // index of the set's entry for an earlier day, or -1
};

/// The places in the key of a set's apps in the head order of the window
/// that produced it: the apps are key.ids[order[0]], key.ids[order[1]], ...
using Order = std::array<quint8, kHeadSize>;

template <typename Id> struct Candidate {
    Key<Id> key;
    Order order; // of the first window that produced the set
    Seen last;   // its latest day
    qint32 days;
    quint8 size;
};

/// Open addressing from key to index; each bucket keeps 32 bits of the hash
/// so that a probe rarely touches the stored key. `Value` is what a new key
/// gets from `make`.
template <typename Id, typename Value> class KeyTable {
public:
    explicit KeyTable(size_t expected) {
        size_t size = 1024;
        while (size < expected * 2)
            size *= 2;
        buckets_.assign(size, Bucket{0, -1});
        values.reserve(expected);
    }

    template <typename KeyOf, typename Make>
    Value& find(const Key<Id>& key, KeyOf&& keyOf, Make&& make) {
        const quint64 hash = hashOf(key);
        const auto fingerprint = quint32(hash >> 32);
        size_t mask = buckets_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Bucket& b = buckets_[i];
            if (b.index < 0) {
                buckets_[i] = {fingerprint, qint32(values.size())};
                values.push_back(make());
                if (values.size() * 2 > buckets_.size())
                    grow(keyOf);
                return values.back();
            }
            if (b.fingerprint == fingerprint && keyOf(values[size_t(b.index)]) == key)
                return values[size_t(b.index)];
        }
    }

    /// The value of `key`, or nullptr.
    template <typename KeyOf> const Value* lookup(const Key<Id>& key, KeyOf&& keyOf) const {
        const quint64 hash = hashOf(key);
        const auto fingerprint = quint32(hash >> 32);
        const size_t mask = buckets_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Bucket& b = buckets_[i];
            if (b.index < 0)
                return nullptr;
            if (b.fingerprint == fingerprint && keyOf(values[size_t(b.index)]) == key)
                return &values[size_t(b.index)];
        }
    }

    void clear() {
        if (!values.empty())
            std::fill(buckets_.begin(), buckets_.end(), Bucket{0, -1});
        values.clear();
    }

    std::vector<Value> values;

private:
    struct Bucket {
        quint32 fingerprint;
        qint32 index;
    };

    template <typename KeyOf> void grow(KeyOf&& keyOf) {
        std::vector<Bucket> buckets(buckets_.size() * 2, Bucket{0, -1});
        const size_t mask = buckets.size() - 1;
        for (size_t v = 0; v < values.size(); ++v) {
            const quint64 hash = hashOf(keyOf(values[v]));
            size_t i = hash & mask;
            while (buckets[i].index >= 0)
                i = (i + 1) & mask;
            buckets[i] = {quint32(hash >> 32), qint32(v)};
        }
        buckets_ = std::move(buckets);
    }

    std::vector<Bucket> buckets_;
};

/// A set as one day's windows first produced it.
template <typename Id> struct Sighting {
    Key<Id> key;
    Order order;
    qint32 day;
    qint16 minute;
    qint8 weekday;
    quint8 size;
};

/// The head of a window that can produce sets: its first `kHeadSize` apps
/// sorted by id (combinations of them come with their ids in key order),
/// each with its place in the window and whether it is new since the day's
/// last used window.
template <typename Id> struct Head {
    int size = 0;
    std::array<std::pair<Id, quint8>, kHeadSize> sorted{};
    std::array<quint8, kHeadSize> fresh{};

    /// True when one of the places (ascending) holds an app new to this
    /// head: every combination of the previous used window's head was seen
    /// today already.
    bool anyFresh(const std::array<int, kHeadSize>& positions, int k) const {
        for (int p = 0; p < k; ++p)
            if (fresh[size_t(positions[size_t(p)])])
                return true;
        return false;
    }
    /// The key of the apps at the places (ascending).
    Key<Id> key(const std::array<int, kHeadSize>& positions, int k) const {
        Key<Id> key;
        key.ids.fill(std::numeric_limits<Id>::max());
        for (int p = 0; p < k; ++p)
            key.ids[size_t(p)] = sorted[size_t(positions[size_t(p)])].first;
        return key;
    }
};

/// Walks each day's windows in processing order (days ascending, openings
/// by minute, stable): `beginDay()` at each day, then `visit(day, opening,
/// head)` for each window of at least `minApps` apps that differs from the
/// day's last used one.
template <typename Id, typename BeginDay, typename Visit>
void forEachWindow(const std::map<qint64, std::vector<Opening>>& days, const Settings& settings,
                   BeginDay&& beginDay, Visit&& visit) {
    std::vector<quint32> previous;
    std::vector<quint32> window;
    for (const auto& [day, openings] : days) {
        beginDay();
        previous.clear();
        std::array<Id, kHeadSize> lastHead{};
        int lastHeadSize = 0;
        for (size_t i = 0; i < openings.size(); ++i) {
            window.clear();
            for (size_t j = i;
                 j < openings.size() && openings[j].minute - openings[i].minute <= settings.window;
                 ++j)
                if (std::find(window.begin(), window.end(), openings[j].app) == window.end())
                    window.push_back(openings[j].app);
            if (qint64(window.size()) < settings.minApps || window == previous)
                continue;
            previous = window;
            Head<Id> head;
            head.size = std::min<int>(int(window.size()), kHeadSize);
            for (int p = 0; p < head.size; ++p)
                head.sorted[size_t(p)] = {Id(window[size_t(p)]), quint8(p)};
            smallSort(head.sorted.data(), head.size, std::less<>());
            for (int p = 0; p < head.size; ++p)
                head.fresh[size_t(p)] =
                    std::find(lastHead.begin(), lastHead.begin() + lastHeadSize,
                              head.sorted[size_t(p)].first) == lastHead.begin() + lastHeadSize;
            lastHeadSize = head.size;
            for (int p = 0; p < head.size; ++p)
                lastHead[size_t(p)] = Id(window[size_t(p)]);
            visit(day, openings[i], head);
        }
    }
}

/// The sets of the windows as they are first seen each day, sent by hash to
/// one of many partitions so that each partition is gathered on its own
/// within the caches. Each day's sets are first made unique in a small
/// table (a later window of the same day starts no earlier, so it changes
/// nothing for a set already seen that day). Sightings keep their order
/// within a partition, so a set's first window and its days come in
/// processing order.
template <typename Id> class Sightings {
public:
    static constexpr int kPartitionBits = 7;

    explicit Sightings(size_t expected) : partitions(size_t(1) << kPartitionBits), today_(1024) {
        for (auto& partition : partitions)
            partition.reserve(expected >> kPartitionBits);
    }

    void beginDay() { today_.clear(); }

    /// Notes the set of the head's apps at the places (ascending, `k` of
    /// them) in the window starting at `opening`, unless seen today already.
    void add(const Head<Id>& head, const std::array<int, kHeadSize>& positions, int k, qint64 day,
             const Opening& opening) {
        Sighting<Id> s;
        s.key = head.key(positions, k);
        bool fresh = false;
        today_.find(s.key, ownKey, [&] {
            fresh = true;
            return s.key;
        });
        if (!fresh)
            return;
        for (int p = 0; p < k; ++p)
            s.order[size_t(p)] = quint8(p);
        smallSort(s.order.data(), k, [&](quint8 a, quint8 b) {
            return head.sorted[size_t(positions[a])].second <
                   head.sorted[size_t(positions[b])].second;
        });
        s.day = qint32(day);
        s.minute = qint16(opening.minute);
        s.weekday = qint8(opening.weekday);
        s.size = quint8(k);
        partitions[hashOf(s.key) >> (64 - kPartitionBits)].push_back(s);
    }

    std::vector<std::vector<Sighting<Id>>> partitions;

private:
    static const Key<Id>& ownKey(const Key<Id>& k) { return k; }
    KeyTable<Id, Key<Id>> today_;
};

/// A habit found, with its `id()`.
struct Found {
    Habit habit;
    QString id;
};

/// Phase 2: for each set seen on enough days, its longest run of similar
/// times; those with a run of enough days become habits. With `frequent`,
/// also notes every set seen on enough days there.
template <typename Id>
void gather(const Sightings<Id>& sightings, const Settings& settings, const QStringList& names,
            std::vector<Found>& habits, KeyTable<Id, Key<Id>>* frequent) {
    using K = Key<Id>;
    const auto candidateKey = [](const Candidate<Id>& c) -> const K& { return c.key; };
    const auto ownKey = [](const K& k) -> const K& { return k; };
    std::vector<Seen> chained;
    std::vector<Seen> seen;
    for (const auto& partition : sightings.partitions) {
        KeyTable<Id, Candidate<Id>> table(partition.size());
        chained.clear();
        for (const Sighting<Id>& s : partition) {
            const Seen at{s.day, s.minute, s.weekday, -1};
            Candidate<Id>& c = table.find(s.key, candidateKey, [&] {
                return Candidate<Id>{s.key, s.order, at, 0, s.size};
            });
            if (c.days > 0) {
                chained.push_back(c.last);
                c.last = at;
                c.last.previous = qint32(chained.size() - 1);
            }
            ++c.days;
        }
        for (const Candidate<Id>& c : table.values) {
            if (c.days < settings.minDays)
                continue;
            if (frequent)
                frequent->find(c.key, ownKey, [&] { return c.key; });
            seen.clear();
            seen.push_back(c.last);
            for (qint32 i = c.last.previous; i >= 0; i = chained[size_t(i)].previous)
                seen.push_back(chained[size_t(i)]);
            std::sort(seen.begin(), seen.end(),
                      [](const Seen& a, const Seen& b) { return a.minute < b.minute; });
            size_t bestStart = 0;
            size_t bestLength = 0;
            size_t start = 0;
            for (size_t end = 0; end < seen.size(); ++end) {
                // (start < end: a negative spread leaves runs of one day.)
                while (start < end && seen[end].minute - seen[start].minute > settings.timeSpread)
                    ++start;
                if (end - start + 1 > bestLength) {
                    bestLength = end - start + 1;
                    bestStart = start;
                }
            }
            if (qint64(bestLength) < settings.minDays)
                continue;
            Found found;
            Habit& habit = found.habit;
            for (int p = 0; p < c.size; ++p)
                habit.apps.append(names[qsizetype(c.key.ids[c.order[size_t(p)]])]);
            habit.days = qint64(bestLength);
            habit.minute = seen[bestStart + bestLength / 2].minute;
            for (size_t i = bestStart; i < bestStart + bestLength; ++i)
                habit.weekdays.insert(seen[i].weekday);
            // The key's ids come in the code-point order of the names.
            for (int p = 0; p < c.size; ++p) {
                if (p > 0)
                    found.id += QLatin1Char('+');
                found.id += names[qsizetype(c.key.ids[size_t(p)])];
            }
            habits.push_back(std::move(found));
        }
    }
}

/// Phases 1 and 2: the sets each day's windows produce, with the earliest
/// time of day each set was seen on each day, and for each set seen on
/// enough days its longest run of similar times.
///
/// A set is seen on a day only where all its subsets are seen too (in the
/// same window), so a larger set can be seen on enough days only when every
/// one of its subsets of `minApps` apps is. The smallest sets are gathered
/// first; the larger ones are then made only from those subsets seen on
/// enough days. In a long log most sets of the smallest size are seen once
/// or twice, and nearly every larger set has such a subset: this leaves out
/// most of the work and changes no result.
template <typename Id>
std::vector<Found> collect(std::map<qint64, std::vector<Opening>>& days, const Settings& settings,
                           const QStringList& names) {
    using K = Key<Id>;
    const int smallest = int(settings.minApps);
    size_t events = 0;
    for (auto& [day, openings] : days) {
        std::stable_sort(openings.begin(), openings.end(),
                         [](const Opening& a, const Opening& b) { return a.minute < b.minute; });
        events += openings.size();
    }
    std::vector<Found> habits;

    // The smallest sets. A day of ordinary use yields a few thousand.
    KeyTable<Id, K> frequent(1024);
    {
        Sightings<Id> sightings(events * 4);
        forEachWindow<Id>(
            days, settings, [&] { sightings.beginDay(); },
            [&](qint64 day, const Opening& opening, const Head<Id>& head) {
                if (smallest > head.size)
                    return;
                forEachSmallCombination(
                    head.size, smallest, [&](const std::array<int, kHeadSize>& positions) {
                        if (head.anyFresh(positions, smallest))
                            sightings.add(head, positions, smallest, day, opening);
                    });
            });
        gather<Id>(sightings, settings, names, habits,
                   settings.maxApps > smallest ? &frequent : nullptr);
    }
    if (settings.maxApps <= smallest || frequent.values.empty())
        return habits;

    // The larger sets, of the head's apps that are in a frequent smallest set.
    const auto ownKey = [](const K& k) -> const K& { return k; };
    Sightings<Id> sightings(events);
    forEachWindow<Id>(
        days, settings, [&] { sightings.beginDay(); },
        [&](qint64 day, const Opening& opening, const Head<Id>& head) {
            // Which places' sets of the smallest size are frequent, by the
            // bit mask of their places.
            std::bitset<1 << kHeadSize> frequentSet;
            std::array<unsigned, 1 << kHeadSize> lists[2];
            unsigned* level = lists[0].data();
            unsigned* next = lists[1].data();
            size_t levelSize = 0;
            unsigned useful = 0;
            forEachSmallCombination(head.size, smallest,
                                    [&](const std::array<int, kHeadSize>& positions) {
                                        if (!frequent.lookup(head.key(positions, smallest), ownKey))
                                            return;
                                        unsigned mask = 0;
                                        for (int p = 0; p < smallest; ++p)
                                            mask |= 1u << positions[size_t(p)];
                                        frequentSet.set(mask);
                                        level[levelSize++] = mask;
                                        useful |= mask;
                                    });
            // Each larger set of frequent places grows from the set without
            // its last place, and is kept when every set one place smaller
            // is kept too: all its subsets of the smallest size are frequent.
            std::bitset<1 << kHeadSize> kept = frequentSet;
            std::array<int, kHeadSize> positions{};
            for (int k = smallest + 1; k <= settings.maxApps && levelSize > 0; ++k) {
                size_t nextSize = 0;
                for (size_t i = 0; i < levelSize; ++i) {
                    const unsigned base = level[i];
                    for (int last = std::bit_width(base); last < head.size; ++last) {
                        if (!(useful & (1u << last)))
                            continue;
                        const unsigned grown = base | (1u << last);
                        bool allKept = true;
                        for (unsigned rest = base; rest && allKept; rest &= rest - 1)
                            allKept = kept.test(grown & ~(1u << std::countr_zero(rest)));
                        if (!allKept)
                            continue;
                        kept.set(grown);
                        next[nextSize++] = grown;
                        int p = 0;
                        for (unsigned bits = grown; bits; bits &= bits - 1)
                            positions[size_t(p++)] = std::countr_zero(bits);
                        if (head.anyFresh(positions, k))
                            sightings.add(head, positions, k, day, opening);
                    }
                }
                std::swap(level, next);
                levelSize = nextSize;
            }
        });
    gather<Id>(sightings, settings, names, habits, nullptr);
    return habits;
}

} // namespace

QString Habit::id() const {
    QStringList sorted = apps;
    std::sort(sorted.begin(), sorted.end(), Text::codePointLess);
    return sorted.join(QLatin1Char('+'));
}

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
    settings.minApps = std::clamp<qint64>(settings.minApps, 1, kHeadSize);
    settings.maxApps = std::max(settings.maxApps, settings.minApps);
    if (settings.limit < 1)
        return {};

    // Ids in code-point order of the bundle IDs: each event's app is looked
    // up once, by the order of first sight, and renumbered after the sort.
    constexpr quint32 kIgnored = std::numeric_limits<quint32>::max();
    QStringList seenNames;
    std::vector<quint32> firstSeenIds;
    firstSeenIds.reserve(size_t(log.events.size()));
    {
        QHash<QString, quint32> firstSeen;
        for (const HabitLog::Event& e : log.events) {
            auto it = firstSeen.constFind(e.app);
            if (it == firstSeen.constEnd()) {
                const quint32 id = ignoring.contains(e.app) ? kIgnored : quint32(seenNames.size());
                if (id != kIgnored)
                    seenNames.append(e.app);
                it = firstSeen.insert(e.app, id);
            }
            firstSeenIds.push_back(*it);
        }
    }
    std::vector<quint32> byName(size_t(seenNames.size()));
    std::iota(byName.begin(), byName.end(), 0u);
    std::sort(byName.begin(), byName.end(), [&](quint32 a, quint32 b) {
        return Text::codePointLess(seenNames[qsizetype(a)], seenNames[qsizetype(b)]);
    });
    QStringList names;
    names.reserve(seenNames.size());
    std::vector<quint32> idOf(byName.size());
    for (size_t i = 0; i < byName.size(); ++i) {
        names.append(seenNames[qsizetype(byName[i])]);
        idOf[byName[i]] = quint32(i);
    }

    // The tables keep a minute in 16 bits and a weekday in 8. A recorded
    // opening always fits (0 ... 1435, 1 ... 7); a damaged file's numbers
    // far outside a day are held at the nearest value kept, never wrapped,
    // and no difference of two minutes can overflow.
    std::map<qint64, std::vector<Opening>> days;
    for (qsizetype i = 0; i < log.events.size(); ++i) {
        const HabitLog::Event& e = log.events[i];
        if (const quint32 seen = firstSeenIds[size_t(i)]; seen != kIgnored)
            days[e.day].push_back({idOf[seen], std::clamp<qint64>(e.minute, INT16_MIN, INT16_MAX),
                                   std::clamp<qint64>(e.weekday, INT8_MIN, INT8_MAX)});
    }
    const std::vector<Found> found = names.size() < 0xffff
                                         ? collect<quint16>(days, settings, names)
                                         : collect<quint32>(days, settings, names);

    // Phase 3: most days, then most apps, then id.
    std::vector<const Found*> ranked;
    ranked.reserve(found.size());
    for (const Found& f : found)
        ranked.push_back(&f);
    std::sort(ranked.begin(), ranked.end(), [](const Found* a, const Found* b) {
        if (a->habit.days != b->habit.days)
            return a->habit.days > b->habit.days;
        if (a->habit.apps.size() != b->habit.apps.size())
            return a->habit.apps.size() > b->habit.apps.size();
        return Text::codePointLess(a->id, b->id);
    });

    // Phase 4: the choice.
    QList<Habit> out;
    std::vector<QSet<QString>> chosen;
    for (const Found* r : ranked) {
        if (dismissed.contains(r->id))
            continue;
        const QSet<QString> set(r->habit.apps.begin(), r->habit.apps.end());
        const bool covered = std::any_of(existing.begin(), existing.end(), [&](const auto& e) {
            return e.size() >= set.size() && e.contains(set);
        });
        if (covered)
            continue;
        const bool similar = std::any_of(chosen.begin(), chosen.end(), [&](const auto& c) {
            const double shared = double(QSet<QString>(set).intersect(c).size());
            const double all = double(QSet<QString>(set).unite(c).size());
            return shared / all >= 0.5;
        });
        if (similar)
            continue;
        chosen.push_back(set);
        out.append(r->habit);
        if (out.size() >= settings.limit)
            break;
    }
    return out;
}

Workspace workspace(const Habit& habit, const QString& name, bool openAtTime) {
    Workspace w;
    w.id = newUuid();
    w.name = name;
    w.symbol = QStringLiteral("sparkles.rectangle.stack");
    for (const QString& app : habit.apps)
        w.items.append(Workspace::Item::app(app));
    w.others = Workspace::Others::keep;
    if (openAtTime)
        w.triggers.append(
            Workspace::Trigger::schedule(habit.weekdays, habit.minute / 60, habit.minute % 60));
    w.focusGrid = false;
    return w;
}

} // namespace velmora::HabitDetector
