#include "Target.h"
#include "app/AppModel.h"
#include "core/search/AppKeywords.h"
#include "platform/Platform.h"
#include "platform/local/LocalPointerMotion.h"
#include "platform/local/PocketSphinxRecognizer.h"
#include "platform/local/WavAudioInput.h"
#include "smart/ShakeTrigger.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"
#include "support/X11Fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace velmora;

QString fixture(const char* name) {
    return QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/voice/") + QLatin1String(name) +
           QStringLiteral(".wav");
}

/// The names of a desktop with 120 apps and 6 workspaces, and the purpose
/// words of a search.
VoiceGrammar::Vocabulary benchVocabulary() {
    VoiceGrammar::Vocabulary vocabulary;
    const QStringList common{"Firefox",
                             "Files",
                             "Terminal",
                             "Text Editor",
                             "Calculator",
                             "LibreOffice Writer",
                             "LibreOffice Calc",
                             "Thunderbird",
                             "Visual Studio Code",
                             "Settings",
                             "Software",
                             "GIMP",
                             "Inkscape",
                             "Audacity",
                             "Videos",
                             "Music",
                             "Maps",
                             "Weather",
                             "Clocks",
                             "Calendar"};
    const QStringList words{"Photo", "Note",  "Chart",  "Mail",  "Book",
                            "Game",  "Paint", "Screen", "Sound", "Task"};
    vocabulary.apps = common;
    for (int i = 0; vocabulary.apps.size() < 120; ++i)
        vocabulary.apps.append(words.at(i % words.size()) + QStringLiteral(" Studio ") +
                               QString(QChar(char16_t(u'A' + i / words.size()))));
    vocabulary.workspaces = {"Writing", "Focus", "Client Call", "Design", "Research", "Admin"};
    for (const QStringList& list : AppKeywords::categoryWords())
        vocabulary.searchWords += list;
    return vocabulary;
}

/// Runs the event loop until `done` holds, looking every 2 ms.
void runUntil(const std::function<bool()>& done) {
    if (done())
        return;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    tick.start();
    loop.exec();
}

std::vector<qint16> samples(const char* name, benchmark::State& state) {
    QString error;
    std::optional<std::vector<qint16>> audio = WavAudioInput::load(fixture(name), &error);
    if (!audio) {
        state.SkipWithError(qPrintable(error));
        return {};
    }
    return *audio;
}

/// A 3.4 s utterance ("velmora open firefox") decoded whole with the
/// grammar of 120 apps, the model loaded: the longest the final text can
/// take after the key goes up, when the decoder had not kept up at all.
void BM_VoiceDecode(benchmark::State& state) {
    bench::target(state, "the final text ≤ 1 s after the key goes up");
    const std::vector<qint16> audio = samples("velmora-open-firefox", state);
    if (audio.empty())
        return;
    PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::Model::standard(), {});
    recognizer.setVocabulary(benchVocabulary());
    if (!recognizer.load()) {
        state.SkipWithError("the pocketsphinx-en-us model is not installed");
        return;
    }
    QString text;
    for (auto _ : state) {
        text = recognizer.decode(audio);
        benchmark::DoNotOptimize(text);
    }
    if (!text.contains(QStringLiteral("firefox")))
        state.SkipWithError(qPrintable(QStringLiteral("heard: ") + text));
    state.counters["audioSeconds"] = double(audio.size()) / AudioInput::kSampleRate;
}
BENCHMARK(BM_VoiceDecode)->Unit(benchmark::kMillisecond);

