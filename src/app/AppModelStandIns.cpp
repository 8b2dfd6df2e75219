// Operations of the app model that belong to features not built yet
// (setup files). Each is the least those callers need and is replaced by its
// feature.

#include "app/AppModel.h"

#include "core/base/Clock.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "core/grid/VelmoraPaths.h"
#include "launcher/LauncherController.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "smart/HabitCenter.h"
#include "system/CloudSync.h"
#include "system/SpotlightIndex.h"
#include "ui/Toast.h"

namespace velmora {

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
