#pragma once

#include "app/Surfaces.h"

#include <QPointer>

class QWidget;

namespace velmora {

/// The app's real surfaces: the launcher panel of `LauncherController`, the
/// app's own windows through `WindowManager` (each built by its view), the
/// icon cache, the launcher's triggers, the tray icon and its mini launcher. The entry installs
/// one; the tests install one too, so that the model's operations reach real views unless a test
/// records them instead.
///
/// A new window plugs in here: its case in `WindowRequest` and its branch in
/// `showWindow`, which builds its view and hands an open one the request.
class AppSurfaces : public Surfaces {
public:
    /// Makes the launcher panel show the grid (its root view) rather than a
    /// plain placeholder. The entry calls it once.
    static void showGridInLauncher();
    /// Has the launcher's panel made once the event loop runs, unless a
    /// showing made it first (`LauncherController::prepare`). The entry
    /// calls it once, after starting the model.
    static void prepareLauncher();
    /// Ends the shared services of the views that own worker threads (the
    /// icon cache, the file icons), their unstarted work dropped: the quit
    /// calls it once the surfaces are gone and before the application
    /// object goes.
    static void endWorkers();
    /// Ends the shared services made on first use that own windows (the
    /// voice panel): the quit calls it once the surfaces are gone and before
    /// the application object goes, as no window may outlive that.
    static void endViews();

    bool launcherShown() const override;
    void showLauncher() override;
    void hideLauncher() override;
    void searchLauncher(const QString& query) override;
    void keepLauncherOpen(bool keep) override;
    void openFolder(const QUuid& folder) override;
    void showFirstPage() override;
    void stepInLauncher(LauncherStep step) override;
    void updateLauncherTriggers() override;
    void updateShakeTrigger() override;
    void updateControllerInput() override;

    void showVoicePanel() override;
    void hideVoicePanel(double seconds) override;

    void warmIcons() override;
    void reloadIcons() override;

    void showWindow(const WindowRequest& request) override;
    void closeWindow(WindowID id) override;
    void updateTrayIcon() override;
    void toggleMiniLauncher(const QRect& anchor) override;
    void closeMiniLauncher() override;

    void showToast(const QString& text, const QString& symbol, double seconds) override;
    void tell(const QString& text, const QString& symbol) override;

private:
    QPointer<QWidget> miniLauncher_;
};

} // namespace velmora
