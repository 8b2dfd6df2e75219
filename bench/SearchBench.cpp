// Search speed: one keystroke's name ranking and purpose scoring.
//
// Names are generated (mixed case, spaces, accents, camel case, a few in
// full-width forms) unless VELMORA_BENCH_NAMES names a file with one name a
// line; its names are then used in order, repeated as needed to reach the
// benchmark's size.

#include "Target.h"
#include "core/search/AppKeywords.h"
#include "core/search/FuzzySearch.h"

#include <QFile>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace velmora;

namespace {

/// A small deterministic generator, so every run ranks the same names.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // One step of a 64-bit linear congruential generator. The unsigned arithmetic wraps modulo
    // 2^64, which is well defined, so a seed gives the same sequence on every platform.
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Dropping 33 bits leaves a result of 31 bits, from 0 to 2^31 - 1. The high bits are kept
        // because the low bits of such a generator repeat after short periods, which the small
        // remainders taken by the callers would show.
        return std::uint32_t(state_ >> 33);
    }
    // Returns a reference into `list`, so the list must outlive its use, and it must not be empty
    // because the size is the divisor. Each pick advances the generator by one step.
    template <typename List> const auto& pick(const List& list) {
        return list[qsizetype(next() % std::uint32_t(list.size()))];
    }

private:
    std::uint64_t state_;
};

// Shifts the printable ASCII characters 0x21 to 0x7E to the block starting at U+FF01: 'A' (0x41)
// becomes U+FF21. Spaces and accented letters stay as they are, so a widened "Café 2" keeps its é
// and its plain space.
QString fullWidth(const QString& ascii) {
    QString wide;
    for (const QChar c : ascii)
        wide += c.unicode() > 0x20 && c.unicode() < 0x7F ? QChar(c.unicode() - 0x21 + 0xFF01) : c;
    return wide;
}

QStringList generatedNames(int count) {
    static const QStringList firsts = {
        "Visual", "Google", "Adobe",   "Final",  "Logic", "Pixel",    "Cloud",     "Photo",
        "Music",  "Notion", "Safari",  "Chrome", "Slack", "Zoom",     "Microsoft", "Affinity",
        "Sketch", "Figma",  "Spotify", "Quick",  "Disk",  "Activity", "System",    "Text",
        "Café",   "Élan",   "Résumé",  "Über",   "Naïve", "Señor",    "Ångström",  "Crème"};
    static const QStringList seconds = {
        "Studio", "Chrome", "Photoshop", "Cut Pro", "Pro",      "Editor",   "Monitor",  "Utility",
        "Player", "Notes",  "Mail",      "Drive",   "Sync",     "Viewer",   "Designer", "Manager",
        "Reader", "Writer", "Preview",   "Maps",    "Calendar", "Terminal", "Console",  "Time"};
    static const QStringList cameled = {"PhpStorm",  "iTerm",    "DaVinci",    "OmniFocus",
                                        "TablePlus", "WebStorm", "GarageBand", "iMovie",
                                        "FaceTime",  "PyCharm",  "CleanMyMac", "TextEdit"};
    static const QStringList suffixes = {"2", "3D", "X", "Lite", "Plus", "HD", "2024", "Beta"};
    // The fixed seed keeps runs comparable. Adding, removing or moving a draw below changes the
    // names that follow, and with them what the timings measure.
    Random random(20240611);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name;
        // About a quarter of the names are camel case, a quarter a single word, and the remaining
        // half (2 and 3 both reach the default) two words.
        switch (random.next() % 4) {
        case 0:
            name = random.pick(cameled);
            break;
        case 1:
            name = random.pick(firsts);
            break;
        default:
            name = random.pick(firsts) + u' ' + random.pick(seconds);
        }
        if (random.next() % 4 == 0)
            name += u' ' + random.pick(suffixes);
        // Comes after the suffix is added, so that a widened name has its suffix widened too.
        // About one name in 50 is.
        if (random.next() % 50 == 0)
            name = fullWidth(name);
        names.append(name);
    }
    return names;
}

// Falls back to generated names when the variable is unset or empty, the file cannot be opened, or
// it holds only blank lines.
QStringList benchNames(int count) {
    const QString path = qEnvironmentVariable("VELMORA_BENCH_NAMES");
    if (path.isEmpty())
        return generatedNames(count);
    QFile file(path);
    QStringList fromFile;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            // Trimming only decides whether a line is blank; a kept line retains its leading and
            // trailing spaces.
            if (!line.trimmed().isEmpty())
                fromFile.append(line);
        }
    }
    // Also keeps the remainder below from dividing by zero. With three lines and a count of five,
    // the lines used are 0, 1, 2, 0, 1.
    if (fromFile.isEmpty())
        return generatedNames(count);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(fromFile[i % fromFile.size()]);
    return names;
}

