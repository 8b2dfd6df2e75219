/*
 * Checks how installed apps are found: which folders are searched, which bundles count, which copy
 * of an identifier is kept, and how names and locations come out. The tests write bundles to disk
 * under a temporary home and system root, then call AppDiscovery::scan for a list, app for one
 * bundle, or snapshot for a record that also keeps the folders walked and answers lookups by
 * identifier. The order of the roots matters, since the first usable copy wins. Results are mostly
 * compared as ordered lists, so sorting is tested along with content.
 */
#include "core/grid/AppDiscovery.h"

#include "core/base/FileIO.h"
#include "core/formats/PropertyList.h"
#include "platform/Platform.h"
#include "support/CountingBundleReader.h"
#include "support/FakeDesktopApps.h"
#include "support/FixtureBundles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::FixtureApp;
using test::fixtureApp;

// Keeps the order of the scan, so comparing the result with a list also checks the sorting.
QStringList ids(const std::vector<InstalledApp>& apps) {
    QStringList out;
    for (const auto& app : apps)
        out.append(app.bundleID);
    return out;
}

QStringList names(const std::vector<InstalledApp>& apps) {
    QStringList out;
    for (const auto& app : apps)
        out.append(app.name);
    return out;
}

// QFileInfo gives an empty string for a path that does not exist, so a bundle must be written
// before its expected location is worked out.
QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// `home` has to stay the first member: the two paths are built from it, and members are
// initialised in the order of declaration. googletest makes a new fixture object for each test, so
// each starts with its own TempHome. The paths are plain strings; tests create the folders they
// need.
class AppDiscoveryTest : public ::testing::Test {
protected:
    test::TempHome home;
    QString applications = home.systemRoot() + "/Applications";
    QString userApplications = home.file("Applications");
};

TEST_F(AppDiscoveryTest, DefaultRootsFollowTheSystemRootAndListVolumes) {
    // Two volumes, but one extra root: Backup is listed and Macintosh HD is not. Just the volume
    // folder is made here, so a volume's Applications folder is listed without a check that it
    // exists.
    for (const char* volume : {"Macintosh HD", "Backup"})
        QDir().mkpath(home.systemRoot() + "/Volumes/" + volume);
    const QString r = home.systemRoot();
    const QStringList roots = AppDiscovery::defaultRoots(home.path());
    // Stops the test on a wrong count, because at(8) below needs nine entries.
    ASSERT_EQ(roots.size(), 9) << roots.join(", ").toStdString();
    EXPECT_EQ(roots.mid(0, 8), (QStringList{
                                   r + "/Applications",
                                   r + "/Applications/Utilities",
                                   r + "/Applications/Setapp",
                                   r + "/System/Applications",
                                   r + "/System/Applications/Utilities",
                                   r + "/System/Library/CoreServices/Applications",
                                   home.path() + "/Applications",
                                   home.path() + "/Applications/Chrome Apps.localized",
                               }));
    EXPECT_EQ(roots.at(8), r + "/Volumes/Backup/Applications");

    // No "/Volumes" at all: only the eight fixed roots.
    QDir(r + "/Volumes").removeRecursively();
    EXPECT_EQ(AppDiscovery::defaultRoots(home.path()).size(), 8);
}

TEST_F(AppDiscoveryTest, FirstCopyOfAnIdentifierWinsAcrossRoots) {
    // The system's /Applications comes before the one in the home folder among the default roots,
    // so Editor wins over Editor Copy. Agent goes the other way: its first copy is background-only
    // and drops out, which leaves the identifier to the second.
    test::writeBundle(applications, fixtureApp("Editor", "com.example.editor"));
    test::writeBundle(userApplications, fixtureApp("Editor Copy", "com.example.editor"));
    // A copy that is rejected does not take the identifier.
    FixtureApp agent = fixtureApp("Agent", "com.example.agent");
    agent.backgroundOnly = true;
    test::writeBundle(applications, agent);
    test::writeBundle(userApplications, fixtureApp("Agent", "com.example.agent"));

    const auto apps = AppDiscovery::scan(AppDiscovery::defaultRoots(home.path()));
    ASSERT_EQ(ids(apps), (QStringList{"com.example.agent", "com.example.editor"}));
    EXPECT_EQ(apps[0].url, canonical(userApplications + "/Agent.app"));
    EXPECT_EQ(apps[1].url, canonical(applications + "/Editor.app"));
    EXPECT_EQ(apps[1].name, QStringLiteral("Editor"));
}

