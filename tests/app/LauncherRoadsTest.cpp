// Every way into the launcher asks the model, which takes the board of the
// screen under the pointer and the running apps first and then asks its
// surfaces; none reaches the launcher's view on its own.

#include "app/AppModel.h"

#include "intents/DesktopSearch.h"
#include "intents/SmartIntents.h"
#include "intents/WorkspaceIntents.h"
#include "launcher/LauncherController.h"
#include "support/ModelFixture.h"
#include "support/RecordingServices.h"
#include "system/ControllerInput.h"

#include <QMetaObject>
#include <QUuid>

#include <functional>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::ModelFixture;
using test::RecordingServices;

// The two screens share the edge x = 1000, and their centres, (500, 400) and (1500, 400), each
// fall inside one screen.
const QRectF kLeft(0, 0, 1000, 800);
const QRectF kRight(1000, 0, 1000, 800);

TEST(LauncherRoadsTest, EachWayIntoTheLauncherAsksTheModelWhichTakesTheScreensBoardFirst) {
    struct Road {
        const char* name;
        std::function<void(const QUuid& folder)> take;
        /// What the surfaces were asked for; "<folder>" stands for the
        /// folder on the board.
        QStringList asked;
        /// The launcher shows already: it comes forward on the board it shows.
        bool shown = false;
    };
    const QList<Road> roads = {
        {"the hot key or a link",
         [](const QUuid&) { AppModel::shared().toggleLauncher(); },
         {"showLauncher"}},
        {"a search link",
         [](const QUuid&) { AppModel::shared().handle(QStringLiteral("velmora://search?q=mail")); },
         {"searchLauncher:mail"}},
        {"the bus's ShowGrid", [](const QUuid&) { ShowGridIntent{}.perform(); }, {"showLauncher"}},
        {"the bus's OpenFolder",
         [](const QUuid& folder) {
             // The other two fields are left blank and 0, so the folder has to be found by its id.
             OpenFolderIntent{FolderEntity{folder, {}, 0}}.perform();
         },
         {"showLauncher", "openFolder:<folder>"}},
        {"the bus's OpenFolder of a folder not on the board",
         [](const QUuid&) {
             // A fresh id matches no folder on the board. The launcher still shows, but no
             // openFolder call may follow.
             OpenFolderIntent{FolderEntity{QUuid::createUuid(), {}, 0}}.perform();
         },
         {"showLauncher"}},
        {"the desktop's search",
         [](const QUuid&) {
             // The terms arrive as a list and reach the surfaces joined by a space, so "mail" and
             // "box" become "mail box".
             DesktopSearch::launchSearch({QStringLiteral("mail"), QStringLiteral("box")});
         },
         {"searchLauncher:mail box"}},
        {"a game controller's menu button",
         [](const QUuid&) {
             ControllerInput::shared().handle(0, ControllerInput::Element::menu, true);
         },
         {"showLauncher"}},
        {"the hot corner",
         [](const QUuid&) {
             // Emits the timer's signal by name. The direct connection runs it inside the call, so
             // the corner's delay need not pass.
             QMetaObject::invokeMethod(&LauncherController::shared().cornerTimer(), "timeout",
                                       Qt::DirectConnection);
         },
         {"showLauncher"}},
        {"the bus's ShowGrid while the launcher shows",
         [](const QUuid&) { ShowGridIntent{}.perform(); },
         {"showLauncher"},
         true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // A new fixture for each road keeps the board, screens and settings of one row from
        // leaking into the next.
        ModelFixture f;
        AppModel& model = f.makeModel();
        Board board({Tile::app(QStringLiteral("com.a")), Tile::app(QStringLiteral("com.b"))}, {},
                    {}, {});
        const QUuid id = *board.makeFolder({QStringLiteral("com.a"), QStringLiteral("com.b")},
                                           QStringLiteral("Work"));
        model.setBoard(board);
        f.screens->list = {{QStringLiteral("Left"), kLeft, kLeft},
                           {QStringLiteral("Right"), kRight, kRight}};
        // With the pointer on the left screen while layouts per display are switched on, the model
        // settles on "Left". The assertion below pins that start, since a later "Right" means
        // something only if it is a change.
        f.screens->mouse = kLeft.center();
        Prefs prefs = model.prefs();
        prefs.perDisplayLayouts = true;
        prefs.gameController = true;
        model.setPrefs(prefs);
        ASSERT_EQ(model.layoutDisplay(), QStringLiteral("Left"));

        // Made after the setup, so that the recorded calls come from the road taken.
        RecordingServices services;
        services.surfaces->shown = road.shown;
        // The pointer and the running apps change in the fakes without the model being told. It
        // can learn of them only by asking when the road is taken.
        f.screens->mouse = kRight.center();
        RunningApps::App running;
        running.bundleID = QStringLiteral("com.a");
        f.running->apps = {running};
        road.take(id);

        // The row is const and the folder's id is new in each run, so the placeholder is replaced
        // in a copy.
        QStringList asked = road.asked;
        asked.replaceInStrings(QStringLiteral("<folder>"), id.toString(QUuid::WithoutBraces));
        EXPECT_EQ(services.calls(), asked);
        // Nothing went past the surfaces to the launcher's view.
        EXPECT_FALSE(LauncherController::shared().isShown());
        // A launcher that already shows keeps its board: the pointer at (1500, 400) does not move
        // the model off "Left", and the running apps are not read again. Otherwise both must be
        // fresh.
        if (road.shown) {
            EXPECT_EQ(model.layoutDisplay(), QStringLiteral("Left"));
            EXPECT_TRUE(model.running().isEmpty());
        } else {
            EXPECT_EQ(model.layoutDisplay(), QStringLiteral("Right"));
            EXPECT_EQ(model.running(), QSet<QString>({QStringLiteral("com.a")}));
        }
    }
}

} // namespace
} // namespace velmora
