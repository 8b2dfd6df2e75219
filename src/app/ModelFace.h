#pragma once

namespace velmora {

class AppModel;

/// What the model's own services (`AppCatalog`, `Grid`, `WorkspaceLibrary`,
/// `Navigation`) ask of the model that made them and that only the model
/// has, reached through the model they were handed without its header (the
/// way `Grid::of(model)` reaches a sibling service). Main thread only.
namespace ModelFace {

/// `AppModel::persist`: false only in the screenshot mode, where nothing is
/// written.
bool persists(const AppModel& model);
/// `AppModel::adopting`: a setup's files are being written on the model's
/// writer.
bool adopting(const AppModel& model);
/// `AppModel::registerShortcuts`: the hot keys again, after the workspaces
/// they name changed.
void registerShortcuts(AppModel& model);

} // namespace ModelFace

} // namespace velmora
