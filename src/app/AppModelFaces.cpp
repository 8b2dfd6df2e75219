// The model's services reached from the model, and what they ask of the
// model: defined here so that the services' own files need only the
// forward-declared model.

#include "app/AppCatalog.h"
#include "app/AppModel.h"
#include "app/Grid.h"
#include "app/Hotkeys.h"
#include "app/ModelCommands.h"
#include "app/ModelFace.h"
#include "app/Navigation.h"
#include "app/SetupAdoption.h"
#include "app/WorkspaceLibrary.h"

namespace velmora {

// Lets callers reach the app model's services either through the shared model or through a model
// they hold. Each call is passed straight on to the model, so no state is kept here and the
// references returned belong to that model. Most services are objects the model hands out, while
// two are the model itself seen through another type.
AppCatalog& AppCatalog::shared() {
    return AppModel::shared().catalog();
}

AppCatalog& AppCatalog::of(AppModel& model) {
    return model.catalog();
}

const AppCatalog& AppCatalog::of(const AppModel& model) {
    return model.catalog();
}

// Unlike shared(), this gives null when no shared model is found, so callers must check the
// result.
AppCatalog* AppCatalog::find() {
    const auto model = Shared<AppModel>::find();
    return model ? &model->catalog() : nullptr;
}

Grid& Grid::shared() {
    return AppModel::shared().grid();
}

Grid& Grid::of(AppModel& model) {
    return model.grid();
}

const Grid& Grid::of(const AppModel& model) {
    return model.grid();
}

WorkspaceLibrary& WorkspaceLibrary::shared() {
    return AppModel::shared().workspaceLibrary();
}

WorkspaceLibrary* WorkspaceLibrary::find() {
    const auto model = Shared<AppModel>::find();
    return model ? &model->workspaceLibrary() : nullptr;
}

WorkspaceLibrary& WorkspaceLibrary::of(AppModel& model) {
    return model.workspaceLibrary();
}

Navigation& Navigation::shared() {
    return AppModel::shared().navigation();
}

Navigation& Navigation::of(AppModel& model) {
    return model.navigation();
}

Hotkeys& Hotkeys::shared() {
    return AppModel::shared().hotkeys();
}

Hotkeys& Hotkeys::of(AppModel& model) {
    return model.hotkeys();
}

// The model itself is returned here, not a part of it, so this reference and AppModel::shared()
// name the same object.
SetupAdoption& SetupAdoption::shared() {
    return AppModel::shared();
}

SetupAdoption& SetupAdoption::of(AppModel& model) {
    return model;
}

ModelCommands& ModelCommands::shared() {
    return AppModel::shared();
}

ModelCommands& ModelCommands::of(AppModel& model) {
    return model;
}

bool ModelFace::persists(const AppModel& model) {
    return model.persist();
}

bool ModelFace::adopting(const AppModel& model) {
    return model.adopting();
}

void ModelFace::registerShortcuts(AppModel& model) {
    model.registerShortcuts();
}

} // namespace velmora
