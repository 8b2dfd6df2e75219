// The settings' Workspaces tab: the list, the bridge rows and the protected
// apps with their duplicates and order.

#include "settings/WorkspacesTab.h"

#include "settings/SettingsTabTestSupport.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using namespace velmora::test;

class WorkspacesTabTest : public ::testing::Test {
protected:
    ModelFixture f;
    AppModel& model = f.start();
};

TEST_F(WorkspacesTabTest, ProtectedAppsKeepTheirOrderTakeNoDuplicateAndLoseEveryCopy) {
    QHash<QString, InstalledApp> apps;
    for (const auto& [id, name] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("com.b"), QStringLiteral("beta")},
             {QStringLiteral("com.z"), QStringLiteral("Zed")},
             {QStringLiteral("com.a"), QStringLiteral("Alpha")},
             {QStringLiteral("com.apple.finder"), QStringLiteral("Finder")}})
        apps.insert(id, {id, name, QStringLiteral("/apps/") + id});
    model.setApps(apps);
    Prefs prefs = model.prefs();
    prefs.protectedApps = {QStringLiteral("com.apple.finder"), QStringLiteral("com.apple.Finder"),
                           QStringLiteral("com.z"), QStringLiteral("org.gone"),
                           QStringLiteral("com.z")};
    model.setPrefs(prefs);
    WorkspacesTab tab(Settings::shared(), model.catalog(), model.workspaceLibrary(),
                      model.navigation());

    // By name in code-point order: capitals first; protected apps offered too.
    QStringList choices;
    for (const auto& [name, id] : tab.addChoices())
        choices.append(name);
    EXPECT_EQ(choices, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Finder"),
                                    QStringLiteral("Zed"), QStringLiteral("beta")}));

    QList<QWidget*> rows = rowsNamed(tab, QStringLiteral("protectedApp"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rowText(rows[3]), QStringLiteral("org.gone"));
    // Only the exact file-manager ID keeps its row without "Remove".
    EXPECT_EQ(buttonIn(rows[0], QStringLiteral("removeProtected")), nullptr);
    EXPECT_NE(buttonIn(rows[1], QStringLiteral("removeProtected")), nullptr);

    buttonIn(rows[2], QStringLiteral("removeProtected"))->click();
    EXPECT_EQ(model.prefs().protectedApps,
              (QStringList{QStringLiteral("com.apple.finder"), QStringLiteral("com.apple.Finder"),
                           QStringLiteral("org.gone")}));
    EXPECT_EQ(rowsNamed(tab, QStringLiteral("protectedApp")).size(), 3);

    int writes = 0;
    QObject::connect(&Settings::shared(), &Settings::changed, &tab, [&] { ++writes; });
    tab.protect(QStringLiteral("org.gone"));
    EXPECT_EQ(writes, 0);
    tab.protect(QStringLiteral("com.a"));
    EXPECT_EQ(model.prefs().protectedApps.last(), QStringLiteral("com.a"));
    EXPECT_EQ(rowText(rowsNamed(tab, QStringLiteral("protectedApp")).last()),
              QStringLiteral("Alpha"));
}

TEST_F(WorkspacesTabTest, TheFixedFileManagerEntryIsListedOnlyWhereAnAppAnswersToIt) {
    // The default list names the Mac file manager, which is no app here: no
    // row shows a bare identifier, and the stored list is kept as it is.
    ASSERT_EQ(model.prefs().protectedApps, QStringList{WorkspacesTab::kFixedProtectedApp});
    WorkspacesTab tab(Settings::shared(), model.catalog(), model.workspaceLibrary(),
                      model.navigation());
    EXPECT_TRUE(rowsNamed(tab, QStringLiteral("protectedApp")).isEmpty());
    // The section says the list is empty rather than showing nothing.
    const QList<QLabel*> labels = tab.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->text().startsWith(QStringLiteral("No apps yet"));
    }));
    tab.protect(QStringLiteral("org.gone"));
    EXPECT_EQ(rowTexts(tab, QStringLiteral("protectedApp")), QStringList{"org.gone"});
    EXPECT_EQ(model.prefs().protectedApps,
              (QStringList{WorkspacesTab::kFixedProtectedApp, QStringLiteral("org.gone")}));
}

TEST_F(WorkspacesTabTest, WorkspaceRowsAndTheBridgeRowsFollowTheModel) {
    WorkspacesTab tab(Settings::shared(), model.catalog(), model.workspaceLibrary(),
                      model.navigation());
    EXPECT_TRUE(rowsNamed(tab, QStringLiteral("workspace")).isEmpty());
    Workspace w;
    w.id = QUuid::createUuid();
    w.name = QStringLiteral("Writing");
    w.symbol = QStringLiteral("pencil");
    w.items = {Workspace::Item::app(QStringLiteral("com.a")),
               Workspace::Item::app(QStringLiteral("com.b"))};
    ASSERT_TRUE(model.updateWorkspace(w));
    EXPECT_EQ(rowTexts(tab, QStringLiteral("workspace")),
              QStringList{QStringLiteral("Writing | 2 items · 0 windows")});

    QLabel* status = tab.findChild<QLabel*>(QStringLiteral("bridgeStatus"));
    ASSERT_NE(status, nullptr);
    tab.show();
    EXPECT_FALSE(status->isVisible());
    model.setPersist(false); // the bridge is not started by the toggle here
    Prefs prefs = model.prefs();
    prefs.lumenperch = true;
    model.setPrefs(prefs);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), LumenperchBridge::shared().status());
    prefs.lumenperch = false;
    model.setPrefs(prefs);
    EXPECT_FALSE(status->isVisible());

    // No Focus modes exist to read here: the switch cannot be turned on.
    QWidget* direct = tab.findChild<QWidget*>(QStringLiteral("readFocusDirectly"));
    ASSERT_NE(direct, nullptr);
    EXPECT_FALSE(direct->isEnabled());
}

} // namespace
} // namespace velmora
