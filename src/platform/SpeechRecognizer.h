#pragma once

#include "core/summon/VoiceGrammar.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

/// Speech recognition on this computer for push-to-talk: a session records
/// the microphone while the voice key is held, reports the text recognised
/// so far, and gives the final text when it is finished. No audio is stored
/// or sent anywhere.
class SpeechRecognizer {
public:
    /// The two kinds of engine a session may be asked of: the newer
    /// analyzer with downloadable models, and the older built-in recogniser.
    enum class Engine { analyzer, legacy };

    /// The whole text recognised so far. May be called on any thread.
    using OnText = std::function<void(const QString& text)>;

    /// One utterance. Finished exactly once.
    class Session {
    public:
        virtual ~Session() = default;
        /// Stops the recording and calls `done` on the main thread with the
        /// final text (possibly empty). The wait is bounded: a decoder that
        /// has not finished by then gives the text recognised so far.
        virtual void finish(std::function<void(const QString& text)> done) = 0;
    };

    /// Called on the main thread with the new session; with nullptr and no
    /// error when this engine cannot serve the locale (nothing was
    /// recorded); with nullptr and the reason when starting failed.
    using Made =
        std::function<void(std::unique_ptr<Session> session, const std::optional<QString>& error)>;

    virtual ~SpeechRecognizer() = default;

    /// True when the model the engine needs is installed: what "speech
    /// recognition allowed" means on this computer.
    virtual bool installed() const = 0;
    /// One line naming the engine that would serve `locale` and its state.
    virtual QString describe(const QLocale& locale) const = 0;
    /// The names the recogniser should expect; a change is taken in off the
    /// main thread before the next session.
    virtual void setVocabulary(const VoiceGrammar::Vocabulary& vocabulary) = 0;
    /// Starts recording with `engine` for `locale`; `made` says how it went.
    /// Returns at once: the model and the microphone are prepared off the
    /// main thread.
    virtual void makeSession(Engine engine, const QLocale& locale, OnText onText, Made made) = 0;
};

} // namespace velmora
