// The router of "velmora:" links: reads the verb and its arguments and calls
// one operation of the model or of a neighbouring service. Keeps no state
// and writes nothing itself.

#include "app/AppModel.h"

#include "app/LinkParts.h"
#include "app/Surfaces.h"
#include "core/base/InputLimits.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"
#include "core/workspaces/TriggerEngine.h"
#include "workspaces/TriggerCenter.h"

namespace velmora {
namespace {

void notFound(const QString& name) {
    Surfaces::installed().showToast(Localized::format(QStringLiteral("No workspace named “%@”"),
                                                      {InputLimits::shortened(name)}),
                                    QStringLiteral("questionmark.circle"), 3.0);
}

} // namespace

void AppModel::handle(const QString& link) {
    // Links come from other programs and the command line: one longer than
    // the app takes is refused whole, before anything reads it, and the
    // user is told.
    if (InputLimits::tooLong(link)) {
        if (link.startsWith(QLatin1String("velmora:")))
            Surfaces::installed().showToast(
                Localized::format(QStringLiteral("The link is longer than velmora takes "
                                                 "(at most %@ bytes)."),
                                  {QString::number(InputLimits::kMaxTextBytes)}),
                QStringLiteral("exclamationmark.triangle"), 3.0);
        return;
    }
    const std::optional<LinkParts> parts = LinkParts::parse(link);
    if (!parts) // another scheme, or no URL at all
        return;
    if (handleMore(*parts))
        return;
    const QString verb = parts->host.value_or(QString());
    if (verb == QLatin1String("toggle")) {
        toggleLauncher();
    } else if (verb == QLatin1String("settings")) {
        openSettings();
    } else if (verb == QLatin1String("workspace")) {
        if (const auto workspace = TriggerEngine::workspace(link, workspaces_))
            open(*workspace, std::nullopt);
        else
            notFound(parts->lastComponent);
    } else if (verb == QLatin1String("focus")) {
        TriggerCenter::shared().focusChanged(parts->path);
    } else {
        // No verb, "open", "show" and every verb not known here.
        showLauncher();
    }
}

bool AppModel::handleMore(const LinkParts& link) {
    if (!link.host)
        return false;
    const QString& verb = *link.host;
    if (verb == QLatin1String("close")) {
        closeWorkspace(false, {});
    } else if (verb == QLatin1String("focus-session")) {
        // By name ignoring case, or by the upper-case UUID text exactly.
        const Workspace* found = nullptr;
        for (const Workspace& workspace : workspaces_) {
            if (Text::equalsIgnoringCase(workspace.name, link.path) ||
                uuidText(workspace.id) == link.path) {
                found = &workspace;
                break;
            }
        }
        if (!found) {
            notFound(link.path);
            return true;
        }
        const Workspace workspace = *found; // `open` may replace the list
        open(workspace, LinkParts::minutes(link.item(QStringLiteral("minutes"))));
    } else if (verb == QLatin1String("search")) {
        searchLauncher(link.item(QStringLiteral("q")).value_or(QString()));
    } else if (verb == QLatin1String("layout")) {
        loadSavedLayout(link.path);
    } else if (verb == QLatin1String("ask")) {
        openAsk(link.item(QStringLiteral("q")).value_or(QString()));
    } else if (verb == QLatin1String("time-machine")) {
        openTimeMachine();
    } else {
        return false;
    }
    return true;
}

} // namespace velmora
