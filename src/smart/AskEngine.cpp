/*
 * Turns a typed question into a plan for a workspace and then opens or saves that plan. A submit
 * puts the phase to thinking, and planning copies its inputs, lists the saved layouts on a worker,
 * then asks the language model when it is wanted and available, or else matches keywords on a
 * worker. A submit's steps carry the generation they began with, so a late result is dropped once
 * a newer question or a clear has raised the counter. A proposal runs the same steps without a
 * generation and leaves the phase alone. The rest reports the model's availability and translates
 * the names of keyword plans.
 */
#include "smart/AskEngine.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "app/WorkspaceLibrary.h"
#include "core/ask/AskFallback.h"
#include "core/ask/AskModelTools.h"
#include "core/ask/ProposedWorkspace.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"
#include "core/base/Text.h"
#include "core/grid/SavedLayouts.h"
#include "core/host/VelmoraPaths.h"
#include "platform/Platform.h"
#include "platform/ScreenUtil.h"
#include "ui/Symbols.h"

#include <QDir>
#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace velmora {
namespace {} // namespace

AskEngine& AskEngine::shared() {
    return Shared<AskEngine>::getOrMake();
}

AskEngine::AskEngine() = default;

AskEngine::~AskEngine() {
    // The model can outlive the engine and would keep the observer, so it is taken off while the
    // model still exists. The reference is weak: a model that is already gone needs nothing.
    if (const auto model = watched_.lock())
        model->removeAvailabilityObserver(watchToken_);
    supersede();
}

// ----- Observed state ---------------------------------------------------------------

void AskEngine::setPhase(const Phase& phase) {
    // Setting an equal phase emits nothing, so listeners hear of real changes only.
    if (phase_ == phase)
        return;
    phase_ = phase;
    emit phaseChanged();
}

void AskEngine::setAsked(const QString& asked) {
    if (asked_ == asked)
        return;
    asked_ = asked;
    emit askedChanged();
}

// ----- Operations -------------------------------------------------------------------

void AskEngine::submit(const QString& question) {
    const QString q = Text::trimmedSpaces(question);
    // A blank question leaves the current plan and any planning under way as they are.
    if (q.isEmpty())
        return;
    // Submitting the same question again once its plan is ready runs the plan. The comparison is
    // by NFC form, so "café" matches whether its last letter is one code point or an e with a
    // combining accent.
    if (phase_.kind() == Phase::Kind::ready && Text::nfcEqual(q, asked_)) {
        run(*phase_.plan());
        return;
    }
    // This must come before generation_ is read below, because it raises the counter. With the
    // counter at 4, the new plan captures 5 and older callbacks holding 4 fail their check.
    supersede();
    setAsked(q);
    setPhase(Phase::thinking());
    planning_ = true;
    const quint64 generation = generation_;
    plan(q, generation, [this, generation, q](const std::optional<AskPlan>& plan) {
        // When the question has been superseded, planning_ and modelCall_ belong to the newer one,
        // so this returns before touching either.
        if (generation != generation_)
            return;
        planning_ = false;
        modelCall_.reset();
        if (asked_ != q)
            return;
        setPhase(plan ? Phase::ready(*plan) : Phase::nothing());
    });
}

// Without a generation the result always counts as current: a later submit neither drops it nor
// cancels its model call, and no fallback note is stored for it.
void AskEngine::propose(const QString& question, Proposed done) {
    plan(question, std::nullopt, std::move(done));
}

void AskEngine::run(const AskPlan& plan) {
    // The plan may be the one held in phase_, which clear() replaces, so it is used in full first.
    open(plan);
    clear();
}

void AskEngine::open(const AskPlan& plan) const {
    if (plan.gridLayout)
        Grid::shared().loadSavedLayout(*plan.gridLayout);
    WorkspaceLibrary::shared().open(workspace(plan), std::nullopt);
}

