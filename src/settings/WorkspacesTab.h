#pragma once

#include "settings/SettingsForm.h"

#include <QList>
#include <QStringList>

class QMenu;

namespace velmora {

class AppCatalog;
class Navigation;
class WorkspaceLibrary;

class RowList;

/// The settings window's Workspaces tab: the saved workspaces and the way to
/// their editor, what closing a workspace does with the apps it opened, the
/// companion notch app's card, reading the active Focus directly, and the
/// apps a workspace never hides or quits. It edits settings only.
class WorkspacesTab : public SettingsForm {
    Q_OBJECT
public:
    WorkspacesTab(Settings& settings, AppCatalog& catalog, WorkspaceLibrary& library,
                  Navigation& navigation, QWidget* parent = nullptr);

    /// The installed apps "Add app" offers, as (name, bundle ID), by name in
    /// plain code-point order (apps already protected included).
    QList<std::pair<QString, QString>> addChoices() const;
    /// Adds the app to the protected apps, unless it is there already (then
    /// nothing is written).
    void protect(const QString& bundleID);
    /// Removes every occurrence of the app from the protected apps.
    void unprotect(const QString& bundleID);

    /// The bundle ID whose row has no "Remove": the file manager, which is
    /// never hidden or quit.
    static inline const QString kFixedProtectedApp = QStringLiteral("com.apple.finder");

private:
    void showWorkspaces();
    void showBridgeStatus();
    void showProtected();

    RowList* workspaces_;
    QLabel* bridgeStatus_;
    RowList* protected_;
    QMenu* addMenu_;
    AppCatalog& catalog_;
    WorkspaceLibrary& library_;
};

} // namespace velmora
