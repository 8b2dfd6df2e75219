#pragma once

#include "core/grid/BoardStore.h"

#include <QString>

#include <functional>

namespace velmora {

class AppModel;

/// Where a setup from elsewhere (another computer's, through sync) is handed
/// to become the grid and the workspaces: the model adopts it
/// (`AppModel::adoptSetupLater`). A service that hands setups over takes
/// this face rather than the model's header; it is reached as
/// `SetupAdoption::shared()`, the installed model's, or
/// `SetupAdoption::of(model)`. Main thread only.
class SetupAdoption {
public:
    virtual ~SetupAdoption() = default;

    /// The adoption of the installed model (`AppModel::shared()`); throws
    /// std::logic_error when no model is installed.
    static SetupAdoption& shared();
    /// The adoption of `model`, for a caller handed the model.
    static SetupAdoption& of(AppModel& model);

    /// What became of a setup given to be adopted.
    struct Adoption {
        enum class Outcome {
            /// The grid and the workspaces are the setup's, and saved.
            adopted,
            /// Adopted, but the workspaces could not be written: they are in
            /// use, and would be gone after a restart.
            unsaved,
            /// Nothing replaced: the setup's workspaces take more than
            /// `Workspace::maxFileBytes()`, more than velmora reads back.
            tooLarge,
            /// Nothing replaced: the workspaces as they are could not be kept
            /// in their history, or the grid (with its history) not saved.
            notKept,
        };
        Outcome outcome = Outcome::adopted;
        /// Why, as a sentence for the user; empty when adopted.
        QString why;
    };

    /// Makes the setup `backup` the grid and the workspaces, the replaced
    /// ones kept in their histories under `reason`, with its files written
    /// away from the main thread; calls `done` with the outcome on the main
    /// thread.
    virtual void adoptSetupLater(const BoardStore::Backup& backup, const QString& reason,
                                 std::function<void(const Adoption&)> done) = 0;
};

} // namespace velmora