void AskEngine::save(const AskPlan& plan) {
    const Workspace saved = workspace(plan);
    // A failed write has shown its error; the plan stays so that it can be
    // saved again.
    if (!WorkspaceLibrary::shared().updateWorkspace(saved))
        return;
    Surfaces::installed().showToast(
        Localized::format(QString::fromUtf8("Saved workspace \u201C%@\u201D"), {saved.name}),
        QStringLiteral("square.and.arrow.down"), 1.8);
    clear();
}

// Builds the workspace from the plan at the time of the call, so the screen and the stored
// workspace are those of now and not those of the planning.
Workspace AskEngine::workspace(const AskPlan& plan) const {
    std::optional<Workspace::Rect> screen;
    // With no screen under the mouse the frame stays empty, and the plan is asked to build the
    // workspace without one.
    if (const auto under = ScreenUtil::screenWithMouse()) {
        const QRectF r = ScreenUtil::toQuartz(under->visibleFrame);
        screen = Workspace::Rect{r.x(), r.y(), r.width(), r.height()};
    }
    std::optional<Workspace> existing;
    // The library is searched again by id, which picks up edits made since the planning. A
    // workspace deleted in the meantime leaves `existing` empty.
    if (plan.basedOn) {
        for (const Workspace& w : WorkspaceLibrary::shared().workspaces()) {
            if (w.id == *plan.basedOn) {
                existing = w;
                break;
            }
        }
    }
    return plan.workspace(screen, existing);
}

void AskEngine::clear() {
    // Also invalidates a plan still being made, which could otherwise turn the phase to ready
    // after it has gone idle.
    supersede();
    setPhase(Phase::idle());
    setAsked(QString());
}

// Ends whatever the last submit started. Only the model call is actually cancelled; a folder
// listing or keyword match already on a worker runs to its end, and its result is dropped by the
// generation check.
void AskEngine::supersede() {
    ++generation_;
    planning_ = false;
    fallback_.reset();
    if (modelCall_) {
        if (const auto model = modelCall_->first.lock())
            model->cancel(modelCall_->second);
        modelCall_.reset();
    }
}

// ----- Planning -----------------------------------------------------------------------

void AskEngine::plan(const QString& question, std::optional<quint64> generation, Proposed done) {
    // One snapshot shared by all the later steps, so the model's tools, the reading of its answer
    // and the keyword planner work from the same apps, workspaces and settings even if these
    // change meanwhile.
    auto context = std::make_shared<Context>();
    context->generation = generation;
    context->question = question;
    context->apps = AppCatalog::shared().askApps();
    context->workspaces = WorkspaceLibrary::shared().workspaces();
    const Prefs& prefs = Settings::shared().prefs();
    context->useModel = prefs.askUseModel;
    context->endpoint = endpoint(prefs);
    const QString folder = QDir(VelmoraPaths::support()).filePath(QStringLiteral("SavedLayouts"));
    // True for a proposal, which has no generation; for a submit it is true until supersede()
    // raises the counter.
    Current current = [this, generation] { return !generation || *generation == generation_; };
    // The saved layouts are a folder listing: read on a worker. The watcher
    // hands the result back on a later turn of the event loop, never inside
    // this call.
    auto* watcher = new QFutureWatcher<QStringList>(this);
    // Connected before the future is set, so the finished signal cannot be missed. With the engine
    // as context object, the callback is not run after the engine is destroyed.
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, context, current = std::move(current), done = std::move(done)] {
                watcher->deleteLater();
                // A superseded listing ends here, before the model or the keyword planner is
                // started for it.
                if (!current())
                    return;
                context->layouts = watcher->result();
                planWith(context, current, done);
            });
    watcher->setFuture(QtConcurrent::run([folder] { return SavedLayouts(folder).names(); }));
}

