/*
 * Checks how Leftovers finds, measures and filters the files an app leaves behind, and how it
 * decides which apps may be removed. The searching and measuring tests build a small tree inside a
 * temporary home, call the function under test with that home's path, and compare the result with
 * exact lists or with the block counts that lstat reports. The ownership tests at the end work on
 * path strings alone and touch no disk. Decoys with nearly matching names sit beside the real
 * matches, so a search that is too greedy fails as surely as one that misses something.
 */
#include "core/import/Leftovers.h"

#include "core/base/FileIO.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

/// The file system's own figure for one entry (not following a link).
qint64 allocated(const QString& path) {
    struct stat st {};
    // A failed lstat gives -1, which no real size can equal, so a mistyped path fails the
    // comparison instead of passing as 0 against 0.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // st_blocks counts units of 512 bytes whatever the file system's own block size is. A 10-byte
    // file held in one 4096-byte block reports 8, and 8 * 512 gives 4096.
    return qint64(st.st_blocks) * 512;
}

// ASSERT_TRUE needs a function returning void and leaves only this helper: after a failed write
// the test is marked failed but runs on. Callers pass paths whose parent folders they have not
// made, so they depend on writeAtomically creating them.
void writeFile(const QString& path, const QByteArray& data) {
    ASSERT_TRUE(FileIO::writeAtomically(path, data)) << path.toStdString();
}

// mkpath creates missing parents too and succeeds when the folder already exists, so the order of
// the calls does not matter.
void makeFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
}

// Leaves out an item's byte count, which depends on the file system, so that whole lists can be
// compared with fixed text. The defaulted equality is what EXPECT_EQ uses on the vectors.
struct Found {
    QString relative;
    QString kind;
    bool operator==(const Found&) const = default;
};

// Keeps the order of the items, since the order is part of what is tested. Paths are cut down to
// the part below the home because the temporary folder's own location is not fixed.
std::vector<Found> relative(const std::vector<Leftovers::Item>& items, const QString& home) {
    std::vector<Found> out;
    for (const auto& item : items)
        out.push_back({QDir(home).relativeFilePath(item.url), item.kind});
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Found.
// Without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << f.relative.toStdString() << " [" << f.kind.toStdString() << "]";
}

} // namespace

