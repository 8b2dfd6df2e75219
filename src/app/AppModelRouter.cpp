// The router of "velmora:" links: reads the verb and its arguments and calls
// one operation of the model or of a neighbouring service, as the one table
// of verbs below says. Keeps no state and writes nothing itself.

#include "app/AppModel.h"

#include "app/LinkParts.h"
#include "app/Surfaces.h"
#include "core/base/InputLimits.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"
#include "core/workspaces/TriggerEngine.h"

#include <algorithm>
#include <iterator>

namespace velmora {
namespace {

void notFound(const QString& name) {
    Surfaces::installed().showToast(Localized::format(QStringLiteral("No workspace named “%@”"),
                                                      {InputLimits::shortened(name)}),
                                    QStringLiteral("questionmark.circle"), 3.0);
}

/// A link as the router reads it: the text as it arrived and its parts.
struct Link {
    const QString& text;
    const LinkParts& parts;

    QString query(const char* item) const {
        return parts.item(QLatin1String(item)).value_or(QString());
    }
};

/// A timed focus session: the workspace by name ignoring case, or by the
/// upper-case UUID text exactly.
void focusSession(AppModel& model, const Link& link) {
    const QList<Workspace>& workspaces = model.workspaces();
    const auto found = std::find_if(workspaces.begin(), workspaces.end(), [&](const Workspace& w) {
        return Text::equalsIgnoringCase(w.name, link.parts.path) ||
               uuidText(w.id) == link.parts.path;
    });
    if (found == workspaces.end())
        return notFound(link.parts.path);
    const Workspace workspace = *found; // `open` may replace the list
    model.open(workspace, LinkParts::minutes(link.parts.item(QStringLiteral("minutes"))));
}

/// The verbs of the app's links and what each does. A verb is compared
/// exactly, letter case included; no verb, "open", "show" and every verb not
/// listed here show the launcher.
const struct Verb {
    QLatin1String verb;
    void (*run)(AppModel& model, const Link& link);
} kVerbs[] = {
    {QLatin1String("toggle"), [](AppModel& model, const Link&) { model.toggleLauncher(); }},
    {QLatin1String("settings"), [](AppModel& model, const Link&) { model.openSettings(); }},
    {QLatin1String("workspace"),
     [](AppModel& model, const Link& link) {
         if (const auto workspace = TriggerEngine::workspace(link.text, model.workspaces()))
             model.open(*workspace, std::nullopt);
         else
             notFound(link.parts.lastComponent);
     }},
    {QLatin1String("focus"),
     [](AppModel& model, const Link& link) { emit model.focusModeChanged(link.parts.path); }},
    {QLatin1String("close"), [](AppModel& model, const Link&) { model.closeWorkspace(false, {}); }},
    {QLatin1String("focus-session"), focusSession},
    {QLatin1String("search"),
     [](AppModel& model, const Link& link) { model.searchLauncher(link.query("q")); }},
    {QLatin1String("layout"),
     [](AppModel& model, const Link& link) { model.loadSavedLayout(link.parts.path); }},
    {QLatin1String("ask"),
     [](AppModel& model, const Link& link) { model.openAsk(link.query("q")); }},
    {QLatin1String("time-machine"), [](AppModel& model, const Link&) { model.openTimeMachine(); }},
};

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
    const auto verb = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& v) {
        return parts->host && *parts->host == v.verb;
    });
    if (verb == std::end(kVerbs))
        return showLauncher();
    verb->run(*this, Link{link, *parts});
}

} // namespace velmora
