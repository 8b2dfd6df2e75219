/*
 * Runs one push-to-talk voice command from key press to result, as a chain of asynchronous steps
 * on the main thread. `pressed()` opens a cycle, `begin()` checks access, `tryEngine()` asks for a
 * session, `released()` ends it, and `handle()` turns the final text into an action. Each delayed
 * answer carries the cycle number it was started with and is dropped once `cycle_` has moved on.
 * Results and failures leave through `finish()`, which shows the outcome and arms the return to
 * idle. The session moves through `session_`, `finishing_` and `answered_`, so it outlives its own
 * callback.
 */
#include "smart/VoiceCommander.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/search/AppKeywords.h"
#include "core/search/FuzzySearch.h"
#include "core/summon/VoiceCommand.h"
#include "platform/AppActivation.h"
#include "platform/AudioInput.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "system/Permissions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

namespace velmora {
namespace {

QString tr(const char* english) {
    return Localized::text(QString::fromUtf8(english));
}

// Takes the English template with its `%@` still in place, so the spoken or stored name never
// becomes part of the text that is looked up. The templates hold curly quotes, hence `fromUtf8`
// rather than a Latin-1 conversion.
QString formatted(const char* englishTemplate, const QString& value) {
    return Localized::format(QString::fromUtf8(englishTemplate), {value});
}

/// Why a cycle cannot listen, in this desktop's terms.
QString noAccessText(const VoiceCommander::Access& access) {
    // The microphone is reported first: with both missing, only the microphone text is shown, and
    // the model is mentioned once a microphone is there.
    if (!access.microphone)
        return tr("No microphone found: check your desktop's sound settings");
    return tr("Install the speech model (pocketsphinx-en-us) to use voice commands");
}

QString unavailableText() {
    return tr("On-device speech recognition isn't available for your language on this computer");
}

} // namespace

VoiceCommander& VoiceCommander::shared() {
    return Shared<VoiceCommander>::getOrMake();
}

VoiceCommander::VoiceCommander() : idleTimer_(new QTimer(this)), listenLimit_(new QTimer(this)) {
    idleTimer_->setSingleShot(true);
    idleTimer_->setInterval(kIdleAfterMs);
    connect(idleTimer_, &QTimer::timeout, this, [this] {
        // Only the cycle that finished goes back to idle: a newer one keeps
        // its result for its own full time.
        if (idleCycle_ == cycle_ && !state_.busy())
            setState(State::idle());
    });
    listenLimit_->setSingleShot(true);
    listenLimit_->setInterval(kListenLimitMs);
    // The key's release can be lost; the microphone never stays on for ever.
    connect(listenLimit_, &QTimer::timeout, this, [this] { released(); });
}

VoiceCommander::~VoiceCommander() = default;

void VoiceCommander::setState(const State& state) {
    // Compares kind and text together, so two failures with different reasons still notify.
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

void VoiceCommander::setHeard(const QString& heard) {
    if (heard_ == heard)
        return;
    heard_ = heard;
    emit heardChanged();
}

void VoiceCommander::pressed() {
    if (!Settings::shared().prefs().voice)
        return;
    if (state_.busy())
        return; // a second press while a cycle runs
    // Must come before `begin()`, which captures the number. From here on, answers meant for an
    // earlier cycle no longer match.
    ++cycle_;
    holding_ = true;
    setHeard({});
    // Set before `begin()`, whose callback goes on only while the state is still `starting`. It
    // also makes `busy()` true, which turns away a second press.
    setState(State::starting());
    // A press within 1.8 s of the last result would otherwise leave that cycle's timer running
    // into this one.
    idleTimer_->stop();
    Surfaces::installed().showVoicePanel();
    watchNames();
    begin();
}

void VoiceCommander::begin() {
    const quint64 cycle = cycle_;
    checkAccess(this, [this, cycle](Access access) {
        // Letting the key go early does not change the state, so a quick tap still passes here;
        // `sessionMade()` deals with it later.
        if (cycle != cycle_ || state_.kind != State::Kind::starting)
            return;
        if (!access.both()) {
            finish(State::failed(noAccessText(access)));
            return;
        }
        // Done on each press although `watchNames()` follows changes: names that changed before
        // the first press, or while voice was off, were not handed over.
        refreshVocabulary();
        tryEngine(SpeechRecognizer::Engine::analyzer, cycle);
    });
}

// Goes through at most two engines. An answer with neither session nor error means this engine is
// not available: `analyzer` then gives way to `legacy`, and after `legacy` the cycle fails. An
// error ends the cycle at once, without trying the other engine.
void VoiceCommander::tryEngine(SpeechRecognizer::Engine engine, quint64 cycle) {
    const std::shared_ptr<SpeechRecognizer> recognizer = Platform::find<SpeechRecognizer>();
    if (!recognizer) {
        finish(State::failed(unavailableText()));
        return;
    }
    QPointer<VoiceCommander> self(this);
    // Partial text arrives on the recogniser's thread.
    auto onText = [self, cycle](const QString& text) {
        // Queued to the application object, so `self` is tested and used on the main thread, where
        // the commander lives. Testing it on the recogniser's thread would race with its
        // destruction.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cycle, text] {
                // Partial text still in the queue when the result is out finds the state no longer
                // busy, so it cannot overwrite the final sentence.
                if (self && self->cycle_ == cycle && self->state_.busy())
                    self->setHeard(text);
            },
            Qt::QueuedConnection);
    };
    recognizer->makeSession(
        engine, QLocale::system(), onText,
        [self, cycle, engine](std::unique_ptr<SpeechRecognizer::Session> session,
                              const std::optional<QString>& error) {
            if (!self || self->cycle_ != cycle)
                return; // the session, if any, ends here
            if (error)
                self->finish(State::failed(*error));
            else if (session)
                self->sessionMade(std::move(session));
            else if (engine == SpeechRecognizer::Engine::analyzer)
                self->tryEngine(SpeechRecognizer::Engine::legacy, cycle);
            else
                self->finish(State::failed(unavailableText()));
        });
}