TEST_F(AppDiscoveryTest, LooksOneFolderDeepAndSkipsHiddenEntries) {
    // One folder below the root is searched, two are not: Editor in Suite is found, Deep in
    // Suite/Tools is missed. A leading dot hides a bundle at the top, a whole folder, and a bundle
    // inside a searched folder alike.
    test::writeBundle(applications + "/Suite", fixtureApp("Editor", "com.example.suite.editor"));
    test::writeBundle(applications + "/Suite/Tools", fixtureApp("Deep", "com.example.deep"));
    test::writeBundle(applications, fixtureApp(".Hidden", "com.example.hidden"));
    test::writeBundle(applications + "/.Stuff", fixtureApp("Inner", "com.example.inner"));
    test::writeBundle(applications + "/Suite", fixtureApp(".Secret", "com.example.secret"));
    // Upper-case extension: not an app at the top level, but searched as a folder.
    test::writeBundleAt(applications + "/Tool.APP", fixtureApp("Tool", "com.example.tool"));
    test::writeBundle(applications + "/Tool.APP", fixtureApp("Nested", "com.example.nested"));
    // A symbolic link to a folder is not a folder to search.
    test::writeBundle(home.file("elsewhere"), fixtureApp("Linked", "com.example.linked"));
    ASSERT_TRUE(QFile::link(home.file("elsewhere"), applications + "/Linked Folder"));
    // Files and other bundles are not apps.
    ASSERT_TRUE(FileIO::writeAtomically(applications + "/readme.txt", "hello"));
    test::writeBundleAt(applications + "/Service.xpc", fixtureApp("Service", "com.example.xpc"));

    const auto apps = AppDiscovery::scan({applications});
    // Of the nine bundles written above, two are left, in order of name: Editor, then Nested.
    EXPECT_EQ(ids(apps), (QStringList{"com.example.suite.editor", "com.example.nested"}));
}

TEST_F(AppDiscoveryTest, BackgroundOnlyAppsAreLeftOutAndAgentsKept) {
    FixtureApp background = fixtureApp("Background", "com.example.background");
    background.backgroundOnly = true;
    FixtureApp explicitFalse = fixtureApp("Foreground", "com.example.foreground");
    // The key is present but false, which must count the same as leaving it out.
    explicitFalse.extra.insert("LSBackgroundOnly", false);
    FixtureApp agent = fixtureApp("Agent", "com.example.agent");
    agent.uiElement = true;
    // Only a Boolean true counts.
    FixtureApp text = fixtureApp("Text", "com.example.text");
    text.extra.insert("LSBackgroundOnly", "YES");
    for (const auto& app : {background, explicitFalse, agent, text})
        test::writeBundle(applications, app);

    EXPECT_EQ(ids(AppDiscovery::scan({applications})),
              (QStringList{"com.example.agent", "com.example.foreground", "com.example.text"}));
    EXPECT_FALSE(AppDiscovery::app(applications + "/Background.app"));
}

TEST_F(AppDiscoveryTest, NamesDropEveryDotAppAndSortInFinderOrder) {
    // Plain byte order would give Beta, Editor 10, Editor 2, My Tools, alpha. The expected order
    // ignores case and reads digits as numbers, so 2 precedes 10. The identifiers are made from
    // the names to keep them distinct, since apps sharing one would shrink to a single entry.
    for (const char* name : {"Editor 10", "Beta", "My.app Tools", "alpha", "Editor 2"})
        test::writeBundle(applications, fixtureApp(name, QStringLiteral("com.example.") +
                                                             QString(name).remove(' ')));
    EXPECT_EQ(names(AppDiscovery::scan({applications})),
              (QStringList{"alpha", "Beta", "Editor 2", "Editor 10", "My Tools"}));
}

