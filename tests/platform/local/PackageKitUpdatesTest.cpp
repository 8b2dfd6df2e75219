// PackageKit asked over a private bus where a fake of its update listing
// runs: the three transactions, what a failure and silence give.

#include "platform/local/PackageKitUpdates.h"

#include "support/FakePackageKit.h"
#include "support/PrivateBus.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Updates = std::optional<std::vector<PackageUpdates::Update>>;

/// One check to its end; `answered` false when it never reported.
Updates checkOn(PackageKitUpdates& service, bool* answered) {
    Updates result;
    bool done = false;
    service.check([&](const Updates& updates) {
        result = updates;
        done = true;
    });
    *answered = test::waitUntil([&] { return done; });
    return result;
}

TEST(PackageKitUpdatesTest, UpdatesComeWithTheirInstalledVersionAndFiles) {
    VELMORA_START_BUS(bus);
    bool answered = false;
    {
        // No package service on the bus: unanswered, not empty.
        PackageKitUpdates service(bus->address());
        EXPECT_EQ(checkOn(service, &answered), std::nullopt);
        EXPECT_TRUE(answered);
    }

    test::FakePackageKit kit(bus->connect(QStringLiteral("packagekit")));
    ASSERT_TRUE(kit.bus().registerObject(QStringLiteral("/org/freedesktop/PackageKit"), &kit,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(kit.bus().registerService(QStringLiteral("org.freedesktop.PackageKit")));
    kit.packages = {
        {QStringLiteral("editor"),
         QStringLiteral("2.3-1"),
         QStringLiteral("2.4-1"),
         {QStringLiteral("/usr/bin/editor"),
          QStringLiteral("/usr/share/applications/editor.desktop")}},
        {QStringLiteral("viewer"),
         QStringLiteral("1.0"),
         QString(),
         {QStringLiteral("/usr/share/applications/viewer.desktop")}},
        {QStringLiteral("libz"),
         QStringLiteral("1"),
         QStringLiteral("2"),
         {QStringLiteral("/usr/lib/libz.so.1")}},
    };
    PackageKitUpdates service(bus->address(), 3000);
    const Updates updates = checkOn(service, &answered);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(updates.has_value());
    EXPECT_EQ(*updates, (std::vector<PackageUpdates::Update>{
                            {QStringLiteral("editor"),
                             QStringLiteral("2.3-1"),
                             QStringLiteral("2.4-1"),
                             {QStringLiteral("/usr/bin/editor"),
                              QStringLiteral("/usr/share/applications/editor.desktop")},
                             QStringLiteral("editor;2.4-1;amd64;main")},
                            {QStringLiteral("libz"),
                             QStringLiteral("1"),
                             QStringLiteral("2"),
                             {QStringLiteral("/usr/lib/libz.so.1")},
                             QStringLiteral("libz;2;amd64;main")}}));
    // Updates with no filter, the installed versions with the installed one.
    EXPECT_EQ(kit.calls,
              (QStringList{
                  QStringLiteral("GetUpdates 2"), QStringLiteral("Resolve 4 editor,libz"),
                  QStringLiteral("GetFiles editor;2.3-1;amd64;installed,libz;1;amd64;installed")}));

    kit.calls.clear();
    kit.failUpdates = true;
    EXPECT_EQ(checkOn(service, &answered), std::nullopt);
    EXPECT_TRUE(answered);
    EXPECT_EQ(kit.calls, QStringList{QStringLiteral("GetUpdates 2")});

    // A service that never finishes is given up after the time limit.
    kit.failUpdates = false;
    kit.hang = true;
    PackageKitUpdates impatient(bus->address(), 200);
    EXPECT_EQ(checkOn(impatient, &answered), std::nullopt);
    EXPECT_TRUE(answered);

    kit.bus().unregisterService(QStringLiteral("org.freedesktop.PackageKit"));
}

// An update installs the newer version from trusted sources only, in an
// interactive transaction (the service asks for the user's authorization),
// and says why when it did not.
TEST(PackageKitUpdatesTest, AnUpdateIsAskedForInteractivelyFromTrustedSources) {
    VELMORA_START_BUS(bus);
    const auto updateOn = [](PackageKitUpdates& service) {
        std::optional<std::optional<QString>> result;
        service.update(QStringLiteral("editor;2.4-1;amd64;main"),
                       [&](const std::optional<QString>& error) { result = error; });
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        return result.value_or(QStringLiteral("unanswered"));
    };
    {
        // No package service on the bus: not updated, without details.
        PackageKitUpdates service(bus->address());
        EXPECT_EQ(updateOn(service), QString());
    }

    test::FakePackageKit kit(bus->connect(QStringLiteral("packagekit")));
    ASSERT_TRUE(kit.bus().registerObject(QStringLiteral("/org/freedesktop/PackageKit"), &kit,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(kit.bus().registerService(QStringLiteral("org.freedesktop.PackageKit")));
    PackageKitUpdates service(bus->address());
    EXPECT_EQ(updateOn(service), std::nullopt);
    EXPECT_EQ(kit.calls, (QStringList{QStringLiteral("SetHints interactive=true"),
                                      QStringLiteral("UpdatePackages 2 editor;2.4-1;amd64;main")}));

    kit.updateError = QStringLiteral("Not authorized");
    EXPECT_EQ(updateOn(service), QStringLiteral("Not authorized"));

    kit.bus().unregisterService(QStringLiteral("org.freedesktop.PackageKit"));
}

} // namespace
} // namespace velmora