TEST(LeftoversTest, FindsEveryKindInOrderWithAllocatedSizes) {
    test::TempHome home;
    const QString lib = home.file(QStringLiteral("Library"));
    const QString b = QStringLiteral("com.example.tool");
    writeFile(lib + "/Application Support/" + b + "/state.db", QByteArray(5000, 'x'));
    writeFile(lib + "/Caches/" + b + "/a/b/c.bin", QByteArray(10, 'x'));
    // A hidden file beside a nested one: the size check below fails if the walk skips dot files.
    writeFile(lib + "/Caches/" + b + "/.hidden", QByteArray(9000, 'x'));
    makeFolder(lib + "/HTTPStorages/" + b);
    writeFile(lib + "/HTTPStorages/" + b + ".binarycookies", "c");
    writeFile(lib + "/Preferences/" + b + ".plist", QByteArray(10, 'p'));
    makeFolder(lib + "/Saved Application State/" + b + ".savedState");
    makeFolder(lib + "/Containers/" + b + "/Data");
    writeFile(lib + "/Cookies/" + b + ".binarycookies", "c");
    writeFile(lib + "/Logs/Tool Maker/log.txt", "log");
    writeFile(lib + "/Caches/Tool Maker", "cache file named after the app");
    writeFile(lib + "/LaunchAgents/com.example.tool.helper.plist", "a");
    // Another app's: the bundle ID matches only up to a "." or the end.
    writeFile(lib + "/LaunchAgents/com.example.toolbox.plist", "a");
    writeFile(lib + "/LaunchAgents/org.other.plist", "a");
    // In group containers the ID stands at the end, after a prefix and a dot.
    // "TEAM12345.com.example.tool" matches, while "group.com.example.tools" does not because of
    // the extra letter.
    makeFolder(lib + "/Group Containers/TEAM12345.com.example.tool");
    makeFolder(lib + "/Group Containers/group.com.example.tool");
    makeFolder(lib + "/Group Containers/group.com.example.tools");
    // Not listed: WebKit, Application Scripts and Application Support/<name> are absent.

    const auto items = Leftovers::find(b, QStringLiteral("  Tool Maker\t"), home.path());
    const auto found = relative(items, home.path());
    // These come in a fixed order: first the places derived from the bundle ID, then those derived
    // from the display name. The name was passed with blanks and a tab around it, so finding
    // "Logs/Tool Maker" also shows that it is trimmed.
    const std::vector<Found> head{
        {"Library/Application Support/com.example.tool", "App data"},
        {"Library/Caches/com.example.tool", "Cache"},
        {"Library/HTTPStorages/com.example.tool", "Web data"},
        {"Library/HTTPStorages/com.example.tool.binarycookies", "Cookies"},
        {"Library/Preferences/com.example.tool.plist", "Settings"},
        {"Library/Saved Application State/com.example.tool.savedState", "Saved windows"},
        {"Library/Containers/com.example.tool", "Sandbox container"},
        {"Library/Cookies/com.example.tool.binarycookies", "Cookies"},
        {"Library/Logs/Tool Maker", "Logs"},
        {"Library/Caches/Tool Maker", "Cache"},
    };
    // Has to be an ASSERT: with fewer items, the iterator arithmetic below would run past the end
    // of the vector.
    ASSERT_GE(found.size(), head.size());
    EXPECT_EQ(std::vector<Found>(found.begin(), found.begin() + qsizetype(head.size())), head);
    // The two listed folders follow in file-system order: compare as sets.
    std::vector<Found> rest(found.begin() + qsizetype(head.size()), found.end());
    // Comparison goes by code unit, so capitals come before small letters and "TEAM12345" sorts
    // ahead of "group". The expected list has to be written in that same order.
    std::sort(rest.begin(), rest.end(),
              [](const Found& a, const Found& b) { return a.relative < b.relative; });
    const std::vector<Found> listed{
        {"Library/Group Containers/TEAM12345.com.example.tool", "Shared data"},
        {"Library/Group Containers/group.com.example.tool", "Shared data"},
        {"Library/LaunchAgents/com.example.tool.helper.plist", "Login helper"},
    };
    // Equality, not containment, is what proves that the toolbox, org.other and tools decoys were
    // left out.
    EXPECT_EQ(rest, listed);

    // Sizes are the file system's allocated bytes, not lengths.
    for (const auto& item : items) {
        if (item.url.endsWith(QLatin1String("com.example.tool.plist"))) {
            EXPECT_EQ(item.bytes, allocated(item.url));
        } else if (item.url.endsWith(QLatin1String("Caches/com.example.tool"))) {
            // The total is exactly the two files' blocks. The folders "a" and "a/b" add nothing,
            // even where the file system gives a folder blocks of its own.
            EXPECT_EQ(item.bytes,
                      allocated(item.url + "/a/b/c.bin") + allocated(item.url + "/.hidden"));
        } else if (item.url.endsWith(QLatin1String("Containers/com.example.tool"))) {
            EXPECT_EQ(item.bytes, 0); // only an empty folder inside
        }
    }
}

TEST(LeftoversTest, NameCandidatesAndBundleIDChecks) {
    test::TempHome home;
    const QString lib = home.file(QStringLiteral("Library"));
    // Every name gets a folder in three places, so an accepted name yields 3 items. A count of 0
    // then means that the name was refused, not that nothing was there.
    for (const char* name : {"Setup", "Helper", "Ab", "Pixel Studio", "abc.def", "..."}) {
        makeFolder(lib + "/Application Support/" + name);
        makeFolder(lib + "/Logs/" + name);
        makeFolder(lib + "/Caches/" + name);
    }
    // These exist so that the two refused bundle IDs would have something to match.
    makeFolder(lib + "/Caches/a.b");
    makeFolder(lib + "/Caches/abcd");

    struct Case {
        const char* label;
        QString bundleID;
        QString name;
        int count;
    };
    // An unusable bundle ID stops the whole search: the first two rows give 0 although the "Pixel
    // Studio" folders exist. An unusable name drops only what the name would have found. Three
    // dots are an ordinary folder name, unlike "..", and long enough to pass where the two letters
    // of "Ab" are not.
    const Case cases[] = {
        {"three-character bundle ID", "a.b", "Pixel Studio", 0},
        {"bundle ID without a dot", "abcd", "Pixel Studio", 0},
        {"generic name", "com.x.setup", "Setup", 0},
        {"generic name with blanks", "com.x.helper", " Helper  ", 0},
        {"two-letter name", "com.x.ab", "Ab", 0},
        {"ordinary name", "com.x.pixel", "Pixel Studio", 3},
        {"name that is a path of dots", "com.x.dots", "...", 3},
        // The display name is the bundle ID: each location once, as the
        // bundle-ID candidate ("App data", "Cache").
        {"name equal to the bundle ID", "abc.def", "abc.def", 3},
    };
    for (const Case& c : cases) {
        const auto items = Leftovers::find(c.bundleID, c.name, home.path());
        EXPECT_EQ(int(items.size()), c.count) << c.label;
        // The row is picked by its label's text, so rewording the label in the table without
        // changing it here would silently skip the checks on kinds.
        if (QLatin1String(c.label) == QLatin1String("name equal to the bundle ID")) {
            // Stops before the indexing below could read past the end.
            ASSERT_EQ(items.size(), 3u);
            EXPECT_EQ(items[0].kind, "App data");
            EXPECT_EQ(items[1].kind, "Cache");
            EXPECT_EQ(items[2].kind, "Logs");
        }
    }
}