void VoiceCommander::sessionMade(std::unique_ptr<SpeechRecognizer::Session> session) {
    session_ = std::move(session);
    setState(State::listening());
    // The 30 s count listening only; the time spent on the access check and on making the session
    // is not included.
    listenLimit_->start();
    // The key went up while the session was being made.
    if (!holding_)
        released();
}

// Reached from the key, from the listening limit and from `sessionMade()`. Moving `session_` away
// makes a repeated call harmless: when the limit has fired, the real key release finds no session
// and returns.
void VoiceCommander::released() {
    holding_ = false;
    if (!session_)
        return; // a session still being made sees `holding` when it arrives
    listenLimit_->stop();
    finishing_ = std::move(session_);
    // State and `finishing_` are in place before `finish()` is called, so the callback finds them
    // right even if the answer comes before that call returns.
    setState(State::working());
    const quint64 cycle = cycle_;
    QPointer<VoiceCommander> self(this);
    finishing_->finish([self, cycle](const QString& text) {
        if (!self || self->cycle_ != cycle)
            return;
        // The session has answered; it goes once this call is over.
        self->answered_ = std::move(self->finishing_);
        // Resetting the session here directly would destroy it while its own code is still calling
        // this function. The queued call runs after that code has returned.
        QMetaObject::invokeMethod(
            self, [self] { self->answered_.reset(); }, Qt::QueuedConnection);
        self->handle(text);
    });
}

