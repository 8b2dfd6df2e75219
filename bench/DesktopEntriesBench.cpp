#include "core/grid/AppDiscovery.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <benchmark/benchmark.h>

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

// Finding N desktop entries with their names and categories: the entry half
// of the app scan, over a user folder of N entries (the system data folder
// is empty). The files are written once and read once before timing, so the
// file system cache is warm. Each entry's program is looked up on the PATH,
// one check per PATH folder, so the PATH is set to a usual desktop one.
void BM_DesktopEntries(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    velmora::test::TempHome home;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", oldPath); });
    const QString folder = home.file(QStringLiteral(".local/share/applications"));
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/org.example.App%1.desktop").arg(i, 4, 10, QChar('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(entryText(i)) < 0) {
            state.SkipWithError("could not write the fixture entries");
            return;
        }
    }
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

} // namespace
