/*
 * Measures how long LaunchpadImporter takes to turn a database file into a layout. The file is
 * generated once in a temporary folder before timing starts, and every iteration then imports it
 * afresh from the same path. The generator checks its own totals, and the loop checks the imported
 * ones, so a quick but incomplete import is not reported as a good time.
 */
#include "Target.h"
#include "core/import/LaunchpadImporter.h"
#include "support/LaunchpadDatabase.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace velmora;

namespace {

/// A Launchpad database of 1,000 apps over 12 root pages: 60 folders of 10
/// apps (one page each) and 400 loose apps, plus an empty holding group.
void writeDatabase(const QString& path) {
    test::SqliteFixture db(path);
    test::launchpad::createTables(db);
    // One transaction around all inserts spares SQLite a separate commit for each row.
    db.exec("BEGIN");
    qint64 next = 1;
    // Hands out ids in insertion order and returns them, so a parent has to be inserted before its
    // children can refer to it.
    const auto item = [&](const QString& uuid, int type, qint64 parent, int ordering) {
        const qint64 id = next++;
        test::launchpad::insertItem(db, id, uuid, type, parent, ordering);
        return id;
    };
    int appNumber = 0;
    // The number in the bundle identifier is padded to four digits, the title's is not: app 7 is
    // "App 7" with "com.example.app0007".
    const auto app = [&](qint64 parent, int ordering) {
        const qint64 id = item(QStringLiteral("APP-%1").arg(appNumber), 4, parent, ordering);
        test::launchpad::insertApp(
            db, id, QStringLiteral("App %1").arg(appNumber),
            QStringLiteral("com.example.app%1").arg(appNumber, 4, 10, QLatin1Char('0')));
        ++appNumber;
    };
    const auto group = [&](const QString& uuid, int type, qint64 parent, int ordering,
                           const QVariant& title) {
        const qint64 id = item(uuid, type, parent, ordering);
        test::launchpad::insertGroup(db, id, title);
        return id;
    };

    group("HOLDINGPAGE", 1, 0, 0, QVariant());
    const qint64 root = group("ROOTPAGE", 1, 0, 1, QVariant());
    int folders = 0;
    for (int p = 0; p < 12; ++p) {
        const qint64 page = group(QStringLiteral("PAGE-%1").arg(p), 3, root, p, QVariant());
        // 5 folders and 33 or 34 loose apps per page: 60 folders, 400 apps.
        const int loose = p < 4 ? 34 : 33;
        // Folders and loose apps share one counter: folders take 0 to 4, loose apps follow from 5.
        int ordering = 0;
        for (int f = 0; f < 5; ++f, ++folders) {
            const qint64 folder = group(QStringLiteral("FOLDER-%1").arg(folders), 2, page,
                                        ordering++, QStringLiteral("Folder %1").arg(folders));
            // A folder's apps hang from this inner page, not from the folder row itself.
            const qint64 inner =
                group(QStringLiteral("FPAGE-%1").arg(folders), 3, folder, 0, QVariant());
            for (int a = 0; a < 10; ++a)
                app(inner, a);
        }
        for (int a = 0; a < loose; ++a)
            app(page, ordering++);
    }
    db.exec("COMMIT");
    // Pages hold 4 × 34 + 8 × 33 = 400 loose apps, and the folders add 60 × 10 = 600.
    if (appNumber != 1000 || folders != 60)
        throw std::logic_error("fixture has the wrong size");
}

} // namespace

// Reading the system's Launchpad database into a layout: open, query, group,
// order and build, for 1,000 apps in 60 folders over 12 pages.
static void BM_LaunchpadImport(benchmark::State& state) {
    bench::target(state, "≤ 20 ms");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db"));
    writeDatabase(path);
    for (auto _ : state) {
        auto layout = LaunchpadImporter::importLayout(path);
        if (!layout || layout->appCount() != 1000 || layout->folderCount() != 60)
            state.SkipWithError("import gave the wrong layout");
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_LaunchpadImport)->Unit(benchmark::kMillisecond);
