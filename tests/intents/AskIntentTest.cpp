// "Ask velmora" for other programs: a plan's summary, opened when asked.

#include "intents/AskIntent.h"

#include "smart/AskEngine.h"
#include "support/Wait.h"
#include "support/WorkspaceFixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;

struct AskFixture : WorkspaceFixture {
    Workspace writing = workspace("Writing", {"notes"});

    AskFixture() {
        QHash<QString, InstalledApp> apps;
        for (const char* name : {"Skyper", "Notes", "Mailbox"}) {
            const QString id = QString::fromUtf8(name).toLower();
            apps.insert(id,
                        InstalledApp{id, QString::fromUtf8(name), DeferredRunningApps::path(id)});
        }
        m.setApps(apps);
        m.setWorkspaces({writing});
        // The keyword planner: no language model is asked.
        Prefs prefs = m.prefs();
        prefs.askUseModel = false;
        m.setPrefs(prefs);
    }
};

/// The intent's answer, once it has come.
QString ask(const char* request, bool openIt) {
    std::optional<QString> summary;
    AskVelmoraIntent{QString::fromUtf8(request), openIt}.perform(
        [&](const QString& text) { summary = text; });
    EXPECT_TRUE(waitUntil([&] { return summary.has_value(); })) << request;
    return summary.value_or(QString());
}

TEST(AskIntentTest, SummarisesThePlanAndOpensItOnlyWhenAsked) {
    const struct {
        const char* request;
        bool openIt;
        const char* summary;
        bool opens;
    } rows[] = {
        // A keyword template, named by its (localized) template name.
        {"client call with Skyper", false, "Call: Skyper", false},
        // Spaces around the request reach the planner as they are.
        {"  client call with Skyper  ", false, "Call: Skyper", false},
        // A saved workspace's plan is shown by that workspace's own name.
        {"my writing", false, "Writing: Notes", false},
        {"my writing", true, "Writing: Notes", true},
        // No plan: nothing opens, whatever "Open it" says.
        {"xyzzy plugh", true, "No matching apps", false},
    };
    for (const auto& row : rows) {
        AskFixture f;
        const QString summary = ask(row.request, row.openIt);
        EXPECT_EQ(summary, QString::fromUtf8(row.summary)) << row.request;
        EXPECT_EQ(f.m.activeWorkspace().has_value(), row.opens) << row.request;
    }
}

// Opened, the plan runs as the launcher's Return runs one: a plan left on
// the launcher's Ask panel goes; only proposed, it stays.
TEST(AskIntentTest, OpeningThePlanClearsTheLaunchersAskState) {
    for (const bool openIt : {false, true}) {
        AskFixture f;
        AskEngine& engine = AskEngine::shared();
        AskPlan shown;
        shown.name = QStringLiteral("Shown");
        shown.apps = {QStringLiteral("mailbox")};
        engine.setAsked(QStringLiteral("shown"));
        engine.setPhase(AskEngine::Phase::ready(shown));
        EXPECT_EQ(ask("client call with Skyper", openIt), QStringLiteral("Call: Skyper"));
        EXPECT_EQ(f.m.activeWorkspace().has_value(), openIt);
        EXPECT_EQ(engine.phase(),
                  openIt ? AskEngine::Phase::idle() : AskEngine::Phase::ready(shown))
            << openIt;
        EXPECT_EQ(engine.asked(), openIt ? QString() : QStringLiteral("shown")) << openIt;
    }
}

TEST(AskIntentTest, OpensTheAppsTheSummaryLists) {
    AskFixture f;
    const QString summary = ask("client call with Skyper", true);
    EXPECT_EQ(summary, QStringLiteral("Call: Skyper"));
    ASSERT_TRUE(f.m.session());
    EXPECT_EQ(f.m.session()->launched, QStringList({"skyper"}));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Call workspace"));
}

} // namespace
} // namespace velmora