/// What a user types, one keystroke at a time, including typos.
const QStringList& keystrokes() {
    static const QStringList queries = {
        "s",   "sa",   "saf",   "safa",   "safar", "safari", "c",    "co",    "cod", "code",
        "v",   "vs",   "vsc",   "p",      "ph",    "pho",    "phot", "photo", "g",   "gr",
        "gro", "grom", "grome", "crhome", "no",    "not",    "note", "cafe",  "ter", "term"};
    return queries;
}

void BM_FuzzyRank(benchmark::State& state) {
    // The target applies to 2000 names only; the 100000 run is reported without one.
    bench::target(state, state.range(0) == 2000 ? "≤ 0.2 ms (median)" : "");
    // Built before the loop, so the timing covers ranking alone; `BM_FuzzyPrepare` measures the
    // building.
    const FuzzySearch::NameList names(benchNames(int(state.range(0))));
    const QStringList& queries = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        auto ranked = names.rank(queries[next]);
        benchmark::DoNotOptimize(ranked);
        // One iteration is one query, so the reported time is an average over the 30 queries,
        // short and long ones mixed.
        next = (next + 1) % queries.size();
    }
}
BENCHMARK(BM_FuzzyRank)
    ->Arg(2000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// Ranking through the generic form, which folds every name on each call.
void BM_FuzzyRankUnprepared(benchmark::State& state) {
    bench::target(state, "");
    const QStringList names = benchNames(int(state.range(0)));
    const QStringList& queries = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        // Same names and queries as `BM_FuzzyRank` at 2000, so the two results can be compared
        // directly. The lambda's QString copy is cheap, as the text is shared.
        auto ranked = FuzzySearch::rank(names, queries[next], [](const QString& s) { return s; });
        benchmark::DoNotOptimize(ranked);
        next = (next + 1) % queries.size();
    }
}
BENCHMARK(BM_FuzzyRankUnprepared)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// Preparing the names once (after each scan).
void BM_FuzzyPrepare(benchmark::State& state) {
    bench::target(state, "");
    const QStringList names = benchNames(int(state.range(0)));
    for (auto _ : state) {
        // Made and destroyed within the iteration, so the time includes freeing the list.
        FuzzySearch::NameList prepared(names);
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_FuzzyPrepare)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// One keystroke's purpose search: a query scored against every app's set.
void BM_KeywordScore(benchmark::State& state) {
    bench::target(state, "");
    static const QStringList categories = {
        "public.app-category.developer-tools", "public.app-category.graphics-design",
        "public.app-category.photography",     "public.app-category.video",
        "public.app-category.productivity",    "public.app-category.social-networking",
        "public.app-category.music",           "public.app-category.utilities",
        "public.app-category.action-games",    ""};
    const QStringList names = benchNames(int(state.range(0)));
    std::vector<QStringList> sets;
    sets.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Categories go round by index and every third app also gets document types, so the
        // combinations repeat every 30 apps. App 9 has an empty category together with document
        // types.
        QVariantMap info{{"LSApplicationCategoryType", categories[i % categories.size()]}};
        if (i % 3 == 0) {
            info.insert("CFBundleDocumentTypes",
                        QVariantList{QVariantMap{
                            {"CFBundleTypeName", "Movie Project"},
                            {"CFBundleTypeExtensions", QVariantList{"mov", "mp4", "m4v"}}}});
        }
        sets.push_back(AppKeywords::keywords(names[i], info, {}));
    }
    static const QStringList queries = {"edit photos", "video call", "I want to edit some video",
                                        "write notes", "code"};
    qsizetype next = 0;
    for (auto _ : state) {
        int matched = 0;
        // One iteration scores a single query against all the sets, so the time is per keystroke,
        // not per app. Counting the matches gives each score a use, so the compiler cannot drop
        // the work.
        for (const auto& set : sets)
            matched += AppKeywords::score(queries[next], set) > 0 ? 1 : 0;
        benchmark::DoNotOptimize(matched);
        next = (next + 1) % queries.size();
    }
}
BENCHMARK(BM_KeywordScore)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
