#pragma once

#include "platform/AudioInput.h"
#include "platform/SpeechRecognizer.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace velmora {

/// Speech recognition with pocketsphinx and its US English model, offline.
/// A session records the microphone on a thread of its own into a bounded
/// queue; the decoder, on one worker thread, follows it with a grammar of
/// the commands and the current names (`VoiceGrammar`) and reports partial
/// hypotheses at most ten times a second. When the recording ends, one pass
/// over the whole utterance gives the final text; a search the grammar
/// cannot hold is decoded again with the general language model (free
/// dictation). The model is loaded on the
/// worker at the first session and kept; the grammar is rebuilt there when
/// the names change. The newer analyzer engine does not exist here: asked
/// for it, `makeSession` answers that it cannot serve.
class PocketSphinxRecognizer : public SpeechRecognizer {
public:
    /// The files of the acoustic model, the pronouncing dictionary and the
    /// language model.
    struct Model {
        QString acoustic;
        QString dictionary;
        QString languageModel;
        /// Where Debian's pocketsphinx-en-us package puts them.
        static Model standard();
        /// True when all three are there.
        bool present() const;
    };

    /// The microphone of a session: asked for when the session starts.
    using AudioSource = std::function<std::shared_ptr<AudioInput>()>;

    /// Audio waiting for the decoder is kept to this many samples (10 s);
    /// older audio is dropped when the decoder falls that far behind.
    static constexpr int kMaxQueuedSamples = 10 * AudioInput::kSampleRate;
    /// An utterance's audio kept for the dictation pass (30 s).
    static constexpr int kMaxKeptSamples = 30 * AudioInput::kSampleRate;
    /// The bounded wait of `finish` for the final text, counted from when the
    /// model is loaded (at once when it already is).
    static constexpr int kFinishWaitMs = 3000;
    /// Partial hypotheses are reported at most this often.
    static constexpr int kPartialIntervalMs = 100;
    /// Samples read from the microphone at a time (100 ms).
    static constexpr int kChunkSamples = AudioInput::kSampleRate / 10;

    /// Microphone audio waiting for the decoder, in chunks: at most
    /// `kMaxQueuedSamples`, the oldest chunks dropped beyond that so that a
    /// decoder that falls behind cannot make it grow. Not locked itself: the
    /// session's lock guards it.
    class AudioQueue {
    public:
        void push(std::vector<qint16> chunk);
        /// Every chunk waiting, oldest first; the queue is then empty.
        std::deque<std::vector<qint16>> takeAll();
        bool empty() const { return chunks_.empty(); }
        qint64 queued() const { return queued_; }
        /// Samples dropped since the session began.
        qint64 dropped() const { return dropped_; }

    private:
        std::deque<std::vector<qint16>> chunks_;
        qint64 queued_ = 0;
        qint64 dropped_ = 0;
    };

    PocketSphinxRecognizer(Model model, AudioSource audio);
    /// Stops every session still recording and waits for the worker.
    ~PocketSphinxRecognizer() override;

    bool installed() const override;
    QString describe(const QLocale& locale) const override;
    void setVocabulary(const VoiceGrammar::Vocabulary& vocabulary) override;
    void makeSession(Engine engine, const QLocale& locale, OnText onText, Made made) override;

    /// The final pass of a session over one whole utterance, with the
    /// current grammar (and the dictation pass when it needs one), on the
    /// worker; waits for the text. For tests and benchmarks.
    QString decode(const std::vector<qint16>& samples);
    /// Loads the model now when it is not loaded yet, and waits; false when
    /// it cannot be loaded.
    bool load();
    /// True once the model has been loaded.
    bool loaded() const;
    /// How many times the grammar has been built.
    int grammarBuilds() const;

    struct Worker;
    struct SessionState;

private:
    std::shared_ptr<Worker> worker_;
    AudioSource audio_;
};

} // namespace velmora
