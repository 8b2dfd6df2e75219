// File search speed: one query over an index of file names, and building
// that index by walking a fixture tree (as the worker thread does).

#include "Target.h"
#include "core/search/FileIndex.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace velmora;

namespace {

// Order matters: the benchmark picks words by position, so adding, removing or moving one renames
// files and folders. Mixed case and accents are there for the queries "resume" and "ÜBER".
const QStringList& words() {
    static const QStringList list{
        QStringLiteral("report"),   QStringLiteral("Invoice"),    QStringLiteral("photo"),
        QStringLiteral("Notes"),    QStringLiteral("budget"),     QStringLiteral("résumé"),
        QStringLiteral("draft"),    QStringLiteral("Meeting"),    QStringLiteral("plan"),
        QStringLiteral("Contract"), QStringLiteral("scan"),       QStringLiteral("Übersicht"),
        QStringLiteral("holiday"),  QStringLiteral("thesis"),     QStringLiteral("design"),
        QStringLiteral("README"),   QStringLiteral("Screenshot"), QStringLiteral("export")};
    return list;
}

// The empty last entry gives one file in eight no extension.
const QStringList& extensions() {
    static const QStringList list{QStringLiteral(".txt"), QStringLiteral(".pdf"),
                                  QStringLiteral(".png"), QStringLiteral(".md"),
                                  QStringLiteral(".ods"), QStringLiteral(".jpg"),
                                  QStringLiteral(".cpp"), QStringLiteral("")};
    return list;
}

/// The name of file `i`: two words, a number and an extension.
QString nameOf(int i) {
    // The divisors 7 and 3 make the second word and the extension change more slowly than the
    // first word, which varies the combinations. File 1234 gives w[10], w[176 % 18 = 14] and
    // extension 411 % 8 = 3: "scan design-1234.md". The number keeps every name unique.
    const QStringList& w = words();
    return w[i % w.size()] + QLatin1Char(' ') + w[(i / 7) % w.size()] + QLatin1Char('-') +
           QString::number(i) + extensions()[(i / 3) % extensions().size()];
}

/// The folder of file `i`: 100 files per folder, folders three deep.
QString folderOf(int i) {
    // File 12345 has f = 123, so its folder is "README/6/123". Ending the path in f keeps folders
    // distinct even where the first two levels repeat.
    const int f = i / 100;
    return QStringLiteral("%1/%2/%3").arg(words()[f % words().size()]).arg(f / 18 % 30).arg(f);
}

// Items are made in memory, so no disk access is involved, and the index is built before the timed
// loop.
void BM_FileIndexQuery(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<FileIndex::Item> items;
    items.reserve(std::size_t(n));
    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // Every fiftieth item gets a valid first date, 2,000 of 100,000; the rest hold a null
    // QDateTime. The second date falls by one second per item, so no two are equal.
    for (int i = 0; i < n; ++i)
        items.push_back({QStringLiteral("/home/al/") + folderOf(i) + QLatin1Char('/') + nameOf(i),
                         i % 50 == 0 ? base.addSecs(i) : QDateTime(), base.addSecs(-i)});
    const FileIndex index = FileIndex::fromItems(items);
    // What users type: short and long, common and rare, one with an accent,
    // one that matches nothing.
    const QStringList queries{QStringLiteral("re"),     QStringLiteral("report"),
                              QStringLiteral("resume"), QStringLiteral("plan 1234"),
                              QStringLiteral("zzqx"),   QStringLiteral("ÜBER")};
    qsizetype q = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.query(queries[q], 8));
        // Taking the queries in turn spreads the iterations evenly, so the reported time is a mean
        // over all six.
        q = (q + 1) % queries.size();
    }
    bench::target(state, "≤ 10 ms", "mix of 6 queries");
}
BENCHMARK(BM_FileIndexQuery)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FileIndexBuild(benchmark::State& state) {
    bench::target(state, "");
    const int n = int(state.range(0));
    // Static, so the costly tree is written once and reused if the library calls this function
    // again. Its size is fixed by the first call's n.
    static std::unique_ptr<QTemporaryDir> tree;
    if (!tree) {
        tree = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < n; ++i) {
            const QString folder = tree->filePath(folderOf(i));
            // The folder changes only at multiples of 100, and it must exist before its first
            // file, since opening a file does not create parent folders.
            if (i % 100 == 0)
                QDir().mkpath(folder);
            // Opening for writing creates an empty file, and the temporary QFile closes it at the
            // end of the statement.
            QFile(folder + QLatin1Char('/') + nameOf(i)).open(QIODevice::WriteOnly);
        }
        // Folders the walk must skip, with files it never reads.
        for (const char* skipped :
             {".cache/x", "Library/Caches", "node_modules/pkg", "Tool.app/Contents"}) {
            const QString folder = tree->filePath(QString::fromLatin1(skipped));
            QDir().mkpath(folder);
            for (int i = 0; i < 500; ++i)
                QFile(folder + QLatin1Char('/') + nameOf(i)).open(QIODevice::WriteOnly);
        }
    }
    // Declared outside the loop so that the last build's size can be reported as a counter.
    qsizetype size = 0;
    for (auto _ : state) {
        const FileIndex index = FileIndex::build(tree->path(), {});
        size = index.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["entries"] = double(size);
}
// The fixed count of three stops the library from choosing its own number of these long
// iterations.
BENCHMARK(BM_FileIndexBuild)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
