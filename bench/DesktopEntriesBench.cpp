#include "core/grid/AppDiscovery.h"
#include "platform/Platform.h"
#include "platform/local/GioDesktopApps.h"

#include "Target.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

const char* const kCategories[] = {
    "Development;IDE;", "Graphics;Photography;", "AudioVideo;Video;Player;", "Office;Finance;",
    "Network;Chat;",    "Game;ArcadeGame;",      "Utility;TextEditor;",      "Education;Science;",
};

const char* const kLanguages[] = {"de", "fr",    "es", "it", "ja", "ko", "nl",    "pl",
                                  "pt", "pt_BR", "ru", "sv", "tr", "uk", "zh_CN", "zh_TW"};

/// One desktop entry shaped like the ones distributions install: a name and
/// a comment in sixteen languages, a command found on the PATH, categories.
QByteArray entryText(int index) {
    const QByteArray number = QByteArray::number(index);
    QByteArray text = "[Desktop Entry]\nType=Application\nName=App " + number +
                      "\nComment=Does thing " + number + "\n";
    for (const char* language : kLanguages) {
        text += "Name[" + QByteArray(language) + "]=App " + number + " (" + language + ")\n";
        text += "Comment[" + QByteArray(language) + "]=Does thing " + number + "\n";
    }
    text += "Exec=true %U\nIcon=app" + number + "\nTerminal=false\nStartupNotify=true\n";
    text += "Categories=" + QByteArray(kCategories[index % 8]) + "\n";
    text += "MimeType=text/plain;\nKeywords=thing;stuff;\n";
    return text;
}

/// A temporary home with N entries in its user folder (the system data
/// folder is empty) and a usual desktop PATH, since each entry's program is
/// looked up there, one check per PATH folder.
class EntryFixture {
public:
    explicit EntryFixture(int count) : oldPath_(qgetenv("PATH")) {
        qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
        const QString folder = home_.file(QStringLiteral(".local/share/applications"));
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i) {
            QFile file(folder +
                       QStringLiteral("/org.example.App%1.desktop").arg(i, 4, 10, QChar('0')));
            if (!file.open(QIODevice::WriteOnly) || file.write(entryText(i)) < 0)
                return;
        }
        written_ = true;
    }
    ~EntryFixture() { qputenv("PATH", oldPath_); }
    EntryFixture(const EntryFixture&) = delete;
    EntryFixture& operator=(const EntryFixture&) = delete;

    bool written() const { return written_; }

private:
    velmora::test::TempHome home_;
    QByteArray oldPath_;
    bool written_ = false;
};

// Finding N desktop entries with their names and categories: the entry half
// of the app scan, as every scan after the first runs it (a rescan after an
// entry folder changed, or the periodic one). The entries are unchanged since
// the scan before timing and older than two seconds, so each is only looked
// at, not read again. The file system cache is warm.
void BM_DesktopEntries(benchmark::State& state) {
    velmora::bench::target(state, "≤ 25 ms");
    const int count = static_cast<int>(state.range(0));
    const EntryFixture fixture(count);
    if (!fixture.written()) {
        state.SkipWithError("could not write the fixture entries");
        return;
    }
    // Installed entries have not changed for a while: the scan trusts what
    // it read of a file only once the file has settled, judged by its
    // modification and change times. The change time cannot be set back, so
    // the scan is told the fixture's files have settled (a settle time of
    // zero) instead of the benchmark waiting seconds for them to age.
    const velmora::PlatformScope<velmora::DesktopApps> entries(
        std::make_shared<velmora::GioDesktopApps>(std::chrono::milliseconds(0)));
    if (velmora::AppDiscovery::scanInstalled({}).size() != static_cast<size_t>(count)) {
        state.SkipWithError("fixture entries were not all found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::AppDiscovery::scanInstalled({}));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DesktopEntries)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The first reading of N entries after the app starts, every file read and
// judged by GIO (on the scan worker; the file system cache is warm).
void BM_DesktopEntriesFirstRead(benchmark::State& state) {
    velmora::bench::target(state, "");
    const int count = static_cast<int>(state.range(0));
    const EntryFixture fixture(count);
    if (!fixture.written()) {
        state.SkipWithError("could not write the fixture entries");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::GioDesktopApps().entries());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DesktopEntriesFirstRead)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
