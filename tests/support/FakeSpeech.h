#pragma once

#include "platform/AudioInput.h"
#include "platform/SpeechRecognizer.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velmora::test {

/// A microphone that is there or not; it records nothing.
class FakeAudioInput : public AudioInput {
public:
    bool present = true;
    bool reachable() override { return present; }
    std::unique_ptr<Stream> open(QString* error) override {
        if (error)
            *error = QStringLiteral("Recording is turned off in tests.");
        return nullptr;
    }
};

/// A recogniser whose answers the test writes: which engines serve, what a
/// session finishes with, and whether making a session waits until the test
/// lets it (`holdSessions`, then `releaseHeld()`). Every answer arrives on
/// the main thread after the current event, as the real one's do.
class ScriptedRecognizer : public SpeechRecognizer,
                           public std::enable_shared_from_this<ScriptedRecognizer> {
public:
    bool modelInstalled = true;
    /// Engines that make sessions; the other ones cannot serve.
    bool analyzerServes = false;
    bool legacyServes = true;
    /// The error that starting a session reports; none to start.
    std::optional<QString> startError;
    /// The text a session finishes with.
    QString finalText;
    /// True: `done` of `finish` is kept until `answerFinishes()`.
    bool holdFinishes = false;
    bool holdSessions = false;

    QList<Engine> asked;
    int sessionsMade = 0;
    int sessionsFinished = 0;
    int sessionsAlive = 0;
    QList<VoiceGrammar::Vocabulary> vocabularies;
    /// The text callback of the latest session.
    OnText onText;

    /// Counts itself on its recogniser while that lives (a queued answer
    /// may outlast the test that made it).
    class ScriptedSession : public Session {
    public:
        explicit ScriptedSession(const std::shared_ptr<ScriptedRecognizer>& owner) : owner_(owner) {
            ++owner->sessionsAlive;
        }
        ~ScriptedSession() override {
            if (const auto owner = owner_.lock())
                --owner->sessionsAlive;
        }
        void finish(std::function<void(const QString&)> done) override {
            const auto owner = owner_.lock();
            if (!owner)
                return;
            ++owner->sessionsFinished;
            if (owner->holdFinishes) {
                owner->finishes.append(std::move(done));
                return;
            }
            post([done, text = owner->finalText] { done(text); });
        }

    private:
        std::weak_ptr<ScriptedRecognizer> owner_;
    };

    bool installed() const override { return modelInstalled; }
    QString describe(const QLocale&) const override { return QStringLiteral("scripted"); }
    void setVocabulary(const VoiceGrammar::Vocabulary& vocabulary) override {
        vocabularies.append(vocabulary);
    }
    void makeSession(Engine engine, const QLocale&, OnText text, Made made) override {
        asked.append(engine);
        const bool serves = engine == Engine::analyzer ? analyzerServes : legacyServes;
        if (!serves) {
            post([made] { made(nullptr, std::nullopt); });
            return;
        }
        if (startError) {
            post([made, error = *startError] { made(nullptr, error); });
            return;
        }
        onText = std::move(text);
        if (holdSessions) {
            held.append(made);
            return;
        }
        give(made);
    }

    /// Makes the sessions that `holdSessions` kept waiting.
    void releaseHeld() {
        for (const Made& made : std::exchange(held, {}))
            give(made);
    }
    /// Answers the finishes that `holdFinishes` kept waiting, with `text`.
    void answerFinishes(const QString& text) {
        for (const auto& done : std::exchange(finishes, {}))
            done(text);
    }

    QList<Made> held;
    QList<std::function<void(const QString&)>> finishes;

private:
    static void post(std::function<void()> work) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work),
                                  Qt::QueuedConnection);
    }
    void give(const Made& made) {
        ++sessionsMade;
        auto session = std::make_shared<std::unique_ptr<Session>>(
            std::make_unique<ScriptedSession>(shared_from_this()));
        post([made, session] { made(std::move(*session), std::nullopt); });
    }
};

} // namespace velmora::test
