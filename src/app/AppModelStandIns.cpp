// Operations of the app model that belong to features not built yet
// (setup files). Each is the least those callers need and is replaced by its
// feature.

#include "app/AppModel.h"

#include "core/base/Clock.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "core/grid/VelmoraPaths.h"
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
        hideLauncher();
        Platform::get<AppActivation>().activate();
        Platform::get<Dialogs>().alert(
            Localized::text(QStringLiteral("That isn't a velmora setup file")), error);
        return;
    }
    QString saveError;
    // The workspaces are in use either way; a failed write (a full disk)
    // keeps the old file and is said instead of the success, since the
    // imported workspaces would be gone after a restart.
    if (!adoptSetup(*backup, Localized::text(QStringLiteral("Imported setup")), &saveError))
        Toast::show(Localized::format(QStringLiteral("Couldn't save workspaces: %@"), {saveError}),
                    QStringLiteral("exclamationmark.triangle"), 3.0);
    else
        Toast::show(Localized::text(QStringLiteral("Setup imported")),
                    QStringLiteral("square.and.arrow.down"), 1.8);
}

bool AppModel::adoptSetup(const BoardStore::Backup& backup, const QString& reason, QString* error) {
    commit(backup.board, reason);
    reconcile(std::nullopt);
    setWorkspaces(backup.workspaces);
    if (!persist_)
        return true;
    const bool saved = Workspace::save(workspaces_, VelmoraPaths::workspaces(), error);
    CloudSync::shared().boardChanged();
    registerShortcuts();
    SpotlightIndex::shared().update();
    HabitCenter::shared().refresh();
    return saved;
}

} // namespace velmora
