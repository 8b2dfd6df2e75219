// Operations of the app model that belong to features not built yet
// (workspace sessions, Ask, setup files). Each is the
// least those callers need and is replaced by its feature.

#include "app/AppModel.h"

#include "core/base/Clock.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "core/grid/VelmoraPaths.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "smart/HabitCenter.h"
#include "system/CloudSync.h"
#include "system/ServiceCalls.h"
#include "system/SpotlightIndex.h"
#include "ui/Toast.h"

namespace velmora {

/// Stand-in: records the session and makes the workspace the active one; no
/// app, file or link is opened, no window placed and a timed session does
/// not end by itself.
void AppModel::open(const Workspace& workspace, std::optional<int> minutes) {
    ServiceCalls::note(QStringLiteral("AppModel.open"));
    LauncherController::shared().hide();
    WorkspaceSession session;
    session.workspace = workspace.id;
    session.started = Clock::current().now();
    if (minutes)
        session.ends = session.started.addSecs(qint64(*minutes) * 60);
    setSession(session);
    setActiveWorkspace(workspace.id);
    if (minutes)
        Toast::show(workspace.name + Localized::text(QStringLiteral(" focus: ")) +
                        QString::number(*minutes) + Localized::text(QStringLiteral(" minutes")),
                    QStringLiteral("timer"), 1.8);
}

/// Stand-in: ends the session without touching any app.
void AppModel::closeWorkspace(bool silently, const QSet<QString>& keep) {
    Q_UNUSED(keep)
    ServiceCalls::note(QStringLiteral("AppModel.closeWorkspace"));
    if (!session_) {
        setActiveWorkspace(std::nullopt);
        return;
    }
    const QString name = activeWorkspaceName().value_or(QString());
    setSession(std::nullopt);
    setActiveWorkspace(std::nullopt);
    if (!silently)
        Toast::show(name + Localized::text(QStringLiteral(" closed")),
                    QStringLiteral("rectangle.3.group"), 1.8);
}

QList<Workspace> AppModel::shownWorkspaces() const {
    if (showAllApps_ || !focusFilter_)
        return workspaces_;
    return focusFilter_->offeredWorkspaces(workspaces_);
}

std::optional<QString> AppModel::activeWorkspaceName() const {
    if (!activeWorkspace_)
        return std::nullopt;
    for (const Workspace& workspace : workspaces_)
        if (workspace.id == *activeWorkspace_)
            return workspace.name;
    return std::nullopt;
}

/// Stand-in: shows the launcher with the question; there is no Ask engine to
/// submit it to yet.
void AppModel::openAsk(const QString& question) {
    ServiceCalls::note(QStringLiteral("AppModel.openAsk"));
    LauncherController::shared().show();
    LauncherController::shared().state().setQuery(QStringLiteral("? ") + question);
}

void AppModel::importSetup(const QString& fromPath) {
    QString error;
    std::optional<BoardStore::Backup> backup;
    // The path comes from outside (a second start's argument): only a regular
    // file within the cap is read, so a FIFO or a device cannot stall the app.
    if (const auto data = FileIO::read(fromPath, kMaxSetupFileBytes, &error)) {
        if (const auto json = Json::parse(*data, &error))
            backup = BoardStore::Backup::fromJson(*json, &error);
    }
    if (!backup) {
        LauncherController::shared().hide();
        Platform::get<AppActivation>().activate();
        Platform::get<Dialogs>().alert(
            Localized::text(QStringLiteral("That isn't a velmora setup file")), error);
        return;
    }
    commit(backup->board, Localized::text(QStringLiteral("Imported setup")));
    reconcile(std::nullopt);
    setWorkspaces(backup->workspaces);
    if (persist_) {
        // The import itself succeeded (the workspaces are in use); a failed
        // write is noted for the developer, as before nothing is shown.
        if (QString saveError;
            !Workspace::save(workspaces_, VelmoraPaths::workspaces(), &saveError))
            qWarning("velmora: the imported workspaces could not be saved: %s",
                     qPrintable(saveError));
        CloudSync::boardChanged();
        registerShortcuts();
        SpotlightIndex::shared().update();
        HabitCenter::shared().refresh();
    }
    Toast::show(Localized::text(QStringLiteral("Setup imported")),
                QStringLiteral("square.and.arrow.down"), 1.8);
}

} // namespace velmora
