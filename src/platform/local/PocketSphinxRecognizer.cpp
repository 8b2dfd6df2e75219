#include "platform/local/PocketSphinxRecognizer.h"

#include "core/summon/Pronunciation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/cmd_ln.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

namespace velmora {
namespace {

constexpr char kCommandSearch[] = "command";

/// The product name: said as one word, in the two ways the model hears it.
constexpr char kProductWord[] = "velmora";
constexpr const char* kProductPhones[] = {"V EH L M AO R AH", "V EH L M OW R AH"};

/// Runs `work` on the main thread.
void onMain(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace

// ----- Session state: shared by the capture thread, the decoder and the main thread

struct PocketSphinxRecognizer::SessionState {
    /// Guards everything below (the session's lock).
    std::mutex lock;
    std::condition_variable wake;
    AudioQueue queue;
    bool stop = false;
    bool captureEnded = false;
    /// The latest partial text, then the final one.
    QString text;
    bool final = false;
    bool delivered = false;
    /// The model is loaded and the decoder follows the audio.
    bool decoding = false;
    /// `finish` came while the model was still loading: the bounded wait
    /// starts once it is loaded.
    bool waitPending = false;
    std::function<void(const QString&)> done;

    /// Set once before the threads start; called without the lock.
    OnText onText;

    /// Main thread: hands the text to `done` once, when it is waiting.
    static void deliver(const std::shared_ptr<SessionState>& state) {
        std::function<void(const QString&)> done;
        QString text;
        {
            std::lock_guard guard(state->lock);
            if (state->delivered || !state->done)
                return;
            state->delivered = true;
            done = std::move(state->done);
            text = state->text;
        }
        done(text);
    }

    /// Main thread: after `kFinishWaitMs` the text so far is the answer.
    static void startWait(const std::shared_ptr<SessionState>& state) {
        QTimer::singleShot(kFinishWaitMs, QCoreApplication::instance(),
                           [state] { deliver(state); });
    }

    void requestStop() {
        {
            std::lock_guard guard(lock);
            stop = true;
        }
        wake.notify_all();
    }

    /// Capture thread: queues a chunk for the decoder.
    void push(std::vector<qint16> chunk) {
        {
            std::lock_guard guard(lock);
            queue.push(std::move(chunk));
        }
        wake.notify_all();
    }
};

void PocketSphinxRecognizer::AudioQueue::push(std::vector<qint16> chunk) {
    queued_ += qint64(chunk.size());
    chunks_.push_back(std::move(chunk));
    while (queued_ > kMaxQueuedSamples && chunks_.size() > 1) {
        queued_ -= qint64(chunks_.front().size());
        dropped_ += qint64(chunks_.front().size());
        chunks_.pop_front();
    }
}

std::deque<std::vector<qint16>> PocketSphinxRecognizer::AudioQueue::takeAll() {
    queued_ = 0;
    return std::exchange(chunks_, {});
}

namespace {

class PocketSphinxSession : public SpeechRecognizer::Session {
public:
    explicit PocketSphinxSession(std::shared_ptr<PocketSphinxRecognizer::SessionState> state)
        : state_(std::move(state)) {}
    ~PocketSphinxSession() override { state_->requestStop(); }

    void finish(std::function<void(const QString&)> done) override {
        using State = PocketSphinxRecognizer::SessionState;
        bool ready = false;
        bool decoding = false;
        {
            std::lock_guard guard(state_->lock);
            state_->done = std::move(done);
            state_->stop = true;
            ready = state_->final;
            decoding = state_->decoding;
            state_->waitPending = !ready && !decoding;
        }
        state_->wake.notify_all();
        std::shared_ptr<State> state = state_;
        if (ready) {
            onMain([state] { State::deliver(state); });
            return;
        }
        // The decoder answers when the audio has run out; should it not
        // within the bound, the text recognised so far is the answer. A
        // model still loading (the first press) is waited for first.
        if (decoding)
            State::startWait(state);
    }

private:
    std::shared_ptr<PocketSphinxRecognizer::SessionState> state_;
};

} // namespace

// ----- The decoder's worker

struct PocketSphinxRecognizer::Worker {
    explicit Worker(Model m) : model(std::move(m)) {
        decoderPool.setMaxThreadCount(1);
        capturePool.setMaxThreadCount(4);
    }
    ~Worker() {
        capturePool.waitForDone();
        decoderPool.waitForDone();
        if (decoder)
            ps_free(decoder);
        if (config)
            cmd_ln_free_r(config);
    }

    Model model;
    /// Every use of the decoder runs here, one task at a time.
    QThreadPool decoderPool;
    /// The sessions' blocking microphone reads.
    QThreadPool capturePool;
    std::atomic<bool> loadedFlag{false};
    std::atomic<int> builds{0};

    // Main thread only.
    std::vector<std::weak_ptr<SessionState>> sessions;

    // Decoder thread only.
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    bool loadFailed = false;
    QByteArray lmSearch;
    int samplesPerFrame = 160;
    VoiceGrammar::Vocabulary wanted;
    std::optional<VoiceGrammar::Vocabulary> built;
    bool grammarReady = false;

    bool ensureLoaded();
    void ensureGrammar();
    std::optional<QString> lookup(const QString& word) const;
    /// Decodes `count` samples as one whole utterance with `search`; with
    /// `markerFrame`, also where the dictation marker begins (-1: nowhere).
    QString pass(const char* search, const qint16* samples, size_t count, int* markerFrame);
    /// The final text of an utterance: the grammar, then free dictation
    /// where the grammar holds nothing or only the dictation marker.
    QString finalText(const std::vector<qint16>& audio);
    void runSession(const std::shared_ptr<SessionState>& state);
};

std::optional<QString> PocketSphinxRecognizer::Worker::lookup(const QString& word) const {
    const QByteArray utf8 = word.toUtf8();
    char* phones = ps_lookup_word(decoder, utf8.constData());
    if (!phones)
        return std::nullopt;
    QString result = QString::fromUtf8(phones);
    ckd_free(phones);
    return result;
}

bool PocketSphinxRecognizer::Worker::ensureLoaded() {
    if (decoder)
        return true;
    if (loadFailed || !model.present())
        return false;
    const QByteArray acoustic = model.acoustic.toUtf8();
    const QByteArray dictionary = model.dictionary.toUtf8();
    const QByteArray language = model.languageModel.toUtf8();
    config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-dict",
                         dictionary.constData(), "-lm", language.constData(), "-logfn", "/dev/null",
                         nullptr);
    if (config)
        decoder = ps_init(config);
    if (!decoder) {
        loadFailed = true;
        return false;
    }
    lmSearch = QByteArray(ps_get_search(decoder));
    const int frameRate = cmd_ln_int32_r(config, "-frate");
    if (frameRate > 0)
        samplesPerFrame = AudioInput::kSampleRate / frameRate;
    // The product name and the dictation marker (spoken noise, which the
    // grammar puts where a search holds words it does not know).
    ps_add_word(decoder, kProductWord, kProductPhones[0], FALSE);
    ps_add_word(decoder, (QByteArray(kProductWord) + "(2)").constData(), kProductPhones[1], FALSE);
    ps_add_word(decoder, VoiceGrammar::kDictationMarker, "+SPN+", TRUE);
    loadedFlag = true;
    return true;
}

void PocketSphinxRecognizer::Worker::ensureGrammar() {
    if (!decoder || (built && *built == wanted))
        return;
    // Words the dictionary lacks get a guessed pronunciation. They are added
    // while the language model's search is the current one, so that it is
    // rebuilt with them (the last addition updates it).
    QList<QPair<QByteArray, QByteArray>> missing;
    for (const QString& word : VoiceGrammar::allWords(wanted)) {
        if (lookup(word))
            continue;
        const QString phones =
            Pronunciation::guess(word, [this](const QString& w) { return lookup(w); });
        if (!phones.isEmpty())
            missing.append({word.toUtf8(), phones.toUtf8()});
    }
    if (!missing.isEmpty()) {
        ps_set_search(decoder, lmSearch.constData());
        for (qsizetype i = 0; i < missing.size(); ++i)
            ps_add_word(decoder, missing[i].first.constData(), missing[i].second.constData(),
                        i + 1 == missing.size() ? TRUE : FALSE);
    }
    const QByteArray text = VoiceGrammar::jsgf(wanted).toUtf8();
    grammarReady = ps_set_jsgf_string(decoder, kCommandSearch, text.constData()) == 0;
    built = wanted;
    ++builds;
}

QString PocketSphinxRecognizer::Worker::pass(const char* search, const qint16* samples,
                                             size_t count, int* markerFrame) {
    if (count == 0 || ps_set_search(decoder, search) != 0)
        return {};
    ps_start_stream(decoder);
    ps_start_utt(decoder);
    ps_process_raw(decoder, samples, count, FALSE, TRUE);
    ps_end_utt(decoder);
    const char* hyp = ps_get_hyp(decoder, nullptr);
    if (markerFrame) {
        *markerFrame = -1;
        for (ps_seg_t* seg = ps_seg_iter(decoder); seg; seg = ps_seg_next(seg)) {
            if (qstrcmp(ps_seg_word(seg), VoiceGrammar::kDictationMarker) == 0) {
                int end = 0;
                ps_seg_frames(seg, markerFrame, &end);
                ps_seg_free(seg);
                break;
            }
        }
    }
    return hyp ? QString::fromUtf8(hyp).simplified() : QString();
}

QString PocketSphinxRecognizer::Worker::finalText(const std::vector<qint16>& audio) {
    if (audio.empty())
        return {};
    if (!grammarReady)
        return pass(lmSearch.constData(), audio.data(), audio.size(), nullptr);
    int markerFrame = -1;
    QString text = pass(kCommandSearch, audio.data(), audio.size(), &markerFrame);
    // Nothing the grammar holds: the whole utterance as free dictation.
    if (text.isEmpty())
        return pass(lmSearch.constData(), audio.data(), audio.size(), nullptr);
    const QString marker = QString::fromLatin1(VoiceGrammar::kDictationMarker);
    if (!text.split(u' ').contains(marker))
        return text;
    // A search for words the grammar does not know: dictation from where
    // the marker begins.
    const size_t offset =
        std::min(audio.size(), size_t(std::max(markerFrame, 0)) * size_t(samplesPerFrame));
    const QString free =
        pass(lmSearch.constData(), audio.data() + offset, audio.size() - offset, nullptr);
    text.replace(marker, free);
    return text.simplified();
}

namespace {

/// One utterance on the decoder thread. While it is spoken, a live pass with
/// the grammar follows the audio for the partial text. The final text comes
/// from one pass over the whole utterance, whose cepstral mean is taken from
/// the utterance itself: live normalisation starts from fixed values and
/// misheard the first utterance after the model loaded, and would make the
/// text depend on what was said before.
class Utterance {
public:
    Utterance(ps_decoder_t* decoder, const char* search) : decoder_(decoder) {
        ps_set_search(decoder_, search);
        ps_start_stream(decoder_);
        ps_start_utt(decoder_);
    }

