// Dock badges and the command-line tool of the app model.

#include "app/AppModel.h"

#include "app/CommandLineTool.h"
#include "app/Surfaces.h"
#include "core/base/Localized.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/DockBadges.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace velmora {

void AppModel::refreshBadges() {
    setRunning(runningApps());
    if (!prefs().showBadges) {
        setBadges({});
        return;
    }
    QStringList ids;
    for (const RunningApps::App& app : Platform::get<RunningApps>().running())
        if (app.regular && !app.bundleID.isEmpty())
            ids.append(app.bundleID);
    const std::shared_ptr<DockBadges> reader = Platform::find<DockBadges>();
    // The reader may be slow (one system program per app): it runs in the
    // background on its own copy of the list, and the result replaces the
    // badges on the main thread.
    // The model is only looked at on the main thread; one gone by then
    // drops the result.
    (void)QtConcurrent::run([ids, reader, model = QPointer<AppModel>(this)] {
        QHash<QString, QString> found;
        if (reader)
            for (const QString& id : ids)
                if (const auto badge = reader->badge(id); badge && !badge->isEmpty())
                    found.insert(id, *badge);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, found] {
                if (model)
                    model->setBadges(found);
            },
            Qt::QueuedConnection);
    });
}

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
    hideLauncher();
    Platform::get<AppActivation>().activate();
    Platform::get<Dialogs>().alert(Localized::text(QStringLiteral("Couldn't install the command")),
                                   error);
}

} // namespace velmora