void AskEngine::keywordPlan(const std::shared_ptr<Context>& context, Current current,
                            Proposed done) {
    // The keyword planner reads the whole question, which may come from
    // outside: it runs on a worker, and its plan is handed back on a later
    // turn of the event loop, dropped when a newer question has taken over.
    auto* watcher = new QFutureWatcher<std::optional<AskPlan>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [watcher, current = std::move(current), done = std::move(done)] {
                watcher->deleteLater();
                // When the question has been superseded `done` is not called at all, so callers
                // must not count on an answer to each request.
                if (current())
                    done(watcher->result());
            });
    // The lambda holds its own copies and no pointer to the engine, so the worker shares none of
    // the engine's members with the main thread.
    watcher->setFuture(
        QtConcurrent::run([question = context->question, apps = context->apps,
                           workspaces = context->workspaces, layouts = context->layouts] {
            return AskFallback::plan(question, apps, workspaces, layouts);
        }));
}

// Chooses between the two planners. Every way in which the model cannot deliver ends in
// `keywords`, so `done` gets a plan from the model or whatever keyword matching finds.
void AskEngine::planWith(std::shared_ptr<Context> context, Current current, Proposed done) {
    // `note` says why the keyword planner answers after the model was tried;
    // the panel shows it with the plan of a submit.
    const auto keywords = [this, context, current, done](const QString& note = QString()) {
        // Set before the keyword planner starts, so the note is in place when the phase turns to
        // ready. The calls that pass a note come after a check of `current`, which keeps an old
        // question from leaving its note on a newer one.
        if (context->generation && !note.isEmpty())
            fallback_ = note;
        keywordPlan(context, current, done);
    };
    const std::shared_ptr<LanguageModel> model = Platform::find<LanguageModel>();
    // The model was not tried here, so no note is given; the same holds when it turns out to be
    // unavailable.
    if (!context->useModel || !model) {
        keywords();
        return;
    }
    const auto usable = [this, context, current, done, keywords](bool ok) {
        if (!current())
            return;
        if (!ok) {
            keywords();
            return;
        }
        modelPlan(context, current,
                  [this, current, done, keywords](std::optional<AskPlan> plan, const QString& error,
                                                  bool timedOut) {
                      if (!current())
                          return;
                      // A non-empty error is what marks a failure. A missing plan with an empty
                      // error is caught by the next test.
                      if (!error.isEmpty()) {
                          qCWarning(logAsk, "the language model did not plan%s: %s",
                                    timedOut ? " in time" : "", qPrintable(error));
                          lastModelIssue_ = error;
                          keywords(timedOut ? fallbackAfterTimeOut() : fallbackAfterFailure());
                          return;
                      }
                      // A plan needs an app, a link or a workspace to build on. One that names
                      // only a grid layout is therefore treated as a failure and goes to the
                      // keyword planner. The issue line that modelPlan() stored is overwritten in
                      // that case.
                      if (!plan ||
                          (plan->apps.isEmpty() && plan->urls.isEmpty() && !plan->basedOn)) {
                          lastModelIssue_ = QStringLiteral("the model proposed no installed apps");
                          keywords(fallbackAfterFailure());
                          return;
                      }
                      done(plan);
                  });
    };
    // An override stands in for the availability check. Its answer is queued, so `usable` runs on
    // a later turn of the event loop and not inside this call.
    if (statusOverride_) {
        const bool ok = statusOverride_->ok;
        QMetaObject::invokeMethod(
            this, [usable, ok] { usable(ok); }, Qt::QueuedConnection);
        return;
    }
    // The model holds this callback with no Qt connection to drop it, so the guarded pointer is
    // tested before `usable` touches the engine.
    QPointer<AskEngine> self(this);
    model->checkAvailability(context->endpoint, [self, usable](LanguageModel::Availability a) {
        // Only `available` counts as usable; a model still being looked for sends this question to
        // keyword matching instead of making it wait.
        if (self)
            usable(a == LanguageModel::Availability::available);
    });
}

QString AskEngine::fallbackAfterTimeOut() {
    return localized("The local model didn't answer in time. Ask velmora used keyword matching "
                     "instead.");
}