    void feed(const qint16* samples, size_t count) {
        ps_process_raw(decoder_, samples, count, FALSE, FALSE);
        const size_t room = size_t(PocketSphinxRecognizer::kMaxKeptSamples) - kept_.size();
        kept_.insert(kept_.end(), samples, samples + std::min(room, count));
    }

    QString partial() const {
        const char* hyp = ps_get_hyp(decoder_, nullptr);
        return hyp ? QString::fromUtf8(hyp) : QString();
    }

    /// Ends the live pass; the audio heard, for the final pass.
    const std::vector<qint16>& end() {
        ps_end_utt(decoder_);
        return kept_;
    }

private:
    ps_decoder_t* decoder_;
    std::vector<qint16> kept_;
};

} // namespace

void PocketSphinxRecognizer::Worker::runSession(const std::shared_ptr<SessionState>& state) {
    QString text;
    if (ensureLoaded()) {
        ensureGrammar();
        bool waitPending = false;
        {
            std::lock_guard guard(state->lock);
            state->decoding = true;
            waitPending = state->waitPending;
        }
        if (waitPending)
            onMain([state] { SessionState::startWait(state); });
        Utterance utterance(decoder, grammarReady ? kCommandSearch : lmSearch.constData());
        auto lastReport = std::chrono::steady_clock::now();
        QString reported;
        for (;;) {
            std::deque<std::vector<qint16>> chunks;
            bool ended = false;
            {
                std::unique_lock guard(state->lock);
                state->wake.wait_for(guard, std::chrono::milliseconds(kPartialIntervalMs),
                                     [&] { return !state->queue.empty() || state->captureEnded; });
                chunks = state->queue.takeAll();
                ended = state->captureEnded;
            }
            for (const std::vector<qint16>& chunk : chunks)
                utterance.feed(chunk.data(), chunk.size());
            if (ended)
                break;
            const auto now = std::chrono::steady_clock::now();
            if (!chunks.empty() &&
                now - lastReport >= std::chrono::milliseconds(kPartialIntervalMs)) {
                lastReport = now;
                const QString partial = utterance.partial();
                if (partial != reported &&
                    !partial.contains(QLatin1String(VoiceGrammar::kDictationMarker))) {
                    reported = partial;
                    {
                        std::lock_guard guard(state->lock);
                        state->text = partial;
                    }
                    if (state->onText)
                        state->onText(partial);
                }
            }
        }
        text = finalText(utterance.end());
    } else {
        // Without a model nothing is decoded; the recording still ends.
        std::unique_lock guard(state->lock);
        state->wake.wait(guard, [&] { return state->captureEnded; });
    }
    {
        std::lock_guard guard(state->lock);
        state->text = text;
        state->final = true;
    }
    onMain([state] { SessionState::deliver(state); });
}

// ----- The recognizer

PocketSphinxRecognizer::Model PocketSphinxRecognizer::Model::standard() {
    const QString root = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
    return {root + QStringLiteral("en-us"), root + QStringLiteral("cmudict-en-us.dict"),
            root + QStringLiteral("en-us.lm.bin")};
}

bool PocketSphinxRecognizer::Model::present() const {
    return QFileInfo(acoustic + QStringLiteral("/mdef")).isFile() &&
           QFileInfo(dictionary).isFile() && QFileInfo(languageModel).isFile();
}

PocketSphinxRecognizer::PocketSphinxRecognizer(Model model, AudioSource audio)
    : worker_(std::make_shared<Worker>(std::move(model))), audio_(std::move(audio)) {}

PocketSphinxRecognizer::~PocketSphinxRecognizer() {
    for (const std::weak_ptr<SessionState>& weak : worker_->sessions)
        if (const std::shared_ptr<SessionState> state = weak.lock())
            state->requestStop();
    worker_.reset(); // waits for both pools
}

bool PocketSphinxRecognizer::installed() const {
    return worker_->model.present();
}

QString PocketSphinxRecognizer::describe(const QLocale&) const {
    // The one model here is US English; other languages are heard with it.
    return QStringLiteral("pocketsphinx on-device (en-US): %1")
        .arg(installed() ? QStringLiteral("true") : QStringLiteral("false"));
}

void PocketSphinxRecognizer::setVocabulary(const VoiceGrammar::Vocabulary& vocabulary) {
    Worker* worker = worker_.get();
    worker->decoderPool.start([worker, vocabulary] {
        worker->wanted = vocabulary;
        // Before the first session the model is not loaded for this.
        worker->ensureGrammar();
    });
}

void PocketSphinxRecognizer::makeSession(Engine engine, const QLocale&, OnText onText, Made made) {
    const std::shared_ptr<AudioInput> audio = audio_ ? audio_() : nullptr;
    if (engine != Engine::legacy || !installed() || !audio) {
        onMain([made] { made(nullptr, std::nullopt); });
        return;
    }
    auto state = std::make_shared<SessionState>();
    state->onText = std::move(onText);
    std::erase_if(worker_->sessions,
                  [](const std::weak_ptr<SessionState>& w) { return w.expired(); });
    worker_->sessions.push_back(state);

    Worker* worker = worker_.get();
    // The decoder follows the recording; at the first session it loads the
    // model first while the audio waits in the queue.
    worker->decoderPool.start([worker, state] { worker->runSession(state); });
    worker->capturePool.start([state, audio, made] {
        QString error;
        std::unique_ptr<AudioInput::Stream> stream = audio->open(&error);
        if (!stream) {
            {
                std::lock_guard guard(state->lock);
                state->captureEnded = true;
            }
            state->wake.notify_all();
            onMain([made, error] { made(nullptr, error); });
            return;
        }
        auto session = std::make_shared<std::unique_ptr<SpeechRecognizer::Session>>(
            std::make_unique<PocketSphinxSession>(state));
        onMain([made, session] { made(std::move(*session), std::nullopt); });
        for (;;) {
            {
                std::lock_guard guard(state->lock);
                if (state->stop)
                    break;
            }
            std::vector<qint16> chunk(static_cast<size_t>(kChunkSamples));
            const int count = stream->read(chunk.data(), kChunkSamples);
            if (count <= 0)
                break;
            chunk.resize(size_t(count));
            state->push(std::move(chunk));
        }
        stream.reset(); // the microphone closes before the decoder ends
        {
            std::lock_guard guard(state->lock);
            state->captureEnded = true;
        }
        state->wake.notify_all();
    });
}

QString PocketSphinxRecognizer::decode(const std::vector<qint16>& samples) {
    std::promise<QString> result;
    std::future<QString> text = result.get_future();
    Worker* worker = worker_.get();
    worker->decoderPool.start([worker, &samples, &result] {
        if (!worker->ensureLoaded()) {
            result.set_value(QString());
            return;
        }
        worker->ensureGrammar();
        // As at a key-up after the live pass kept up: the final pass alone.
        const size_t kept = std::min(samples.size(), size_t(kMaxKeptSamples));
        result.set_value(
            worker->finalText(std::vector<qint16>(samples.begin(), samples.begin() + kept)));
    });
    return text.get();
}

bool PocketSphinxRecognizer::load() {
    std::promise<bool> result;
    std::future<bool> loaded = result.get_future();
    Worker* worker = worker_.get();
    worker->decoderPool.start([worker, &result] { result.set_value(worker->ensureLoaded()); });
    return loaded.get();
}

bool PocketSphinxRecognizer::loaded() const {
    return worker_->loadedFlag;
}

int PocketSphinxRecognizer::grammarBuilds() const {
    return worker_->builds;
}

} // namespace velmora
