#include "smart/AskIntent.h"

#include "app/AppModel.h"
#include "core/ask/AskPlan.h"
#include "core/base/Localized.h"
#include "smart/AskEngine.h"

namespace velmora {

QString AskVelmoraIntent::title() {
    return Localized::text(QStringLiteral("Ask velmora"));
}

void AskVelmoraIntent::perform(Answered done) const {
    // The launcher's own Ask state stays as it is: the plan is proposed and
    // opened without submitting it there.
    const bool open = openIt;
    AskEngine::shared().propose(
        request, [open, done = std::move(done)](const std::optional<AskPlan>& plan) {
            if (!plan)
                return done(Localized::text(QStringLiteral("No matching apps")));
            if (open)
                AskEngine::shared().open(*plan);
            QStringList names;
            for (const QString& id : plan->apps)
                names.append(AppModel::shared().name(id));
            done(localizedAskName(*plan) + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
        });
}

} // namespace velmora