TEST(LeftoversTest, HostileBundleIDsAndNamesFindNothingOutsideTheirFolder) {
    test::TempHome home;
    const QString lib = home.file(QStringLiteral("Library"));
    // Things a hostile Info.plist might try to reach.
    writeFile(home.file(".ssh/id_rsa"), "secret");
    writeFile(lib + "/Preferences.plist", "p");
    writeFile(lib + "/secret.binarycookies", "c");
    makeFolder(lib + "/Application Support/com.good.app");
    // Gives the name "sub/dir" a real folder to hit, so that its absence from the result means the
    // name was refused.
    makeFolder(lib + "/Application Support/sub/dir");

    // A bad bundle ID must give an empty list, whereas a bad name must still leave the folder
    // found by the good ID. The targets are real: "Library/Application Support/../../.ssh" leads
    // to the .ssh folder made above, and " .. " trimmed would name Library itself. The ID with a
    // NUL would turn into the existing "com.good.app" if the path were cut at that character.
    const struct {
        const char* label;
        QString bundleID;
        QString name;
        std::vector<QString> expected; // paths relative to the home folder
    } cases[] = {
        {"bundle ID climbing out", "../../.ssh", "Pixel", {}},
        {"bundle ID with a slash", "com.x/../../../.ssh", "Pixel", {}},
        {"bundle ID naming a subfolder", "sub/dir.x", "Pixel", {}},
        {"bundle ID with NUL", QStringLiteral("com.good.app") + QChar(u'\0') + "x", "Pixel", {}},
        {"name climbing out",
         "com.good.app",
         "../../.ssh",
         {"Library/Application Support/com.good.app"}},
        {"name naming a subfolder",
         "com.good.app",
         "sub/dir",
         {"Library/Application Support/com.good.app"}},
        {"name that is ..", "com.good.app", " .. ", {"Library/Application Support/com.good.app"}},
    };
    for (const auto& c : cases) {
        std::vector<QString> got;
        for (const auto& item : Leftovers::find(c.bundleID, c.name, home.path()))
            got.push_back(QDir(home.path()).relativeFilePath(item.url));
        EXPECT_EQ(got, c.expected) << c.label;
    }
}

TEST(LeftoversTest, SizeIsAllocatedBytes) {
    test::TempHome home;
    const QString empty = home.file("empty");
    makeFolder(empty);
    // A folder's own blocks do not count, only what it contains.
    EXPECT_EQ(Leftovers::size(empty), 0);

    const QString one = home.file("one");
    writeFile(one + "/ten.txt", QByteArray(10, 'x'));
    EXPECT_EQ(Leftovers::size(one), allocated(one + "/ten.txt"));
    EXPECT_GE(Leftovers::size(one), 10); // a whole allocation block

    // A sparse file of 64 MiB takes almost nothing on disk.
    const QString sparse = home.file("sparse.bin");
    {
        // The inner scope closes the file before it is measured.
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Growing a file by resize sets its length without writing data, which is what leaves the
        // hole.
        ASSERT_TRUE(f.resize(64LL * 1024 * 1024));
    }
    EXPECT_EQ(Leftovers::size(sparse), allocated(sparse));
    EXPECT_LT(Leftovers::size(sparse), 64LL * 1024 * 1024);

    // A link inside a folder is not followed; a link at the URL itself is.
    const QString big = home.file("big.bin");
    writeFile(big, QByteArray(100000, 'x'));
    const QString linked = home.file("linked");
    makeFolder(linked);
    ASSERT_TRUE(QFile::link(big, linked + "/to-big"));
    // The link is counted with its own blocks, as lstat sees it, and not with those of its target.
    EXPECT_EQ(Leftovers::size(linked), allocated(linked + "/to-big"));
    EXPECT_LT(Leftovers::size(linked), allocated(big));
    const QString linkToFolder = home.file("link-to-one");
    ASSERT_TRUE(QFile::link(one, linkToFolder));
    EXPECT_EQ(Leftovers::size(linkToFolder), Leftovers::size(one));

    // A path that does not exist measures 0 and is not reported as an error.
    EXPECT_EQ(Leftovers::size(home.file("missing")), 0);
}

