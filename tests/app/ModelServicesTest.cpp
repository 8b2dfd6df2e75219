// The model's services reach their siblings and the settings of the model
// that made them, also while another model is the installed one, and are
// reached from a model without its header.

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/WorkspaceLibrary.h"
#include "support/ModelFixture.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;

TEST(ModelServicesTest, EachServiceWorksWithTheSiblingsOfItsOwnModel) {
    ModelFixture f;
    EXPECT_EQ(AppCatalog::find(), nullptr);
    AppModel& first = f.makeModel();
    EXPECT_EQ(AppCatalog::find(), &first.catalog());
    const QString mail = QStringLiteral("com.example.mail");
    first.setApps({{mail, InstalledApp{mail, QStringLiteral("Mail"), QStringLiteral("/a/Mail")}}});
    Board renamed = first.board();
    renamed.renames.insert(mail, QStringLiteral("Post"));
    first.setBoard(renamed);
    const QUuid writing = QUuid::createUuid();
    first.setActiveWorkspace(writing);

    AppModel other;
    const AppModelScope scope(other);
    EXPECT_EQ(AppCatalog::find(), &other.catalog());
    for (AppModel* model : {&first, &other}) {
        EXPECT_EQ(&AppCatalog::of(*model), &model->catalog());
        EXPECT_EQ(&Grid::of(*model), &model->grid());
        EXPECT_EQ(&WorkspaceLibrary::of(*model), &model->workspaceLibrary());
        EXPECT_EQ(&Navigation::of(*model), &model->navigation());
    }
    // The first model's catalog names the app after the first model's grid
    // and notes a launch under the first model's open workspace, whichever
    // model is installed.
    EXPECT_EQ(first.catalog().name(mail), QStringLiteral("Post"));
    EXPECT_EQ(other.catalog().name(mail), mail);
    first.catalog().launched(mail);
    ASSERT_EQ(first.launchLog().events.size(), 1);
    EXPECT_EQ(first.launchLog().events.last().workspace, writing);
    EXPECT_TRUE(other.launchLog().events.isEmpty());
}

} // namespace
} // namespace velmora
