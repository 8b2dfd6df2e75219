#pragma once

#include "settings/SettingsForm.h"

class QLineEdit;
class QPushButton;

namespace velmora {

class Grid;
class ModelCommands;

/// The Backup & History tab: moving the whole setup through a setup file,
/// named copies of the grid (saved layouts) and the layout history with
/// its restore. The two lists are read when the tab is made and again
/// whenever the grid says their stores changed, so they follow changes
/// made anywhere while the tab is shown.
class BackupTab : public SettingsForm {
    Q_OBJECT
public:
    BackupTab(Settings& settings, Grid& grid, ModelCommands& commands, QWidget* parent = nullptr);

    /// The folder of the saved layouts: "SavedLayouts" in the support folder.
    static QString savedLayoutsFolder();
    /// The date of a history entry as the list shows it: abbreviated date
    /// and standard time in the current locale.
    static QString dateText(const QDateTime& date);

    /// Reads the saved layouts and the history again and rebuilds their rows.
    void reloadLayouts();
    void reloadHistory();

private:
    QLineEdit* name_ = nullptr;
    QPushButton* save_ = nullptr;
    QWidget* layouts_ = nullptr;
    QWidget* history_ = nullptr;
    Grid& grid_;
};

} // namespace velmora