TEST(LeftoversTest, CanUninstall) {
    test::TempHome home;
    const QString root = home.systemRoot();
    // Prefixes count only as whole parts: "com.apple.Safari" is refused wherever it is installed,
    // but "com.applesauce.editor" is allowed. Likewise "/System" matters only directly under the
    // root, so "/Systems" and "/Applications/System" pass. The last row begins with the permitted
    // applications folder, but its three ".." steps lead back to the home and then to
    // "usr/evil.desktop", so comparing the unresolved text would wrongly accept it.
    const struct {
        InstalledApp app;
        bool expected;
    } cases[] = {
        {{"com.example.editor", "Editor", root + "/Applications/Editor.app"}, true},
        {{"com.example.chess", "Chess", root + "/System/Applications/Chess.app"}, false},
        {{"com.apple.Safari", "Safari", root + "/Applications/Safari.app"}, false},
        {{"com.apple.Safari", "Safari", home.file("Applications/Safari.app")}, false},
        {{"com.applesauce.editor", "Sauce", root + "/Applications/Sauce.app"}, true},
        {{"com.zorvane.velmora", "Velmora", root + "/Applications/Velmora.app"}, false},
        {{"com.example.sys", "Sys", root + "/Systems/Sys.app"}, true},
        {{"com.example.sys", "Sys", root + "/Applications/System/Sys.app"}, true},
        // Application entries: only the user's own.
        {{"org.example.Notes", "Notes",
          home.file(".local/share/applications/org.example.Notes.desktop")},
         true},
        {{"kde-tool", "Tool", home.file(".local/share/applications/kde/tool.desktop")}, true},
        {{"org.example.Notes", "Notes", home.file("share/applications/org.example.Notes.desktop")},
         false},
        {{"firefox", "Firefox", "/usr/share/applications/firefox.desktop"}, false},
        {{"evil", "Evil", home.file(".local/share/applications/../../../usr/evil.desktop")}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Leftovers::canUninstall(c.app), c.expected) << c.app.url.toStdString();
}

TEST(LeftoversTest, EntriesAlsoLeaveFilesInTheDesktopsUserFolders) {
    test::TempHome home;
    // Filled by position: settings, cache, data. The expected results below come in another order,
    // with data ahead of cache.
    const Leftovers::UserFolders folders{home.file(".config"), home.file(".cache"),
                                         home.file(".local/share")};
    writeFile(home.file(".config/org.example.Notes/notes.conf"), "c");
    writeFile(home.file(".cache/notes-app/blob"), QByteArray(3000, 'x'));
    makeFolder(home.file(".local/share/org.example.Notes"));
    makeFolder(home.file(".config/org.example.Notesbook")); // another app's
    makeFolder(home.file("Library/Caches/org.example.Notes"));
    makeFolder(home.file(".config/env")); // a system program's name is not looked for

    // The program path adds its last part, "notes-app", as a further name to look for. The test
    // never creates that program, so the path alone has to be enough.
    const auto items =
        Leftovers::findForEntry(QStringLiteral("org.example.Notes"), QStringLiteral("Notes"),
                                home.file("bin/notes-app"), home.path(), folders);
    const std::vector<Found> expected{
        {"Library/Caches/org.example.Notes", "Cache"},
        {".config/org.example.Notes", "Settings"},
        {".local/share/org.example.Notes", "App data"},
        {".cache/notes-app", "Cache"},
    };
    EXPECT_EQ(relative(items, home.path()), expected);
    // With a program outside the home, only the three folders named after the ID remain.
    // "notes-app" is no longer searched for, and "env" is ignored although .config/env exists.
    EXPECT_TRUE(Leftovers::findForEntry(QStringLiteral("org.example.Notes"),
                                        QStringLiteral("Notes"), QStringLiteral("/usr/bin/env"),
                                        home.path(), folders)
                    .size() == 3);
}

TEST(LeftoversTest, WhatAnotherInstalledAppOwnsIsLeftToIt) {
    // Holds the app's own ID as well as longer and shorter ones, so the filter has to tell its own
    // entry from the others and cannot drop whatever matches an installed ID.
    const QSet<QString> installed{"com.example.tool", "com.example.tool.pro", "com.example",
                                  "org.other"};
    const struct {
        const char* own;
        const char* name;
        bool kept;
    } rows[] = {
        {"com.example.tool", "com.example.tool", true},
        {"com.example.tool", "com.example.tool.plist", true},
        {"com.example.tool", "com.example.tool.helper.plist", true},
        {"com.example.tool", "TEAM12345.com.example.tool", true},
        // The longer ID of another installed app owns what begins with it.
        {"com.example.tool", "com.example.tool.pro", false},
        {"com.example.tool", "com.example.tool.pro.plist", false},
        {"com.example.tool", "com.example.tool.pro.agent.plist", false},
        {"com.example.tool", "com.example.tool.professional.plist", true},
        // Another app's ID as a whole name, shorter or not.
        {"com.example.tool", "com.example", false},
        {"com.example.tool", "org.other", false},
        // The longer app keeps its own although a shorter ID begins it.
        {"com.example.tool.pro", "com.example.tool.pro.agent.plist", true},
        {"com.example.tool.pro", "com.example.tool.pro", true},
    };
    // The longest installed ID that begins the name, up to a dot or the end, decides the owner.
    // For "com.example.tool", the name "com.example.tool.pro.plist" goes to the longer ID, but in
    // "com.example.tool.professional.plist" the "pro" is followed by "f", so it is kept. The
    // shorter "com.example" does not claim "com.example.tool.plist".
    for (const auto& row : rows) {
        const QString path = QStringLiteral("/home/me/Library/LaunchAgents/") + row.name;
        // One item goes in, so the result holds either one or none. The byte count of 1 is
        // arbitrary.
        const auto kept = Leftovers::withoutOthers({{path, QStringLiteral("Login helper"), 1}},
                                                   QString::fromUtf8(row.own), installed);
        EXPECT_EQ(kept.size() == 1, row.kept) << row.own << " / " << row.name;
    }
}

TEST(LeftoversTest, AnEntrysProgramIsItsOwnWhenNamedAfterIt) {
    const QString home = QStringLiteral("/home/me");
    // Case, blanks and hyphens do not hinder a match, nor does a version tail:
    // "PixelStudio-2.1-x86_64.AppImage" belongs to "Pixel Studio". A folder below the home can
    // supply the match too, as with "run.sh". A longer word does not count, so "sketchbook" is not
    // "Sketch".
    const struct {
        const char* program;
        const char* fileID;
        const char* name;
        bool own;
    } rows[] = {
        {"/home/me/bin/sketch", "org.example.Sketch", "Sketch", true},
        {"/home/me/bin/pixel-studio", "pixel", "Pixel Studio", true},
        {"/home/me/Apps/PixelStudio-2.1-x86_64.AppImage", "pixel", "Pixel Studio", true},
        {"/home/me/Apps/Pixel Studio/bin/run.sh", "pixel", "Pixel Studio", true},
        {"/home/me/.local/share/JetBrains/Toolbox/bin/jetbrains-toolbox", "jetbrains-toolbox",
         "JetBrains Toolbox", true},
        // An interpreter found through PATH serves other programs too.
        {"/home/me/miniconda3/bin/python3", "jupyter-notebook", "Jupyter Notebook", false},
        {"/home/me/bin/sketchbook", "org.example.Sketch", "Sketch", false},
        // Outside the home, short or generic names.
        {"/usr/bin/sketch", "org.example.Sketch", "Sketch", false},
        {"/home/me/bin/ab", "ab", "Ab", false},
        {"/home/me/bin/launcher", "com.x.launcher", "Launcher", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Leftovers::programBelongs(QString::fromUtf8(row.program),
                                            QString::fromUtf8(row.fileID),
                                            QString::fromUtf8(row.name), home),
                  row.own)
            << row.program;
    // The home folder's own name does not count.
    EXPECT_FALSE(Leftovers::programBelongs(
        QStringLiteral("/home/sketch/bin/python3"), QStringLiteral("org.example.Sketch"),
        QStringLiteral("Sketch"), QStringLiteral("/home/sketch")));
}
