#pragma once

#include "settings/SettingsForm.h"

class QPushButton;

namespace velmora {

class Grid;
class ModelCommands;
class Navigation;

/// The General tab: how the app is present on the desktop (login, taskbar,
/// tray), imports from other launchers, the quick rearrangements, sync and
/// the own update check, game controllers, the command-line tool and the
/// welcome tour. Which launchers are present, whether the script exists and
/// whether a sync folder exists are read once, when the tab is made.
class GeneralTab : public SettingsForm {
    Q_OBJECT
public:
    GeneralTab(Settings& settings, Grid& grid, Navigation& navigation, ModelCommands& commands,
               QWidget* parent = nullptr);

    /// The "Check now" button: disabled while a check is under way.
    QPushButton* checkNowButton() const { return checkNow_; }

private:
    QPushButton* checkNow_ = nullptr;
};

} // namespace velmora
