/*
 * Checks that a saved app list survives a trip through JSON and that a broken list is refused as a
 * whole instead of being read in part.
 */
#include "core/grid/SavedApps.h"

#include "core/base/Json.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(SavedAppsTest, ReadsBackWhatItWritesAndRejectsBrokenLists) {
    SavedApps saved;
    saved.roots = {QStringLiteral("/Applications"), QStringLiteral("/usr/share/applications")};
    // Each app is stored under its own bundle ID, and the name has characters outside ASCII to
    // test the text encoding.
    for (const char* id : {"org.gnome.Maps.desktop", "com.apple.Notes"})
        saved.apps.insert(QString::fromUtf8(id),
                          InstalledApp{QString::fromUtf8(id), QStringLiteral("Näme “1”"),
                                       QStringLiteral("/Applications/%1").arg(id)});
    EXPECT_EQ(SavedApps::fromJson(saved.toJson()), saved);

    // Complete and valid by itself, so the last row fails only because the same bundle ID occurs
    // twice.
    const QByteArray app = R"({"bundleID":"a","name":"A","url":"/a"})";
    const struct {
        const char* name;
        QByteArray json;
    } broken[] = {
        {"not an object", "[]"},
        {"no roots", "{\"apps\":[]}"},
        {"an app that is no object", "{\"roots\":[],\"apps\":[1]}"},
        {"an app without location", R"({"roots":[],"apps":[{"bundleID":"a","name":"A"}]})"},
        {"an empty bundle ID", R"({"roots":[],"apps":[{"bundleID":"","name":"A","url":"/a"}]})"},
        {"an app listed twice", "{\"roots\":[],\"apps\":[" + app + "," + app + "]}"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        const auto json = Json::parse(c.json);
        // Each text must parse, so that the refusal below comes from fromJson().
        ASSERT_TRUE(json.has_value());
        EXPECT_FALSE(SavedApps::fromJson(*json).has_value());
    }
}
