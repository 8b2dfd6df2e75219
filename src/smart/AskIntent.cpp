#include "smart/AskIntent.h"

#include "app/AppModel.h"
#include "core/ask/AskFallback.h"
#include "core/ask/AskPlan.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/grid/SavedLayouts.h"
#include "core/grid/VelmoraPaths.h"
#include "ui/ScreenUtil.h"

#include <QDir>

#include <vector>

namespace velmora {
namespace {

// The planning and running below stand in for the Ask engine's propose and
// run until it exists: the keyword planner over the same inputs the engine
// gives it, and the plan opened the way the engine opens one.

QList<AskApp> askApps(const AppModel& model) {
    std::vector<AskApp> apps;
    for (auto it = model.apps().constBegin(); it != model.apps().constEnd(); ++it) {
        const QString& id = it.key();
        if (model.board().hidden.contains(id) || id == Workspace::kOwnBundleID)
            continue;
        apps.push_back(
            {id, model.name(id), model.keywords().value(id), int(model.usage().count(id))});
    }
    Text::sortLocalizedStandard(apps, [](const AskApp& app) { return app.name; });
    return QList<AskApp>(apps.begin(), apps.end());
}

std::optional<AskPlan> proposePlan(const QString& request) {
    const AppModel& model = AppModel::shared();
    const SavedLayouts layouts(
        QDir(VelmoraPaths::support()).filePath(QStringLiteral("SavedLayouts")));
    return AskFallback::plan(request, askApps(model), model.workspaces(), layouts.names());
}

void runPlan(const AskPlan& plan) {
    AppModel& model = AppModel::shared();
    if (plan.gridLayout)
        model.loadSavedLayout(*plan.gridLayout);
    std::optional<Workspace::Rect> screen;
    if (const auto mouse = ScreenUtil::screenWithMouse()) {
        const QRectF frame = ScreenUtil::toQuartz(mouse->visibleFrame);
        screen = Workspace::Rect{frame.x(), frame.y(), frame.width(), frame.height()};
    }
    std::optional<Workspace> existing;
    if (plan.basedOn)
        for (const Workspace& workspace : model.workspaces())
            if (workspace.id == *plan.basedOn) {
                existing = workspace;
                break;
            }
    model.open(plan.workspace(screen, existing), std::nullopt);
}

/// The name a plan is shown by: a keyword template's name in the user's
/// language, any other name as it is.
QString planName(const AskPlan& plan) {
    if (plan.byModel || plan.basedOn)
        return plan.name;
    for (const AskFallback::Template& t : AskFallback::templates()) {
        if (t.name != plan.name)
            continue;
        const QString key = QStringLiteral("AskTemplate.") + plan.name;
        const QString text = Localized::text(key);
        return text == key ? plan.name : text;
    }
    return plan.name;
}

} // namespace

QString AskVelmoraIntent::title() {
    return Localized::text(QStringLiteral("Ask velmora"));
}

QString AskVelmoraIntent::perform() const {
    const std::optional<AskPlan> plan = proposePlan(request);
    if (!plan)
        return Localized::text(QStringLiteral("No matching apps"));
    if (openIt)
        runPlan(*plan);
    QStringList names;
    for (const QString& id : plan->apps)
        names.append(AppModel::shared().name(id));
    return planName(*plan) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

} // namespace velmora