QString AskEngine::fallbackAfterFailure() {
    return localized("The local model couldn't make a plan this time. Ask velmora used keyword "
                     "matching instead.");
}

// Reports either a plan with an empty error or no plan with a reason, which planWith() tells apart
// by the error text. Nothing is reported once the question has been superseded.
void AskEngine::modelPlan(std::shared_ptr<Context> context, Current current, ModelDone done) {
    // Looked up again because the availability answer may have come on a later turn, when the
    // model could have been removed.
    const std::shared_ptr<LanguageModel> model = Platform::find<LanguageModel>();
    if (!model) {
        done(std::nullopt, QStringLiteral("no language model is installed"), false);
        return;
    }
    // The tools answer from copies made now.
    const AppCatalog& app = AppCatalog::shared();
    const AskModelTools::FindAppsTool findApps{context->apps};
    const AskModelTools::ListWorkspacesTool listWorkspaces{
        AskModelTools::ListWorkspacesTool::linesFor(
            context->workspaces, [&app](const QString& id) { return app.name(id); })};
    const AskModelTools::ListLayoutsTool listLayouts{context->layouts};

    LanguageModel::Session session;
    session.instructions = AskModelTools::instructions();
    session.tools = {
        {AskModelTools::FindAppsTool::name(), AskModelTools::FindAppsTool::description(),
         AskModelTools::FindAppsTool::arguments(),
         [findApps](const QJsonObject& arguments) {
             // A missing or non-text "purpose" reads as an empty string, so a malformed tool call
             // still gets an answer.
             return findApps.call(arguments.value(QStringLiteral("purpose")).toString());
         }},
        {AskModelTools::ListWorkspacesTool::name(),
         AskModelTools::ListWorkspacesTool::description(),
         AskModelTools::ListWorkspacesTool::arguments(),
         [listWorkspaces](const QJsonObject&) { return listWorkspaces.call(); }},
        {AskModelTools::ListLayoutsTool::name(), AskModelTools::ListLayoutsTool::description(),
         AskModelTools::ListLayoutsTool::arguments(),
         [listLayouts](const QJsonObject&) { return listLayouts.call(); }},
    };
    session.schemaName = ProposedWorkspace::typeName();
    session.schema = ProposedWorkspace::schema();
    session.schemaInPrompt = true;
    session.temperature = 0.2;
    session.prompt = context->question;

    QPointer<AskEngine> self(this);
    const int token = model->respond(
        context->endpoint, session,
        [self, context, current, done](const LanguageModel::Answer& answer) {
            // The pointer is tested first because `current` reads the engine's own counter.
            if (!self || !current())
                return;
            if (!answer.content) {
                done(std::nullopt,
                     answer.error.isEmpty() ? QStringLiteral("the model gave no answer")
                                            : answer.error,
                     answer.timedOut);
                return;
            }
            QString error;
            const auto proposal = ProposedWorkspace::fromJson(*answer.content, &error);
            if (!proposal) {
                done(std::nullopt, error, false);
                return;
            }
            self->lastModelIssue_ = proposal->issueLine();
            // The proposal is resolved against the same snapshot the tools answered from, so names
            // the model was shown can be matched again.
            done(proposal->plan(context->question, context->apps, context->workspaces,
                                context->layouts,
                                [](const QString& symbol) { return Symbols::isMapped(symbol); }),
                 QString(), false);
        });
    // The session of a submit is stopped when a newer question supersedes it.
    if (context->generation && *context->generation == generation_)
        modelCall_ = std::make_pair(std::weak_ptr<LanguageModel>(model), token);
}

// ----- The model's status -------------------------------------------------------------

LanguageModel::Endpoint AskEngine::endpoint(const Prefs& prefs) {
    return {prefs.askModelURL, prefs.askModelName};
}

