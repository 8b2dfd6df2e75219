/*
 * Checks how bundle folders are opened: which Info.plist is picked, what comes back when it is
 * absent or is no regular file, and how symbolic links are treated. Each test builds its folders
 * inside a fresh TempHome, hands the path to a LocalBundleReader and inspects the optional it
 * returns. An empty optional means the path was no folder, while a bundle with no identifier means
 * the folder was there but gave no dictionary, so the tests check the two levels separately. The
 * last test runs the same steps over sample plists taken from real software.
 */
#include "platform/local/LocalBundleReader.h"

#include "core/base/FileIO.h"
#include "core/formats/PropertyList.h"
#include "support/FixtureBundles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmora {
namespace {

using test::FixtureApp;

TEST(LocalBundleReaderTest, ReadsXmlAndBinaryInfoPlists) {
    test::TempHome home;
    LocalBundleReader reader;
    // Each pass has its own name and identifier, com.example.Xml and then com.example.Binary, so
    // an answer carried over from the first pass would fail the second.
    for (const bool binary : {false, true}) {
        FixtureApp app;
        app.name = binary ? QStringLiteral("Binary") : QStringLiteral("Xml");
        app.bundleID = QStringLiteral("com.example.") + app.name;
        app.category = QStringLiteral("public.app-category.music");
        app.binary = binary;
        const QString path = test::writeBundle(home.path(), app);
        const auto bundle = reader.open(path);
        // An ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(bundle) << app.name.toStdString();
        EXPECT_EQ(bundle->path, path);
        EXPECT_EQ(bundle->identifier, app.bundleID);
        // The whole dictionary is compared, so a key lost or added by either encoding fails even
        // when the identifier is right.
        EXPECT_EQ(bundle->info, test::infoDictionary(app));
        EXPECT_EQ(bundle->localizedInfoValue(QStringLiteral("LSApplicationCategoryType")),
                  QVariant(app.category));
    }
}

TEST(LocalBundleReaderTest, OpensOnlyFolders) {
    test::TempHome home;
    LocalBundleReader reader;
    // A missing path and an empty path give the same empty result as a plain file does below. All
    // the named paths end in .app, so the suffix alone never makes a bundle.
    EXPECT_FALSE(reader.open(home.file(QStringLiteral("Missing.app"))));
    EXPECT_FALSE(reader.open(QString()));
    // Asserted because a failed write would leave nothing at the path, and the next check would
    // then pass for the wrong reason.
    ASSERT_TRUE(FileIO::writeAtomically(home.file(QStringLiteral("File.app")), "not a folder"));
    EXPECT_FALSE(reader.open(home.file(QStringLiteral("File.app"))));

    // A folder without an Info.plist is a bundle without an identifier.
    QDir().mkpath(home.file(QStringLiteral("Empty.app/Contents")));
    const auto empty = reader.open(home.file(QStringLiteral("Empty.app")));
    ASSERT_TRUE(empty);
    // The identifier is an optional inside the optional bundle, so a caller has to test it even
    // after open() has succeeded.
    EXPECT_FALSE(empty->identifier);
    EXPECT_TRUE(empty->info.isEmpty());
}

// Anything but a regular file in the Info.plist's place reads as no
// dictionary, and a named pipe does not block the reader.
TEST(LocalBundleReaderTest, InfoPlistThatIsNoRegularFileReadsAsNone) {
    test::TempHome home;
    LocalBundleReader reader;
    // The two names cover both places an Info.plist is looked for: Pipe.app has it under Contents,
    // Flat.app at the top level.
    for (const char* name : {"Pipe.app", "Flat.app"}) {
        const QString bundle = home.file(QString::fromUtf8(name));
        const bool flat = QString::fromUtf8(name) == QStringLiteral("Flat.app");
        // Flat.app gets no Contents folder, since one would stop the reader from looking at the
        // top level at all and the pipe there would go untested.
        ASSERT_TRUE(QDir().mkpath(flat ? bundle : bundle + QStringLiteral("/Contents")));
        const QString info = bundle + (flat ? QStringLiteral("/Info.plist")
                                            : QStringLiteral("/Contents/Info.plist"));
        // Opening a named pipe for reading normally waits for a writer, and none ever comes here.
        // A reader that opened it without checking its type would hang this test rather than fail
        // it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(info).constData(), 0600), 0) << name;
        const auto opened = reader.open(bundle);
        ASSERT_TRUE(opened) << name;
        EXPECT_FALSE(opened->identifier) << name;
        EXPECT_TRUE(opened->info.isEmpty()) << name;
    }
}

TEST(LocalBundleReaderTest, ReadsATopLevelInfoPlistOnlyWithoutAContentsFolder) {
    test::TempHome home;
    LocalBundleReader reader;
    const FixtureApp app =
        test::fixtureApp(QStringLiteral("Flat"), QStringLiteral("com.example.flat"));
    const auto bytes =
        PropertyList::serialize(test::infoDictionary(app), PropertyList::Format::Xml);
    ASSERT_TRUE(bytes);
    // Nothing has created Flat.app yet, so the write has to make the folder as well as the file.
    ASSERT_TRUE(FileIO::writeAtomically(home.file(QStringLiteral("Flat.app/Info.plist")), *bytes));
    EXPECT_EQ(reader.open(home.file(QStringLiteral("Flat.app")))->identifier,
              QStringLiteral("com.example.flat"));

    // An empty Contents folder is enough to switch the lookup. The top-level plist is still on
    // disk but no longer counts, and as the same reader opens the same path again, the earlier
    // identifier must not be remembered.
    QDir().mkpath(home.file(QStringLiteral("Flat.app/Contents")));
    EXPECT_FALSE(reader.open(home.file(QStringLiteral("Flat.app")))->identifier);
}

TEST(LocalBundleReaderTest, DisplayNameAndSymlinkResolution) {
    test::TempHome home;
    LocalBundleReader reader;
    // The target and the link get different folders and different names, so each result below
    // shows which of the two it came from.
    const QString target = test::writeBundle(
        home.file(QStringLiteral("opt/apps")),
        test::fixtureApp(QStringLiteral("Tool"), QStringLiteral("com.example.tool")));
    // QFile::link does not create the folder that is to hold the link.
    QDir().mkpath(home.file(QStringLiteral("Applications")));
    const QString link = home.file(QStringLiteral("Applications/Tool Link.app"));
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_EQ(reader.displayName(link), QStringLiteral("Tool Link.app"));
    // With a trailing slash the text after the last separator is empty, so the slash has to be
    // dropped before the name is taken.
    EXPECT_EQ(reader.displayName(link + QLatin1Char('/')), QStringLiteral("Tool Link.app"));
    // Compared with the canonical path because the temporary folder may itself be reached through
    // a link.
    EXPECT_EQ(reader.resolveSymlinks(link), QFileInfo(target).canonicalFilePath());
    EXPECT_EQ(reader.open(link)->identifier, QStringLiteral("com.example.tool"));
    // Nothing there: the path comes back cleaned, not emptied.
    EXPECT_EQ(reader.resolveSymlinks(QStringLiteral("/nowhere//at/./all.app")),
              QStringLiteral("/nowhere/at/all.app"));
}

// Info.plists written by real macOS software, each read from inside a bundle.
TEST(LocalBundleReaderTest, ReadsRealInfoPlists) {
    VELMORA_REQUIRE_REALDATA();
    struct Case {
        const char* file;
        const char* identifier;
        const char* category; // "" when the file declares none
    };
    // The source plists hold the build setting $(PRODUCT_BUNDLE_IDENTIFIER) as plain text. It is
    // expected back unchanged: the reader reports what the file says and expands nothing.
    const Case cases[] = {
        {"alacritty_Info.plist", "org.alacritty", ""},
        {"wezterm_Info.plist", "com.github.wez.wezterm", "public.app-category.utilities"},
        {"hexfiend_Info.source.plist", "$(PRODUCT_BUNDLE_IDENTIFIER)",
         "public.app-category.developer-tools"},
        {"hammerspoon_Info.source.plist", "$(PRODUCT_BUNDLE_IDENTIFIER)",
         "public.app-category.developer-tools"},
        {"maccy_Info.source.plist", "$(PRODUCT_BUNDLE_IDENTIFIER)",
         "public.app-category.productivity"},
        {"monitorcontrol_Helper_Info.source.plist", "$(PRODUCT_BUNDLE_IDENTIFIER)",
         "public.app-category.utilities"},
        {"sequelpro_Info.source.plist", "com.sequelpro.SequelPro",
         "public.app-category.developer-tools"},
        {"osquery_PhotoBooth_Info.plist", "com.apple.PhotoBooth",
         "public.app-category.entertainment"},
        {"sparkle_Updater.app_Info.plist", "org.sparkle-project.Sparkle.Updater",
         "public.app-category.utilities"},
        {"sparkle_Downloader.xpc_Info.plist", "org.sparkle-project.DownloaderService", ""},
        {"sparkle_SparkleTestCodeSignApp_Info.plist", "org.sparkle-project.SparkleTestApp", ""},
        {"fq_Info.binary.plist", "com.apple.proapps.AppleProResCodecEmbedded", ""},
        {"fq_unicode.binary.plist", "com.apple.CoreSimulator.CoreDeviceUtilities", ""},
        {"fastlane_very-capable-app_iOS_Info.binary.plist", "org.fastlane.very-capable-app", ""},
    };
    test::TempHome home;
    LocalBundleReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString source = test::realDataFile(QStringLiteral("infoplist/") + c.file);
        ASSERT_FALSE(source.isEmpty());
        const auto bytes = FileIO::read(source);
        ASSERT_TRUE(bytes);
        // The full sample file name becomes the bundle name, which keeps the cases apart in the
        // home they share.
        const QString bundle =
            test::writeRawBundle(home.file(QString::fromUtf8(c.file) + ".app"), *bytes);
        const auto opened = reader.open(bundle);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->identifier, QString::fromUtf8(c.identifier));
        const QVariant category =
            opened->localizedInfoValue(QStringLiteral("LSApplicationCategoryType"));
        // toString() on a null QVariant gives an empty string, so cases without a category need no
        // branch of their own.
        EXPECT_EQ(category.toString(), QString::fromUtf8(c.category));
    }
}

} // namespace
} // namespace velmora
