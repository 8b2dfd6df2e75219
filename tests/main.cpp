#include "platform/Platform.h"
#include "platform/local/LocalPlatform.h"
#include "support/FakeDesktopApps.h"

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
    velmora::installLocalPlatform();
    // This machine's own desktop entries stay out of the tests; a test of
    // them installs the real service over a fixture folder.
    velmora::Platform::install<velmora::DesktopApps>(
        std::make_shared<velmora::test::FakeDesktopApps>());
    return RUN_ALL_TESTS();
}
