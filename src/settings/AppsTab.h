#pragma once

#include "core/grid/InstalledApp.h"
#include "settings/SettingsForm.h"

#include <QDateTime>

#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class AppCatalog;
class AppUpdateCheck;
class Grid;
class Navigation;
class RowList;

/// The settings window's Apps tab: apps hidden from the grid (shown again
/// from here), apps with a name of the user's own (reset here), apps not
/// opened for 90 days (hidden or uninstalled from here), updates of the
/// user's other apps, and further folders the app scan looks in. Every
/// change goes through the grid's own operations, so it is saved and
/// reaches the grid as a change made on the grid would.
class AppsTab : public SettingsForm {
    Q_OBJECT
public:
    AppsTab(Settings& settings, AppCatalog& catalog, Grid& grid, Navigation& navigation,
            QWidget* parent = nullptr);

    using Unused = std::vector<std::pair<InstalledApp, std::optional<QDateTime>>>;

    /// Fills the list of apps not opened for `kUnusedDays` days: the apps
    /// this computer records no opening of within that time, by the latest
    /// opening velmora saw (the platform's own record where it keeps one).
    void loadUnused();
    const Unused& unused() const { return unused_; }
    bool loadedUnused() const { return loadedUnused_; }

    /// Asks for a folder and adds it to the folders the scan looks in.
    void addFolder();

    AppUpdateCheck& updates() const { return *updates_; }

    static constexpr int kUnusedDays = 90;

private:
    void showHidden();
    void showRenamed();
    void showUnused();
    void showUpdates();
    void showFolders();

    RowList* hidden_;
    RowList* renamed_;
    RowList* unusedRows_;
    RowList* updateRows_;
    RowList* folders_;
    QLabel* count_;
    QPushButton* check_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* packagesNote_ = nullptr;
    AppCatalog& catalog_;
    Grid& grid_;
    Navigation& navigation_;
    AppUpdateCheck* updates_;
    Unused unused_;
    bool loadedUnused_ = false;
};

} // namespace velmora
