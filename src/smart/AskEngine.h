#pragma once

#include "core/ask/AskApp.h"
#include "core/ask/AskPlan.h"
#include "core/base/Shared.h"
#include "core/workspaces/Workspace.h"
#include "platform/LanguageModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

struct Prefs;

/// Carries an Ask question from Return to a plan on the launcher's Ask
/// panel, and runs or saves the plan. It plans with the language model on
/// this computer when the user allows it and the model is there, else (and
/// when the model fails or proposes nothing usable) with the keyword
/// planner.
///
/// Planning is asynchronous: the saved layouts are read and the keyword
/// planner runs on a worker thread, and the model answers over its own
/// connection, so the main thread never waits. Each `submit` starts a new generation; every step of
/// an older one checks the generation and changes nothing (neither the phase nor `lastModelIssue`)
/// once it is superseded. Main thread only.
class AskEngine : public QObject {
    Q_OBJECT
public:
    /// The Ask state the panel draws.
    class Phase {
    public:
        enum class Kind { idle, thinking, ready, nothing };
        static Phase idle() { return Phase(Kind::idle); }
        /// A planning task works on `asked`.
        static Phase thinking() { return Phase(Kind::thinking); }
        /// A plan for `asked` is shown.
        static Phase ready(AskPlan plan) { return Phase(Kind::ready, std::move(plan)); }
        /// Planning `asked` found nothing.
        static Phase nothing() { return Phase(Kind::nothing); }

        Kind kind() const { return kind_; }
        /// The plan of `ready`; none otherwise.
        const std::optional<AskPlan>& plan() const { return plan_; }
        bool operator==(const Phase&) const = default;

    private:
        explicit Phase(Kind kind, std::optional<AskPlan> plan = std::nullopt)
            : kind_(kind), plan_(std::move(plan)) {}
        Kind kind_;
        std::optional<AskPlan> plan_;
    };

    /// Whether the model can be used now, and the line that says so.
    struct ModelStatus {
        bool ok = false;
        QString text;
        bool operator==(const ModelStatus&) const = default;
    };

    static AskEngine& shared();
    ~AskEngine() override;

    // ----- Observed state -------------------------------------------------

    const Phase& phase() const { return phase_; }
    void setPhase(const Phase& phase);
    /// The trimmed question `phase` belongs to.
    const QString& asked() const { return asked_; }
    void setAsked(const QString& asked);

    /// What the last attempt to plan with the model said (its needs and apps,
    /// or why it failed); no view shows it.
    const std::optional<QString>& lastModelIssue() const { return lastModelIssue_; }
    /// True while a planning task of `submit` runs.
    bool planning() const { return planning_; }
    /// Why the plan of the current question came from the keyword planner
    /// although the model was asked (it ran out of time, failed or proposed
    /// nothing usable), for the panel to say; none otherwise. Set before the
    /// phase that shows the plan, cleared with the question.
    const std::optional<QString>& fallback() const { return fallback_; }

    // ----- Operations -----------------------------------------------------

    /// Plans `question` (trimmed of spaces and tabs; a blank one is ignored)
    /// and shows the outcome, superseding any planning under way. The same
    /// question again while its plan is shown runs that plan.
    void submit(const QString& question);
    using Proposed = std::function<void(const std::optional<AskPlan>& plan)>;
    /// Plans `question` as it stands without touching the phase or `asked`;
    /// `done` is called once, later, on the main thread (not when the engine
    /// is destroyed first).
    void propose(const QString& question, Proposed done);
    /// Opens the plan now (switching the grid first when it names a saved
    /// layout), then clears the Ask state.
    void run(const AskPlan& plan);
    /// Opens the plan as `run` does but leaves the Ask state as it is.
    void open(const AskPlan& plan) const;
    /// Saves the plan as a workspace (replacing the one it is based on) and
    /// confirms once the file is written, then clears the Ask state. A failed
    /// write shows its error and leaves the plan on show.
    void save(const AskPlan& plan);
    /// The workspace `run` and `save` use: tiled on the screen under the
    /// pointer, or the saved workspace the plan is based on with its apps.
    Workspace workspace(const AskPlan& plan) const;
    /// Cancels the planning under way; the phase becomes idle and `asked`
    /// empty (the launcher does it each time it opens).
    void clear();

    // ----- The model --------------------------------------------------------

    /// Whether the model can be used now and the status line: the override
    /// when one is set, else the last known availability of the model at the
    /// settings' address (a fresh look starts in the background when that is
    /// older than a few seconds; `modelStatusChanged` follows a change).
    static ModelStatus modelStatus();
    /// A fixed status for the screenshot mode; none in normal use.
    static const std::optional<ModelStatus>& statusOverride();
    static void setStatusOverride(const std::optional<ModelStatus>& status);
    /// Where the settings say the model is.
    static LanguageModel::Endpoint endpoint(const Prefs& prefs);
    /// The status line of each availability.
    static ModelStatus statusFor(LanguageModel::Availability availability);

signals:
    void phaseChanged();
    void askedChanged();
    /// The model's availability (or the override) changed.
    void modelStatusChanged();

private:
    friend class Shared<AskEngine>;
    AskEngine();

    /// Everything a planning run needs, copied on the main thread before it
    /// starts.
    struct Context {
        /// The generation of the submit that plans; none for `propose`.
        std::optional<quint64> generation;
        QString question;
        QList<AskApp> apps;
        QList<Workspace> workspaces;
        QStringList layouts;
        bool useModel = false;
        LanguageModel::Endpoint endpoint;
    };
    using Current = std::function<bool()>;
    /// Plans for `propose` and (with its generation) `submit`: at each step a
    /// run of a superseded generation stops, and nothing more happens.
    void plan(const QString& question, std::optional<quint64> generation, Proposed done);
    void planWith(std::shared_ptr<Context> context, Current current, Proposed done);
    /// Plans with the keyword planner on a worker; `done` gets the plan on
    /// the main thread while `current` holds.
    void keywordPlan(const std::shared_ptr<Context>& context, Current current, Proposed done);
    /// Asks the model; `done` gets the plan, or the error text and whether
    /// the model ran out of time.
    using ModelDone =
        std::function<void(std::optional<AskPlan> plan, const QString& error, bool timedOut)>;
    void modelPlan(std::shared_ptr<Context> context, Current current, ModelDone done);
    /// The panel's line when the keyword planner answered for the model.
    static QString fallbackAfterTimeOut();
    static QString fallbackAfterFailure();
    /// Ends the planning of the current generation, if any.
    void supersede();
    /// Follows the installed model's availability.
    void watchModel();

    Phase phase_ = Phase::idle();
    QString asked_;
    std::optional<QString> lastModelIssue_;
    std::optional<QString> fallback_;
    std::optional<ModelStatus> statusOverride_;
    /// The generation of the newest `submit`; older ones are dropped.
    quint64 generation_ = 0;
    bool planning_ = false;
    /// The model session of the current `submit`, to stop when superseded.
    std::optional<std::pair<std::weak_ptr<LanguageModel>, int>> modelCall_;
    std::weak_ptr<LanguageModel> watched_;
    int watchToken_ = 0;
};

/// The name shown for a plan: the localized template name for a keyword
/// plan named after one of the ten templates, else its own name.
QString localizedAskName(const AskPlan& plan);

} // namespace velmora
