#include "Target.h"
#include "core/ask/AskFallback.h"
#include "core/base/Uuid.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// Purpose words of the kind the app model derives from categories, document
// types and names.
const char* const kVocabulary[] = {
    "writing",    "notes",     "text",     "editor",      "markdown",     "browser",
    "web",        "internet",  "email",    "mail",        "inbox",        "calendar",
    "schedule",   "events",    "meeting",  "video",       "call",         "conference",
    "chat",       "messages",  "photo",    "image",       "design",       "drawing",
    "vector",     "music",     "audio",    "podcast",     "code",         "developer",
    "terminal",   "shell",     "git",      "database",    "pdf",          "reader",
    "books",      "finance",   "budget",   "tasks",       "todo",         "reminders",
    "weather",    "maps",      "travel",   "games",       "puzzle",       "sports",
    "news",       "utilities", "backup",   "archive",     "compress",     "screenshot",
    "recording",  "movie",     "player",   "spreadsheet", "presentation", "slides",
    "dictionary", "translate", "learning",
};
const char* const kNameParts[] = {"Swift",  "Note",  "Pixel",  "Cloud", "Focus", "Mail", "Code",
                                  "Studio", "Pro",   "Lite",   "Flow",  "Desk",  "Book", "Track",
                                  "Frame",  "Sound", "Vision", "Type",  "Sheet", "Point"};

QList<AskApp> benchApps(int count) {
    const int vocabulary = int(std::size(kVocabulary));
    const int parts = int(std::size(kNameParts));
    QList<AskApp> apps;
    for (int i = 0; i < count; ++i) {
        AskApp app;
        app.id = QStringLiteral("com.example.app%1").arg(i);
        app.name = QStringLiteral("%1%2 %3")
                       .arg(QLatin1String(kNameParts[i % parts]),
                            QLatin1String(kNameParts[(i / parts + 3) % parts]))
                       .arg(i);
        for (int k = 0; k < 6; ++k)
            app.keywords.append(QLatin1String(kVocabulary[(i * 7 + k * 11) % vocabulary]));
        app.keywords.sort();
        app.keywords.removeDuplicates();
        app.uses = (i * 37) % 101;
        apps.append(app);
    }
    std::sort(apps.begin(), apps.end(),
              [](const AskApp& a, const AskApp& b) { return a.name < b.name; });
    return apps;
}

QList<Workspace> benchWorkspaces(int count, const QList<AskApp>& apps) {
    const char* const names[] = {"Morning setup", "Deep work",    "Client review", "Design sprint",
                                 "Release day",   "Reading list", "Weekly review", "Support rota"};
    QList<Workspace> workspaces;
    for (int i = 0; i < count; ++i) {
        Workspace w;
        w.id = newUuid();
        w.name = QStringLiteral("%1 %2").arg(QLatin1String(names[i % std::size(names)])).arg(i);
        w.symbol = QStringLiteral("rectangle.3.group");
        for (int k = 0; k < 4; ++k)
            w.items.append(Workspace::Item::app(apps.at((i * 13 + k * 5) % apps.size()).id));
        workspaces.append(w);
    }
    return workspaces;
}

QStringList benchLayouts(int count) {
    QStringList layouts;
    for (int i = 0; i < count; ++i)
        layouts.append(QStringLiteral("Layout %1 grid").arg(i));
    return layouts;
}

void runPlan(benchmark::State& state, const QString& question) {
    const QList<AskApp> apps = benchApps(int(state.range(0)));
    const QList<Workspace> workspaces = benchWorkspaces(20, apps);
    const QStringList layouts = benchLayouts(10);
    const auto sample = AskFallback::plan(question, apps, workspaces, layouts);
    if (!sample || sample->apps.isEmpty()) {
        state.SkipWithError("the sentence gives no plan with apps");
        return;
    }
    state.counters["planApps"] = double(sample->apps.size());
    for (auto _ : state) {
        auto plan = AskFallback::plan(question, apps, workspaces, layouts);
        benchmark::DoNotOptimize(plan);
    }
}

} // namespace

// The keyword planner after Return on a typical sentence that takes a
// template (three needs ranked over every app, then the leftover words
// matched against every name), with 20 saved workspaces and 10 saved layouts.
static void BM_AskPlan(benchmark::State& state) {
    bench::target(state, "≤ 2 ms");
    runPlan(state, QStringLiteral("set me up for a client call and keep my notes at hand"));
}
BENCHMARK(BM_AskPlan)->Arg(300)->Unit(benchmark::kMicrosecond);

// A sentence that no template takes: the whole question is ranked, then each
// word is tried on the names and ranked on its own.
static void BM_AskPlanGeneral(benchmark::State& state) {
    bench::target(state, "");
    runPlan(state, QStringLiteral("edit the quarterly budget spreadsheet and translate slides"));
}
BENCHMARK(BM_AskPlanGeneral)->Arg(300)->Unit(benchmark::kMicrosecond);

namespace {

/// A question of about `bytes` bytes: one word of that many letters, or
/// distinct words of eight letters each, a few of them the apps' purpose
/// words.
QString longQuestion(qsizetype bytes, bool oneWord) {
    if (oneWord)
        return QStringLiteral("set me up for ") + QString(bytes, QLatin1Char('q'));
    QString question;
    question.reserve(bytes + 16);
    const int vocabulary = int(std::size(kVocabulary));
    for (qsizetype i = 0; question.size() < bytes; ++i) {
        if (i % 50 == 0) {
            question += QLatin1String(kVocabulary[(i / 50) % vocabulary]);
        } else {
            // Letters only: the number in base 26, so that every word differs.
            QString word;
            for (qsizetype n = i; word.size() < 8; n /= 26)
                word += QChar(u'a' + char16_t(n % 26));
            question += word;
        }
        question += QLatin1Char(' ');
    }
    return question;
}

/// Questions from 1 KB to 1 MB; the fitted complexity is reported.
void longQuestions(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(8)
        ->Range(1 << 10, 1 << 20)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

// The keyword planner on questions from 1 KB to 1 MB (a pasted text, or a
// request sent from outside before its limit is checked), with 300 apps, for
// one long word and for distinct words: the time grows in proportion to the
// question (the fitted complexity is O(N)), never with the product of its
// words and the apps.
static void BM_AskPlanLong(benchmark::State& state, bool oneWord) {
    const QList<AskApp> apps = benchApps(300);
    const QList<Workspace> workspaces = benchWorkspaces(20, apps);
    const QStringList layouts = benchLayouts(10);
    const QString question = longQuestion(state.range(0), oneWord);
    for (auto _ : state) {
        auto plan = AskFallback::plan(question, apps, workspaces, layouts);
        benchmark::DoNotOptimize(plan);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK_CAPTURE(BM_AskPlanLong, oneWord, true)->Apply(longQuestions);
BENCHMARK_CAPTURE(BM_AskPlanLong, manyWords, false)->Apply(longQuestions);
