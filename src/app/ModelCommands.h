#pragma once

#include "core/import/RivalImport.h"

namespace velmora {

class AppModel;
struct Theme;

/// The commands a user starts that only the model carries out, for the views
/// that offer them (the settings' tabs, the welcome tour): the layout
/// imports, the setup files, the themes and the command-line tool. Each reports a failure in
/// an alert and a success in a toast itself. Reached as
/// `ModelCommands::shared()`, the installed model's, or
/// `ModelCommands::of(model)`. Main thread only.
class ModelCommands {
public:
    virtual ~ModelCommands() = default;

    /// The commands of the installed model (`AppModel::shared()`); throws
    /// std::logic_error when no model is installed.
    static ModelCommands& shared();
    /// The commands of `model`, for a caller handed the model.
    static ModelCommands& of(AppModel& model);

    /// Makes the grid of the system's former Launchpad the board. True when
    /// the board changed.
    virtual bool importLaunchpad() = 0;
    /// Makes the layout another launcher keeps the board. True when the
    /// board changed.
    virtual bool importFrom(RivalImport::Source source) = 0;
    /// Asks for a layout backup or export of another launcher and makes it
    /// the board. True when the board changed.
    virtual bool importRivalFile() = 0;

    /// Asks where to save and writes the setup file of the board and the
    /// workspaces.
    virtual void exportSetup() = 0;
    /// Asks for a setup file and imports it; true when its adoption started.
    virtual bool importSetupPanel() = 0;

    /// Puts the theme's look into the settings and confirms with a toast.
    virtual void apply(const Theme& theme) = 0;
    /// Asks for a file and writes the current look as a theme file into it.
    virtual void exportTheme() = 0;
    /// Asks for a theme file, reads it and applies it.
    virtual void importTheme() = 0;

    /// Installs the command-line tool.
    virtual void installCLI() = 0;
};

} // namespace velmora