// For "open", names are tried from strict to loose: exact workspace name, app, then a workspace
// that matches only in part. So with an app "Mail" and a workspace "Mail and chat", "open mail"
// starts the app.
void VoiceCommander::handle(const QString& text) {
    setHeard(text);
    if (Text::trimmedSpaces(text).isEmpty()) {
        finish(State::failed(tr("Didn't catch that")));
        return;
    }
    const std::optional<VoiceCommand> command = VoiceCommand::parse(text);
    if (!command) {
        finish(State::failed(tr("Didn't catch that")));
        return;
    }
    WorkspaceLibrary& library = WorkspaceLibrary::shared();
    const auto openWorkspace = [&](const Workspace& workspace) {
        const Workspace chosen = workspace; // opening may change the list
        library.open(chosen, std::nullopt);
        finish(State::done(chosen.name));
    };
    if (command->isOpen()) {
        const QString name = command->text();
        // An exact workspace name comes before an app of the same name.
        for (const Workspace& workspace : library.workspaces()) {
            if (workspace.name.compare(name, Qt::CaseInsensitive) == 0) {
                openWorkspace(workspace);
                return;
            }
        }
        if (const std::optional<QString> id = app(name)) {
            AppCatalog& catalog = AppCatalog::shared();
            catalog.launch(*id);
            finish(State::done(formatted("Opening %@", catalog.name(*id))));
            return;
        }
        if (const std::optional<Workspace> found = workspace(name)) {
            openWorkspace(*found);
            return;
        }
        finish(State::failed(formatted("No app called \u201C%@\u201D", name)));
    } else if (command->isWorkspace()) {
        if (const std::optional<Workspace> found = workspace(command->text())) {
            openWorkspace(*found);
            return;
        }
        finish(State::failed(formatted("No workspace called \u201C%@\u201D", command->text())));
    } else if (command->isSearch()) {
        Navigation::shared().searchLauncher(command->text());
        finish(State::done(formatted("Searching for \u201C%@\u201D", command->text())));
    } else if (command->isShowGrid()) {
        Navigation::shared().showLauncher();
        finish(State::done(tr("Opening velmora")));
    } else {
        library.closeWorkspace(false, {});
        finish(State::done(tr("Workspace closed")));
    }
}

// Leaves the busy states, so a new press is accepted at once. The state lasts 1.8 s against the
// panel's 1.6 s, which keeps the result text in place until the panel's delay is over.
void VoiceCommander::finish(const State& state) {
    setState(state);
    Surfaces::installed().hideVoicePanel(kHideAfterSeconds);
    idleCycle_ = cycle_;
    idleTimer_->start();
}

// For "the photo editor" the candidates are "the photo editor", "photo editor" and "editor". A
// blank name gives no words and so no app.
std::optional<QString> VoiceCommander::app(const QString& named) const {
    const QStringList words = named.split(u' ', Qt::SkipEmptyParts);
    const Grid& grid = Grid::shared();
    const AppCatalog& catalog = AppCatalog::shared();
    // The whole name first, then with leading words dropped one by one.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString candidate = words.mid(i).join(u' ');
        const QStringList found = grid.search(candidate);
        if (found.isEmpty())
            continue;
        // Only the best hit is judged, by its display name. A score under 500, or none, moves on
        // to the shorter candidate instead of launching a doubtful match.
        const std::optional<int> score = FuzzySearch::score(candidate, catalog.name(found.first()));
        if (score && *score >= 500)
            return found.first();
    }
    return std::nullopt;
}

std::optional<Workspace> VoiceCommander::workspace(const QString& named) const {
    const QList<Workspace>& workspaces = WorkspaceLibrary::shared().workspaces();
    // A full pass for exact names comes first; otherwise "work" could pick "Homework" merely
    // because it stands earlier in the list.
    for (const Workspace& workspace : workspaces)
        if (workspace.name.compare(named, Qt::CaseInsensitive) == 0)
            return workspace;
    const QString spoken = named.toLower();
    for (const Workspace& workspace : workspaces) {
        const QString name = workspace.name.toLower();
        // Works both ways: "my work setup" finds "Work", and "work" finds "Work mail". The first
        // in list order wins. Every string contains the empty one, so a nameless workspace has to
        // be excluded.
        if (!name.isEmpty() && (spoken.contains(name) || name.contains(spoken)))
            return workspace;
    }
    return std::nullopt;
}

void VoiceCommander::checkAccess(QObject* context, std::function<void(Access)> done) {
    const std::shared_ptr<AudioInput> audio = Platform::find<AudioInput>();
    const std::shared_ptr<SpeechRecognizer> recognizer = Platform::find<SpeechRecognizer>();
    QPointer<QObject> guard(context);
    // Reaching the sound server can take a moment: never on the main thread.
    (void)QtConcurrent::run([audio, recognizer, guard, done = std::move(done)] {
        Access access;
        access.microphone = audio && audio->reachable();
        access.speech = recognizer && recognizer->installed();
        // `done` is always queued, so it never runs inside `checkAccess()` itself. If the context
        // has gone by then, it is not called at all.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, access] {
                if (guard)
                    done(access);
            },
            Qt::QueuedConnection);
    });
}