TEST_F(AppDiscoveryTest, SymbolicLinksResolveToTheirTarget) {
    const QString target =
        test::writeBundle(home.file("opt/apps"), fixtureApp("Tool", "com.example.tool"));
    QDir().mkpath(applications);
    // A link to a bundle is followed even though its target lies outside the root, unlike a link
    // to an ordinary folder, which is not searched.
    ASSERT_TRUE(QFile::link(target, applications + "/Tool.app"));
    const auto app = AppDiscovery::app(applications + "/Tool.app");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->url, canonical(target));
    EXPECT_EQ(app->name, QStringLiteral("Tool"));
    // The scan and the single lookup must agree on the whole record, not just on the location.
    EXPECT_EQ(AppDiscovery::scan({applications}), std::vector<InstalledApp>{*app});
}

// Every location comes back with its links resolved, whether the link is
// the bundle itself, a root, or on the way to a root.
TEST_F(AppDiscoveryTest, LocationsResolveLinksOnTheWayToTheirRoot) {
    const QString real = home.file("real/Applications");
    const QString top = test::writeBundle(real, fixtureApp("Top", "com.example.top"));
    const QString inner =
        test::writeBundle(real + "/Suite", fixtureApp("Inner", "com.example.inner"));
    const QString target =
        test::writeBundle(home.file("opt/apps"), fixtureApp("Tool", "com.example.tool"));
    ASSERT_TRUE(QFile::link(target, real + "/Suite/Tool.app"));
    // `via` leads to `real`, so a root below `via` reaches the bundles through a linked parent
    // folder. Suite/Tool.app is then a second link on the same path, and its location must end up
    // in opt/apps.
    ASSERT_TRUE(QFile::link(home.file("real"), home.file("via")));
    // One folder in three spellings: plain, with a trailing slash, and with dot segments.
    // Locations made by joining the root's text to the entry name would differ between them.
    for (const QString& root : {home.file("via/Applications"), home.file("via/Applications/"),
                                home.file("via/./Applications/../Applications")}) {
        const auto apps = AppDiscovery::scan({root});
        ASSERT_EQ(ids(apps),
                  (QStringList{"com.example.inner", "com.example.tool", "com.example.top"}))
            << root.toStdString();
        EXPECT_EQ(apps[0].url, canonical(inner)) << root.toStdString();
        EXPECT_EQ(apps[1].url, canonical(target)) << root.toStdString();
        EXPECT_EQ(apps[2].url, canonical(top)) << root.toStdString();
        EXPECT_FALSE(apps[2].url.contains("/via/")) << root.toStdString();
    }
    // A subfolder that is also a root resolves the same either way.
    const auto both = AppDiscovery::scan({home.file("via/Applications/Suite"), real});
    ASSERT_EQ(ids(both), (QStringList{"com.example.inner", "com.example.tool", "com.example.top"}));
    EXPECT_EQ(both[0].url, canonical(inner));
}

TEST_F(AppDiscoveryTest, NoRootsOrMissingRootsFindNothing) {
    EXPECT_TRUE(AppDiscovery::scan({}).empty());
    // This test creates neither folder: a missing root counts as an empty one, not as an error.
    EXPECT_TRUE(AppDiscovery::scan({home.file("missing"), applications}).empty());
}