/// A live session: the utterance arrives at the pace it is spoken (the WAV
/// file as the microphone, then silence), the decoder follows it; the time
/// is from the key going up (`finish`) to the final text on the main thread.
void BM_VoiceKeyUpToText(benchmark::State& state) {
    bench::target(state, "≤ 1 s");
    auto audio = std::make_shared<WavAudioInput>(fixture("velmora-search-budget"), /*live*/ true);
    PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::Model::standard(),
                                      [audio] { return audio; });
    recognizer.setVocabulary(benchVocabulary());
    if (!recognizer.load()) {
        state.SkipWithError("the pocketsphinx-en-us model is not installed");
        return;
    }
    const qint64 spokenMs = 3000; // about the fixture's length
    QString text;
    for (auto _ : state) {
        std::unique_ptr<SpeechRecognizer::Session> session;
        recognizer.makeSession(SpeechRecognizer::Engine::legacy, QLocale::system(), {},
                               [&](std::unique_ptr<SpeechRecognizer::Session> s,
                                   const std::optional<QString>&) { session = std::move(s); });
        QElapsedTimer spoken;
        spoken.start();
        runUntil([&] { return session && spoken.elapsed() >= spokenMs; });
        std::optional<QString> result;
        const auto keyUp = std::chrono::steady_clock::now();
        session->finish([&](const QString& t) { result = t; });
        runUntil([&] { return result.has_value(); });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - keyUp).count());
        text = *result;
    }
    if (!text.contains(QStringLiteral("budget")))
        state.SkipWithError(qPrintable(QStringLiteral("heard: ") + text));
}
BENCHMARK(BM_VoiceKeyUpToText)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/// The first press with a cold model: the time the main thread spends
/// asking for the session (the model loads on the worker meanwhile), and,
/// as a counter, how long the worker takes to load the model.
void BM_VoiceFirstPress(benchmark::State& state) {
    bench::target(state, "never blocks the main thread");
    auto audio =
        std::make_shared<WavAudioInput>(fixture("velmora-close-workspace"), /*live*/ false);
    double loadMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto recognizer = std::make_unique<PocketSphinxRecognizer>(
            PocketSphinxRecognizer::Model::standard(), [audio] { return audio; });
        std::unique_ptr<SpeechRecognizer::Session> session;
        state.ResumeTiming();
        recognizer->setVocabulary(benchVocabulary());
        recognizer->makeSession(SpeechRecognizer::Engine::legacy, QLocale::system(), {},
                                [&](std::unique_ptr<SpeechRecognizer::Session> s,
                                    const std::optional<QString>&) { session = std::move(s); });
        state.PauseTiming();
        QElapsedTimer loading;
        loading.start();
        runUntil([&] { return recognizer->loaded(); });
        loadMs = double(loading.elapsed());
        runUntil([&] { return session != nullptr; });
        bool done = false;
        session->finish([&](const QString&) { done = true; });
        runUntil([&] { return done; });
        session.reset();
        recognizer.reset();
        state.ResumeTiming();
    }
    state.counters["modelLoadMs"] = loadMs;
}
BENCHMARK(BM_VoiceFirstPress)->Iterations(3)->Unit(benchmark::kMicrosecond);

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// The shake trigger on, on a private X display whose pointer rests: the
/// process's CPU time over two seconds of the event loop, as a share of
/// that time (counter `cpuPercent`); `monitorsOff` is the number of
/// monitors with the setting off.
void BM_ShakeIdleCpu(benchmark::State& state) {
    bench::target(state, "≤ 0.2 % idle CPU with the pointer still, no subscription when off");
    QString whyNot;
    auto x = test::X11Fixture::start(&whyNot);
    if (!x) {
        state.SkipWithError(qPrintable(QStringLiteral("no X11 test display: ") + whyNot));
        return;
    }
    test::TempHome home;
    test::FreshServices services;
    AppModel model;
    AppModelScope modelScope(model);
    PlatformScope<PointerMotion> pointer(
        std::make_shared<LocalPointerMotion>(x->name(), [] { return 800.0; }));
    Shared<ShakeTrigger>::Scope triggerScope;
    model.setPersist(false);
    Prefs prefs = model.prefs();
    ShakeTrigger& trigger = ShakeTrigger::shared();
    trigger.update();
    const int off = trigger.monitorCount();
    prefs.shakeToOpen = true;
    model.setPrefs(prefs);
    trigger.update();
    double percent = 0;
    for (auto _ : state) {
        const double cpu = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop idle;
        QTimer::singleShot(2000, &idle, &QEventLoop::quit);
        idle.exec();
        percent = 100.0 * (cpuSeconds() - cpu) / (double(wall.elapsed()) / 1000.0);
    }
    state.counters["cpuPercent"] = percent;
    state.counters["monitorsOn"] = trigger.monitorCount();
    state.counters["monitorsOff"] = off;
}
BENCHMARK(BM_ShakeIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
