#include "shell/AppSurfaces.h"
#include "shell/ServiceWiring.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeMotionPreference.h"
#include "support/RefusingServices.h"
#include "support/X11Fixture.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery runs this binary at build time, where no display exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // Local services that only read; stand-ins that refuse for the rest.
    velmora::test::installTestPlatform();
    velmora::test::installQuietDesktopServices();
    // The model shows what it asks for in the app's real views; a test that
    // checks only the requests installs `test::RecordingSurfaces`.
    velmora::Shared<velmora::Surfaces>::install(std::make_shared<velmora::AppSurfaces>());
    // The app's services follow every model and answer what it asks; a
    // test that checks only what the model tells or asks installs stand-ins.
    velmora::installServiceWiring();
    // Motion is not reduced unless a test says so.
    velmora::Platform::install<velmora::MotionPreference>(
        std::make_shared<velmora::test::FakeMotionPreference>());
    // A child run of this binary on a test display prints what the screens
    // service sees there (Qt has one platform per process).
    if (qEnvironmentVariableIsSet("VELMORA_TEST_PRINT_SCREENS"))
        return velmora::test::printScreens();
    return RUN_ALL_TESTS();
}
