#pragma once

#include "core/base/Shared.h"
#include "core/summon/VoiceGrammar.h"
#include "core/workspaces/Workspace.h"
#include "platform/SpeechRecognizer.h"

#include <QLocale>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace velmora {

/// Push-to-talk voice commands. While the voice hot key is held the
/// microphone is transcribed on this computer; when it goes up the final
/// text is parsed (`VoiceCommand::parse`) and carried out: open an app or a
/// workspace, search in the launcher, show the launcher or close the active
/// workspace. The voice panel (`VoiceHUD`) shows each stage. Observable
/// through `state` and `heard`; main thread only.
///
/// A cycle cannot listen for ever: it ends as if the key went up after
/// `kListenLimitMs` of listening, and when the hot keys are registered
/// again while the key is held (the release would be lost).
class VoiceCommander : public QObject {
    Q_OBJECT
public:
    /// The stage of the current or last utterance.
    struct State {
        enum class Kind { idle, starting, listening, working, done, failed };
        Kind kind = Kind::idle;
        /// What happened (`done`) or why nothing did (`failed`).
        QString text;

        static State idle() { return {}; }
        static State starting() { return {Kind::starting, {}}; }
        static State listening() { return {Kind::listening, {}}; }
        static State working() { return {Kind::working, {}}; }
        static State done(const QString& text) { return {Kind::done, text}; }
        static State failed(const QString& text) { return {Kind::failed, text}; }
        /// True while a cycle runs (starting, listening or working).
        bool busy() const {
            return kind == Kind::starting || kind == Kind::listening || kind == Kind::working;
        }
        bool operator==(const State&) const = default;
    };

    /// What "allowed" means here: a capture source can be reached, and the
    /// speech model is installed.
    struct Access {
        bool microphone = false;
        bool speech = false;
        bool both() const { return microphone && speech; }
    };

    static VoiceCommander& shared();
    ~VoiceCommander() override;

    const State& state() const { return state_; }
    /// Notifies only on a change; starts nothing (the screenshot mode stages
    /// the panel with it).
    void setState(const State& state);
    const QString& heard() const { return heard_; }
    void setHeard(const QString& heard);

    /// True while the voice key is down.
    bool holding() const { return holding_; }
    /// True while a speech session records.
    bool listening() const { return session_ != nullptr; }

    /// The voice key went down.
    void pressed();
    /// The voice key went up.
    void released();
    /// Runs one recognised sentence.
    void handle(const QString& text);
    /// The bundle ID of the app meant by a spoken name.
    std::optional<QString> app(const QString& named) const;
    /// The workspace meant by a spoken name.
    std::optional<Workspace> workspace(const QString& named) const;

    /// Turning voice commands on in the settings: explains what is needed
    /// in an alert, checks it, and says what is missing in a second alert.
    /// `done` (on the main thread) is told whether voice commands may be used.
    void enableFromSettings(std::function<void(bool allowed)> done);
    /// Checks the microphone and the speech model off the main thread;
    /// `done` runs on the main thread while `context` lives.
    static void checkAccess(QObject* context, std::function<void(Access)> done);
    /// One line naming the speech engine this computer would use for `locale`.
    static QString engineDescription(const QLocale& locale);

    /// The names the recogniser listens for, from the model now.
    static VoiceGrammar::Vocabulary vocabulary();

    /// The return to `idle` 1.8 s after a result (single-shot).
    QTimer& idleTimer() const { return *idleTimer_; }
    /// The end of listening after `kListenLimitMs` (single-shot).
    QTimer& listenLimitTimer() const { return *listenLimit_; }

    static constexpr double kHideAfterSeconds = 1.6;
    static constexpr int kIdleAfterMs = 1800;
    static constexpr int kListenLimitMs = 30000;

signals:
    void stateChanged();
    void heardChanged();

private:
    friend class Shared<VoiceCommander>;
    VoiceCommander();
    void begin();
    void tryEngine(SpeechRecognizer::Engine engine, quint64 cycle);
    void sessionMade(std::unique_ptr<SpeechRecognizer::Session> session);
    void finish(const State& state);
    void watchNames();
    void refreshVocabulary();

    State state_;
    QString heard_;
    bool holding_ = false;
    std::unique_ptr<SpeechRecognizer::Session> session_;
    /// The session being finished, kept until it has answered.
    std::unique_ptr<SpeechRecognizer::Session> finishing_;
    /// A session that has answered, dropped once its answer has returned.
    std::unique_ptr<SpeechRecognizer::Session> answered_;
    /// Counts cycles: late answers of an earlier cycle are dropped, and the
    /// return to `idle` belongs to the cycle that finished.
    quint64 cycle_ = 0;
    quint64 idleCycle_ = 0;
    QTimer* idleTimer_;
    QTimer* listenLimit_;
    QMetaObject::Connection namesWatch_[3];
};

} // namespace velmora