void VoiceCommander::enableFromSettings(std::function<void(bool)> done) {
    QPointer<VoiceCommander> self(this);
    checkAccess(this, [self, done = std::move(done)](Access access) {
        if (access.both()) {
            done(true);
            return;
        }
        Platform::get<AppActivation>().activate();
        const std::optional<int> go = Platform::get<Dialogs>().choose(
            tr("Voice commands need a microphone and the speech model"),
            tr("velmora will look for a microphone and for the speech model on this computer. "
               "velmora listens only while you hold the voice shortcut, recognises speech on "
               "this computer, and never saves or sends audio."),
            {tr("Continue"), tr("Cancel")});
        // An empty optional differs from 0 too, so an alert closed without a choice counts as
        // "Cancel".
        if (go != 0) {
            done(false);
            return;
        }
        // Checked afresh, so a microphone connected or a model installed while the alert was open
        // is enough.
        checkAccess(self, [done](Access now) {
            if (now.both()) {
                done(true);
                return;
            }
            // The speech model is a package, not a setting: the settings are
            // offered only for a missing microphone, and only where this
            // desktop has a page for it.
            const Permissions::Pane pane = now.microphone ? Permissions::Pane::speechRecognition
                                                          : Permissions::Pane::microphone;
            const bool offer = Permissions::canOpen(pane);
            const std::optional<int> open = Platform::get<Dialogs>().choose(
                tr("velmora can't use the microphone or speech recognition"),
                tr("Connect a microphone and allow it in your desktop's settings, and install "
                   "the speech model (the pocketsphinx-en-us package), then turn voice commands "
                   "on again."),
                offer ? QStringList{tr("Open your desktop's settings"), tr("Cancel")}
                      : QStringList{tr("OK")});
            // `offer` has to be tested as well: in the alert with the single "OK" button, index 0
            // is "OK".
            if (offer && open == 0)
                (void)Permissions::open(pane);
            done(false);
        });
    });
}

QString VoiceCommander::engineDescription(const QLocale& locale) {
    // The newer analyzer does not exist here; the built-in engine answers.
    if (const std::shared_ptr<SpeechRecognizer> recognizer = Platform::find<SpeechRecognizer>())
        return recognizer->describe(locale);
    return QStringLiteral("no speech recogniser installed");
}

VoiceGrammar::Vocabulary VoiceCommander::vocabulary() {
    const AppCatalog& catalog = AppCatalog::shared();
    VoiceGrammar::Vocabulary vocabulary;
    for (auto it = catalog.apps().constBegin(); it != catalog.apps().constEnd(); ++it)
        vocabulary.apps.append(catalog.name(it.key()));
    // Sorting makes the list independent of the catalog's iteration order. Workspaces keep the
    // library's order.
    vocabulary.apps.sort();
    for (const Workspace& workspace : WorkspaceLibrary::shared().workspaces())
        vocabulary.workspaces.append(workspace.name);
    for (const QStringList& words : AppKeywords::categoryWords())
        vocabulary.searchWords += words;
    vocabulary.searchWords.sort();
    return vocabulary;
}

void VoiceCommander::refreshVocabulary() {
    if (const std::shared_ptr<SpeechRecognizer> recognizer = Platform::find<SpeechRecognizer>())
        recognizer->setVocabulary(vocabulary());
}

void VoiceCommander::watchNames() {
    // The first connection stands for all three, so repeated presses do not connect again.
    if (namesWatch_[0])
        return;
    // New names reach the recogniser as they change, so that its grammar is
    // rebuilt off the main thread before the next press rather than during it.
    const auto changed = [this] {
        // The connections stay once made, so the setting is read at each change, not when
        // connecting.
        if (Settings::shared().prefs().voice)
            refreshVocabulary();
    };
    namesWatch_[0] = connect(&AppCatalog::shared(), &AppCatalog::appsChanged, this, changed);
    namesWatch_[1] =
        connect(&WorkspaceLibrary::shared(), &WorkspaceLibrary::workspacesChanged, this, changed);
    namesWatch_[2] = connect(&Grid::shared(), &Grid::boardChanged, this, changed);
}

} // namespace velmora
