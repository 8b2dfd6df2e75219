#include "intents/AskIntent.h"

#include "app/AppCatalog.h"
#include "core/ask/AskPlan.h"
#include "core/base/Localized.h"
#include "smart/AskEngine.h"

namespace velmora {

QString AskVelmoraIntent::title() {
    return Localized::text(QStringLiteral("Ask velmora"));
}

void AskVelmoraIntent::perform(Answered done) const {
    // The plan is made without submitting it to the launcher's Ask panel;
    // opened, it runs as the launcher's Return runs a plan, which also clears
    // the Ask state a question there left behind.
    const bool open = openIt;
    AskEngine::shared().propose(
        request, [open, done = std::move(done)](const std::optional<AskPlan>& plan) {
            if (!plan)
                return done(Localized::text(QStringLiteral("No matching apps")));
            if (open)
                AskEngine::shared().run(*plan);
            QStringList names;
            for (const QString& id : plan->apps)
                names.append(AppCatalog::shared().name(id));
            done(localizedAskName(*plan) + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
        });
}

} // namespace velmora
