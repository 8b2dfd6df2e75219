// The command-line tool of the app model.

#include "app/AppModel.h"

#include "app/CommandLineTool.h"
#include "app/Surfaces.h"
#include "core/base/Localized.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

namespace velmora {

// Installs the shell command and reports the outcome: a short toast when it worked, otherwise a
// dialog with the error text that the installer filled in.
QString AppModel::cliPath() {
    return CommandLineTool::cliPath();
}

void AppModel::installCLI() {
    QString error;
    if (CommandLineTool::install(&error)) {
        Surfaces::installed().showToast(
            Localized::text(QStringLiteral("Installed ~/.local/bin/velmora")),
            QStringLiteral("terminal"), 1.8);
        return;
    }
    // Hide, activate, then alert: importSetup uses the same order for its own error dialog.
    hideLauncher();
    Platform::get<AppActivation>().activate();
    Platform::get<Dialogs>().alert(Localized::text(QStringLiteral("Couldn't install the command")),
                                   error);
}

} // namespace velmora
