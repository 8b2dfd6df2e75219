/*
 * Times three jobs on made-up usage data: finding habits in a log of openings, ranking apps from a
 * launch log, and reading a week of snapshots back from disk. Each benchmark builds its input
 * before its timing loop, so only the detect, rank or read call is measured, plus a count check in
 * the last. The random inputs come from fixed seeds, which keeps the work the same from run to
 * run. The history benchmark relies on writeWeek to fill a temporary folder first.
 */
#include "DeskBench.h"
#include "Target.h"
#include "core/history/DeskHistory.h"
#include "core/history/HabitDetector.h"
#include "core/history/Suggestions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <random>

using namespace velmora;

namespace {

// A fixed zone keeps results independent of the machine's own; the static is built once, so the
// reference stays valid.
const QTimeZone& zone() {
    static const QTimeZone berlin("Europe/Berlin");
    return berlin;
}

QString app(int i) {
    return QStringLiteral("com.example.app%1").arg(i);
}

} // namespace

void writeWeek(const DeskHistory& history, const QDateTime& start) {
    // Opening a file for writing does not create its folder, so the folder must exist first.
    QDir().mkpath(history.folder());
    for (int day = 0; day < 7; ++day) {
        QList<DeskSnapshot> snapshots;
        for (int i = 0; i < 96; ++i) {
            DeskSnapshot s;
            // Steps of 900 seconds run from the day's start to 23:45 for i = 95, so 96 snapshots
            // fill one day.
            s.date = start.addDays(day).addSecs(i * 900).toUTC();
            for (int w = 0; w < 20; ++w) {
                s.apps.append(app(w));
                s.windows.append({app(w),
                                  0,
                                  {10.0 * w, 25.5 + w, 1200, 800},
                                  QStringLiteral("Built-in Display")});
            }
            s.hidden = {app(3), app(4)};
            s.workspace = QStringLiteral("Work");
            s.reason = DeskSnapshot::Reason::periodic;
            snapshots.append(s);
        }
        QFile file(history.file(snapshots.first().date));
        file.open(QIODevice::WriteOnly);
        file.write(*DeskHistory::encode(snapshots));
    }
}

// 42 days of 200 openings a day over 60 apps, between 08:00 and 20:00, with a
// morning group of four apps on most working days.
static void BM_HabitDetect(benchmark::State& state) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pickApp(0, 59);
    // Both ends are inclusive, so the minutes run from 480 to 1199 and 20:00 itself is left out.
    std::uniform_int_distribution<int> pickMinute(8 * 60, 20 * 60 - 1);
    HabitLog log;
    for (qint64 day = 9000; day < 9042; ++day) {
        std::vector<std::pair<int, int>> openings; // minute, app
        for (int i = 0; i < 196; ++i)
            openings.emplace_back(pickMinute(random), pickApp(random));
        // True on five days of every seven, 30 of the 42. Apps 60 to 63 lie outside the random
        // range 0 to 59, so they open only in this group, at 9:00, 9:02, 9:04 and 9:06.
        if (day % 7 >= 2)
            for (int i = 0; i < 4; ++i)
                openings.emplace_back(9 * 60 + 2 * i, 60 + i);
        std::sort(openings.begin(), openings.end());
        // Integer division rounds the minute down to a multiple of five: 544 becomes 540 and 546
        // becomes 545.
        for (const auto& [minute, a] : openings)
            log.events.append({app(a), day, minute / 5 * 5, day % 7 + 1});
    }
    const HabitDetector::Settings settings;
    for (auto _ : state)
        benchmark::DoNotOptimize(HabitDetector::detect(log, settings, {}, {}, {}));
    bench::target(state, "≤ 20 ms", "42 days x 200 openings, 60 apps");
}
BENCHMARK(BM_HabitDetect)->Unit(benchmark::kMillisecond);

// 4,000 launch events over the last 150 days, 300 candidate apps.
static void BM_SuggestionsRank(benchmark::State& state) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pickApp(0, 399);
    std::uniform_int_distribution<qint64> pickAge(0, 150LL * 86400);
    const QDateTime now(QDate(2025, 6, 12), QTime(10, 0), zone());
    const QUuid work = QUuid::createUuid();
    LaunchLog log;
    std::vector<qint64> ages;
    for (int i = 0; i < 4000; ++i)
        ages.push_back(pickAge(random));
    // Sorting in reverse puts the greatest age first, so launches are recorded from oldest to
    // newest.
    std::sort(ages.rbegin(), ages.rend());
    for (int i = 0; i < 4000; ++i)
        log.record(app(pickApp(random)), now.addSecs(-ages[size_t(i)]),
                   i % 5 == 0 ? std::optional<QUuid>(work) : std::nullopt);
    // Launches are drawn from apps 0 to 399, so about a quarter of them belong to apps that are
    // not candidates.
    QSet<QString> among;
    for (int i = 0; i < 300; ++i)
        among.insert(app(i));
    const Suggestions::Context context{now.toUTC(), work, {app(1), app(2), app(3)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(Suggestions::rank(log, context, among, 7, zone()));
    bench::target(state, "≤ 2 ms", "4000 events, 300 candidates");
}
BENCHMARK(BM_SuggestionsRank)->Unit(benchmark::kMillisecond);

// 7 day files of 96 snapshots with 20 windows each.
static void BM_DeskHistoryAll(benchmark::State& state) {
    QTemporaryDir dir;
    const DeskHistory history(dir.filePath(QStringLiteral("DeskHistory")), 7, zone());
    writeWeek(history, QDateTime(QDate(2025, 6, 1), QTime(0, 0), zone()));
    for (auto _ : state) {
        const auto all = history.all();
        // All 672 snapshots must come back, or the time would describe a smaller read.
        if (all.size() != 7 * 96)
            state.SkipWithError("unexpected snapshot count");
        benchmark::DoNotOptimize(all);
    }
    bench::target(state, "≤ 30 ms", "7 files x 96 snapshots x 20 windows");
}
BENCHMARK(BM_DeskHistoryAll)->Unit(benchmark::kMillisecond);