// Damaged or foreign Info.plists skip their bundle and leave the rest alone.
TEST_F(AppDiscoveryTest, BundlesWithUnusableInfoPlistsAreSkipped) {
    // This valid list serves twice. Its first half is the truncated case, and the whole goes into
    // Good.app, which shows that the cut and not the content causes the refusal.
    const auto binary =
        PropertyList::serialize(test::infoDictionary(fixtureApp("Binary", "com.example.binary")),
                                PropertyList::Format::Binary);
    ASSERT_TRUE(binary);
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += "<array>";
    // Nine MiB of padding for a list that is otherwise complete and has an identifier, so its size
    // is what gets it refused.
    const QByteArray hugeValue(9 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        QByteArray infoPlist; // empty: no Info.plist at all
    };
    // Some cases fail while the list is read, others because no usable identifier is found in it.
    // Types are not converted: the integer 7 is no identifier, and neither is an empty string. A
    // root that is an array has no keys to look in.
    const Case cases[] = {
        {"Missing", {}},
        {"Malformed",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
         "<string>com.example.malformed</string>"},
        {"Truncated binary", binary->left(binary->size() / 2)},
        {"Garbage", QByteArray("bplist00\xff\xff\xff\xff", 12)},
        {"Array root",
         "<plist version=\"1.0\"><array><string>com.example.array</string></array></plist>"},
        {"No identifier",
         "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>No</string></dict></plist>"},
        {"Number identifier",
         "<plist "
         "version=\"1.0\"><dict><key>CFBundleIdentifier</key><integer>7</integer></dict></plist>"},
        {"Empty identifier",
         "<plist "
         "version=\"1.0\"><dict><key>CFBundleIdentifier</key><string></string></dict></plist>"},
        {"Too deep", "<plist version=\"1.0\">" + deep + "</plist>"},
        {"Oversized",
         "<plist "
         "version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>com.example.big</string>"
         "<key>Padding</key><string>" +
             hugeValue + "</string></dict></plist>"},
    };
    for (const Case& c : cases) {
        const QString path = applications + "/" + c.name + ".app";
        // An empty entry makes a bundle with a Contents folder and no Info.plist, rather than one
        // with an empty file.
        if (c.infoPlist.isEmpty())
            QDir().mkpath(path + "/Contents");
        else
            test::writeRawBundle(path, c.infoPlist);
        EXPECT_FALSE(AppDiscovery::app(path)) << c.name;
    }
    QDir(applications).mkpath("Good.app");
    test::writeRawBundle(applications + "/Good.app", *binary);
    // The ten broken bundles lie in the same folder, and the scan still returns the good one.
    EXPECT_EQ(ids(AppDiscovery::scan({applications})), QStringList{"com.example.binary"});
}

// A root of real Info.plists: the background-only helper and the XPC service
// are not listed; the three source-form plists share an unexpanded identifier.
TEST_F(AppDiscoveryTest, ScansBundlesOfRealInfoPlists) {
    VELMORA_REQUIRE_REALDATA();
    const QDir source(test::realDataDir() + "/infoplist");
    const QStringList files = source.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const auto bytes = FileIO::read(source.filePath(file));
        ASSERT_TRUE(bytes) << file.toStdString();
        // The file name decides the kind of bundle: `.xpc_` in it makes an .xpc folder, which the
        // scan does not take for an app. Other files become .app bundles that keep the full file
        // name in front.
        const QString bundle = file.contains(".xpc_") ? file + ".xpc" : file + ".app";
        test::writeRawBundle(applications + "/" + bundle, *bytes);
    }
    // The scan orders by name, and the names here depend on the data files, so the identifiers are
    // sorted before they are compared.
    QStringList found = ids(AppDiscovery::scan({applications}));
    found.sort();
    EXPECT_EQ(found, (QStringList{
                         "$(PRODUCT_BUNDLE_IDENTIFIER)",
                         "com.apple.CoreSimulator.CoreDeviceUtilities",
                         "com.apple.PhotoBooth",
                         "com.apple.proapps.AppleProResCodecEmbedded",
                         "com.github.wez.wezterm",
                         "com.sequelpro.SequelPro",
                         "org.alacritty",
                         "org.fastlane.very-capable-app",
                         "org.sparkle-project.Sparkle.Updater",
                         "org.sparkle-project.SparkleTestApp",
                     }));
    EXPECT_FALSE(AppDiscovery::app(applications + "/monitorcontrol_Helper_Info.source.plist.app"));
}