AskEngine::ModelStatus AskEngine::statusFor(LanguageModel::Availability availability) {
    using A = LanguageModel::Availability;
    switch (availability) {
    case A::available:
        return {true, localized("A local model is on: Ask velmora uses the on-device model.")};
    case A::notLocal:
        return {false, localized("This computer can't use a model server on another computer. "
                                 "Ask velmora uses keyword matching instead.")};
    case A::noModel:
        return {false, localized("The local model server has no model ready yet. Ask velmora "
                                 "uses keyword matching for now.")};
    case A::checking:
        return {false, localized("Looking for a local model on this computer\u2026")};
    // Leaves the switch for the return below, which also serves any value outside the enumeration.
    // Without a default label compilers can warn when a new availability is added.
    case A::noServer:
        break;
    }
    return {false, localized("The local model isn't available. Ask velmora uses keyword matching "
                             "instead.")};
}

AskEngine::ModelStatus AskEngine::modelStatus() {
    AskEngine& engine = shared();
    // An override hides the real model completely: neither its availability nor its observer is
    // touched.
    if (engine.statusOverride_)
        return *engine.statusOverride_;
    // Reading the status also starts the watch, so a caller that has asked once hears of later
    // changes through modelStatusChanged. It runs before the query so that a change the query sets
    // off is heard too.
    engine.watchModel();
    const std::shared_ptr<LanguageModel> model = Platform::find<LanguageModel>();
    if (!model)
        return statusFor(LanguageModel::Availability::noServer);
    return statusFor(model->availability(endpoint(Settings::shared().prefs())));
}

const std::optional<AskEngine::ModelStatus>& AskEngine::statusOverride() {
    return shared().statusOverride_;
}

// An empty value removes the override and brings back the model's own status.
void AskEngine::setStatusOverride(const std::optional<ModelStatus>& status) {
    AskEngine& engine = shared();
    if (engine.statusOverride_ == status)
        return;
    engine.statusOverride_ = status;
    emit engine.modelStatusChanged();
}

void AskEngine::watchModel() {
    const std::shared_ptr<LanguageModel> model = Platform::find<LanguageModel>();
    // Nothing to do while the installed model is the one already watched, or while there is
    // neither an installed nor a watched one. This makes the call cheap enough for each status
    // read.
    if (model == watched_.lock())
        return;
    // The token belongs to the old model, so it is used there before being overwritten.
    if (const auto old = watched_.lock())
        old->removeAvailabilityObserver(watchToken_);
    watched_ = model;
    watchToken_ = 0;
    if (model) {
        QPointer<AskEngine> self(this);
        watchToken_ = model->observeAvailability([self] {
            if (self)
                emit self->modelStatusChanged();
        });
    }
}

// ----- Names ----------------------------------------------------------------------------

namespace {

/// The translation keys of the keyword templates' names, written out so that
/// the extraction of the texts finds them.
[[maybe_unused]] constexpr const char* kTemplateNameKeys[] = {
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Call"),
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Writing"),
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Coding"),
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Design"),
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Inbox"),
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Research"),
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Photos"),
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Video"),
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Music"),
    QT_TRANSLATE_NOOP("Localizable", "AskTemplate.Planning"),
};

} // namespace

// Gives the name to show for a plan, translating it only when it is the name of a keyword
// template.
QString localizedAskName(const AskPlan& plan) {
    // Names from the model or from an existing workspace stay as written, even if they happen to
    // equal a template's name.
    if (plan.byModel || plan.basedOn)
        return plan.name;
    for (const AskFallback::Template& t : AskFallback::templates()) {
        if (t.name != plan.name)
            continue;
        const QString key = QStringLiteral("AskTemplate.") + plan.name;
        const QString text = Localized::text(key);
        // Getting the key back means there is no translation. A template named "Coding" looks up
        // "AskTemplate.Coding" and, if that same text returns, is shown as "Coding" and not as the
        // raw key.
        return text == key ? plan.name : text;
    }
    return plan.name;
}

} // namespace velmora
