/*
 * Derives the locations of the program's data files from the platform's folders and checks them as
 * plain strings. A FixedLocations object supplies made-up folders through PlatformScope, and
 * VelmoraPaths appends its own folder name and the file names. An override, once set, takes the
 * place of the whole support folder until it is cleared.
 */
#include "core/host/VelmoraPaths.h"

#include "core/host/SystemLocations.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

class FixedLocations : public SystemLocations {
public:
    explicit FixedLocations(QString support) : support_(std::move(support)) {}
    QString systemRoot() const override { return QStringLiteral("/"); }
    QString home() const override { return QStringLiteral("/home/ada"); }
    QString applicationSupport() const override { return support_; }

private:
    QString support_;
};

// The override outlives the test that sets it. Clearing it in a destructor also covers a test that
// returns early, so later tests don't inherit the folder.
struct OverrideReset {
    ~OverrideReset() { VelmoraPaths::setSupportOverride(std::nullopt); }
};

TEST(VelmoraPathsTest, LocationsInsideTheStandardSupportFolder) {
    PlatformScope<SystemLocations> scope(
        std::make_shared<FixedLocations>(QStringLiteral("/home/ada/Library/Application Support")));
    const QString base = QStringLiteral("/home/ada/Library/Application Support/velmora");
    EXPECT_EQ(VelmoraPaths::support(), base);
    EXPECT_EQ(VelmoraPaths::layout(), base + "/layout.json");
    EXPECT_EQ(VelmoraPaths::layoutHistory(), base + "/LayoutHistory");
    EXPECT_EQ(VelmoraPaths::workspaces(), base + "/workspaces.json");
    EXPECT_EQ(VelmoraPaths::usage(), base + "/usage.json");
    EXPECT_EQ(VelmoraPaths::launchLog(), base + "/launches.json");
    EXPECT_EQ(VelmoraPaths::habits(), base + "/habits.json");
    EXPECT_EQ(VelmoraPaths::desk(), base + "/DeskHistory");
}

TEST(VelmoraPathsTest, MissingApplicationSupportFallsBackToTheHomeFolder) {
    // With no application support folder given, the path is built from home() plus
    // "Library/Application Support".
    PlatformScope<SystemLocations> scope(std::make_shared<FixedLocations>(QString()));
    EXPECT_EQ(VelmoraPaths::layout(),
              QStringLiteral("/home/ada/Library/Application Support/velmora/layout.json"));
}

TEST(VelmoraPathsTest, OverrideReplacesTheSupportFolderWithoutAppendingAName) {
    PlatformScope<SystemLocations> scope(
        std::make_shared<FixedLocations>(QStringLiteral("/home/ada/.local/share")));
    // Declared after scope, so it is destroyed first and the override is cleared while the made-up
    // locations are still in place.
    OverrideReset reset;
    const QString before = VelmoraPaths::usage();
    VelmoraPaths::setSupportOverride(QStringLiteral("/tmp/velmora-snapshot-1"));
    EXPECT_EQ(VelmoraPaths::supportOverride(), QStringLiteral("/tmp/velmora-snapshot-1"));
    EXPECT_EQ(VelmoraPaths::support(), QStringLiteral("/tmp/velmora-snapshot-1"));
    EXPECT_EQ(VelmoraPaths::usage(), QStringLiteral("/tmp/velmora-snapshot-1/usage.json"));
    EXPECT_EQ(before, QStringLiteral("/home/ada/.local/share/velmora/usage.json"));
    // nullopt brings the derived path back, so the override must not overwrite the standard
    // location.
    VelmoraPaths::setSupportOverride(std::nullopt);
    EXPECT_EQ(VelmoraPaths::usage(), before);
}

} // namespace
} // namespace velmora