TEST_F(AppDiscoveryTest, SnapshotOpensEachBundleOnceAndListsTheFoldersItWalked) {
    // "Utilities" is a root of its own and a subfolder of "/Applications":
    // walked twice, its bundle is still opened once.
    FixtureApp editor = fixtureApp("Editor", "com.example.editor");
    editor.category = "public.app-category.developer-tools";
    // The scheme is declared with a capital and expected in lower case below, so lookups by scheme
    // can rely on one spelling.
    editor.extra.insert("CFBundleURLTypes",
                        QVariantList{QVariantMap{{"CFBundleURLSchemes", QVariantList{"Editor"}}}});
    test::writeBundle(applications, editor);
    test::writeBundle(applications + "/Utilities", fixtureApp("Console", "com.example.console"));
    test::writeBundle(applications + "/Games", fixtureApp("Chess", "com.example.chess"));
    // Two folders below the root: Tools.app must not be opened, and Deeper must not be among the
    // folders walked.
    QDir().mkpath(applications + "/Games/Deeper/Tools.app");
    QDir().mkpath(applications + "/.hidden");

    test::CountingBundleReader reader;
    // Setapp is passed as a root but was not created. It must stay out of the walked folders
    // without spoiling the rest of the snapshot.
    const auto snapshot = AppDiscovery::snapshot(
        {applications, applications + "/Utilities", applications + "/Setapp"}, reader);
    EXPECT_EQ(snapshot.bundleIDs(),
              (QStringList{"com.example.chess", "com.example.console", "com.example.editor"}));
    // Openings are counted by bundle. Console can be reached from two roots, so a scan that read a
    // bundle before checking whether it was already known would show 2 for it.
    const auto opened = reader.opened();
    EXPECT_EQ(opened.size(), 3);
    for (auto it = opened.cbegin(); it != opened.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();

    // What the app needs of a bundle comes from its one record.
    const AppDiscovery::ScannedApp* found = snapshot.find("com.example.editor");
    // `find` returns a null pointer for an unknown identifier, so the test has to stop here before
    // the pointer is used.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->category(), QString("public.app-category.developer-tools"));
    EXPECT_EQ(found->urlSchemes(), QSet<QString>{"editor"});
    EXPECT_EQ(snapshot.find("com.example.missing"), nullptr);

    // The folders walked: the roots that exist and the subfolders descended
    // into, each once; not the missing root, nothing hidden, nothing deeper.
    QStringList folders = snapshot.folders;
    folders.sort();
    EXPECT_EQ(folders,
              (QStringList{applications, applications + "/Games", applications + "/Utilities"}));
}

TEST_F(AppDiscoveryTest, KnownAppsNameTheProgramAndWindowClassOfEachApp) {
    FixtureApp editor = fixtureApp("Editor", "com.example.editor");
    editor.executable = "Editor";
    test::writeBundle(applications, editor);
    // A program name with a slash could point outside the bundle.
    FixtureApp escaping = fixtureApp("Escaping", "com.example.escaping");
    escaping.executable = "../../../bin/sh";
    test::writeBundle(applications, escaping);
    test::writeBundle(applications, fixtureApp("Bare", "com.example.bare"));

    // Desktop entries join the bundles in one list. They bring a window class and program of their
    // own, and their location is the .desktop file, whereas a bundle has no window class and its
    // program lies in Contents/MacOS.
    test::FakeDesktopApps entries;
    entries.listed.push_back({"org.example.Term",
                              "Term",
                              "/apps/term.desktop",
                              std::nullopt,
                              "TermClass",
                              "/usr/bin/term",
                              {}});
    // A bare program name is looked up in PATH.
    entries.listed.push_back(
        {"org.example.True", "True", "/apps/true.desktop", std::nullopt, {}, "true", {}});
    const auto snapshot =
        AppDiscovery::snapshot({applications}, Platform::get<BundleReader>(), &entries);
    using Known = KnownApp;
    // Escaping and Bare stay in the list with an empty program: an unusable or absent program name
    // costs the path, not the app. The expected program of the last entry is looked up in PATH as
    // well, so the test does not depend on where `true` is installed.
    EXPECT_EQ(
        snapshot.knownApps(),
        (QList<Known>{
            {"com.example.bare", applications + "/Bare.app", {}, {}},
            {"com.example.editor",
             applications + "/Editor.app",
             {},
             applications + "/Editor.app/Contents/MacOS/Editor"},
            {"com.example.escaping", applications + "/Escaping.app", {}, {}},
            {"org.example.Term", "/apps/term.desktop", "TermClass", "/usr/bin/term"},
            {"org.example.True", "/apps/true.desktop", {}, QStandardPaths::findExecutable("true")},
        }));
}

} // namespace
} // namespace velmora
