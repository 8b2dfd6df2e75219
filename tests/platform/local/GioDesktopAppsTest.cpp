/*
 * Checks how desktop entries are found, read, started and used to open files, with real files in
 * temporary folders and real child processes. Most tests build an EntryHome, which points the data
 * folders at a temporary home, write entries into it and compare what GioDesktopApps returns. The
 * tests that start programs through LocalRunningApps install a GioDesktopApps with PlatformScope
 * first, then follow the process through /proc. Environment variables are the shared state: they
 * are set before the calls that depend on them, and several tests change them or the files between
 * calls to see that the next call follows.
 */
#include "platform/local/GioDesktopApps.h"

#include "app/AppScan.h"
#include "core/base/FileIO.h"
#include "platform/Platform.h"
#include "platform/local/GioFileOpener.h"
#include "platform/local/LocalBundleReader.h"
#include "platform/local/LocalRunningApps.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace velmora {
// Readable entries in test failures.
inline void PrintTo(const DesktopApps::Entry& e, std::ostream* os) {
    *os << '{' << e.identifier.toStdString() << ", " << e.name.toStdString() << ", "
        << e.path.toStdString() << ", " << e.category.value_or(QStringLiteral("-")).toStdString()
        << '}';
}
} // namespace velmora

namespace {

/// A temporary home whose entries live in "<home>/.local/share/applications"
/// and in the applications folders of two system data folders, "one" before
/// "two".
struct EntryHome {
    // Declared before dataDirs because that member builds its value from home.file(); members are
    // constructed in this order, so swapping them would use home too early.
    TempHome home;
    EnvScope dataDirs{"XDG_DATA_DIRS", (home.file(QStringLiteral("one")) + QLatin1Char(':') +
                                        home.file(QStringLiteral("two")))
                                           .toUtf8()};

    QString user() const { return home.file(QStringLiteral(".local/share/applications")); }
    QString one() const { return home.file(QStringLiteral("one/applications")); }
    QString two() const { return home.file(QStringLiteral("two/applications")); }

    /// Writes "<folder>/<relative>" with a "[Desktop Entry]" group holding
    /// `lines` (after "Type=Application" unless the lines set a Type).
    static QString write(const QString& folder, const QString& relative, const QString& lines) {
        // The relative part may hold folders, as in "kde/foo.desktop", so the folder of the whole
        // path is created, not just the given one.
        const QString path = folder + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString text = QStringLiteral("[Desktop Entry]\n");
        // This is a plain substring search, and "MimeType=" contains "Type=" too. Entries that set
        // a MimeType must therefore write Type=Application themselves, or they end up without a
        // type.
        if (!lines.contains(QStringLiteral("Type=")))
            text += QStringLiteral("Type=Application\n");
        text += lines + QLatin1Char('\n');
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when it goes out of scope on return, so a caller can scan
        // for it at once.
        file.write(text.toUtf8());
        return path;
    }
};

// The order of a folder walk is not something to compare against, so the tests sort by identifier
// first. QString compares by code unit, which puts upper-case letters before lower-case ones.
std::vector<DesktopApps::Entry> sorted(std::vector<DesktopApps::Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.identifier < b.identifier; });
    return entries;
}

// Gives the environment the process was executed with, as NAME=value pieces separated by NUL
// bytes. A process that is gone or can't be read gives an empty array, so a later contains() check
// fails.
QByteArray environmentOf(qint64 pid) {
    return FileIO::read(QStringLiteral("/proc/%1/environ").arg(pid)).value_or(QByteArray());
}

} // namespace

TEST(GioDesktopAppsTest, FoldersFollowTheEnvironmentOnEveryCall) {
    EntryHome h;
    // The user's folder comes first, then the system folders in the order of XDG_DATA_DIRS; this
    // order decides which copy of an entry wins.
    EXPECT_EQ(GioDesktopApps::applicationFolders(), QStringList({h.user(), h.one(), h.two()}));

    // Defaults: "~/.local/share" and "/usr/local/share:/usr/share"; relative
    // folders and repeats are left out.
    EnvScope dataHome("XDG_DATA_HOME", "relative/share");
    // The value splits into "/usr/share", an empty part, "share" and "/usr/share/". The empty and
    // the relative part drop out, and the last equals the first once its slash is gone, so one
    // system folder remains.
    EnvScope dataDirs("XDG_DATA_DIRS", "/usr/share::share:/usr/share/");
    EXPECT_EQ(GioDesktopApps::applicationFolders(),
              QStringList({h.home.file(QStringLiteral(".local/share/applications")),
                           QStringLiteral("/usr/share/applications")}));
    // A variable that is set but empty gives the defaults, just like one that is not set. The
    // user's folder was checked above, so mid(1) skips it.
    qputenv("XDG_DATA_DIRS", "");
    EXPECT_EQ(GioDesktopApps::applicationFolders().mid(1),
              QStringList({QStringLiteral("/usr/local/share/applications"),
                           QStringLiteral("/usr/share/applications")}));
}

// Writes one entry for each rule of listing and expects three to survive: kde-foo,
// org.example.Editor and shared. The whole list is compared, so an entry that slips through fails
// the test as surely as one that is lost.
TEST(GioDesktopAppsTest, ListsVisibleEntriesFirstFolderWinning) {
    EntryHome h;
    const QString editor =
        h.write(h.user(), QStringLiteral("org.example.Editor.desktop"),
                QStringLiteral("Name=Editor\nExec=true %F\nCategories=Development;IDE;\n"
                               "StartupWMClass=EditorWindow\nGenericName=Code Editor\n"
                               "Keywords=code; ide ;\nIcon= accessories-text-editor "));
    // A folder below the applications folder becomes part of the identifier, joined by a hyphen:
    // "kde/foo.desktop" is "kde-foo".
    const QString foo = h.write(h.one(), QStringLiteral("kde/foo.desktop"),
                                QStringLiteral("Name=Foo\nExec=true\nCategories=Game;"));
    // Both system folders hold a shared.desktop. Folder "one" is named first in XDG_DATA_DIRS, so
    // the name "First" is expected.
    const QString shared =
        h.write(h.one(), QStringLiteral("shared.desktop"), QStringLiteral("Name=First\nExec=true"));
    h.write(h.two(), QStringLiteral("shared.desktop"), QStringLiteral("Name=Second\nExec=true"));
    // A hidden copy in an earlier folder removes the app, as does NoDisplay.
    h.write(h.user(), QStringLiteral("removed.desktop"),
            QStringLiteral("Name=Removed\nExec=true\nHidden=true"));
    h.write(h.two(), QStringLiteral("removed.desktop"), QStringLiteral("Name=Removed\nExec=true"));
    h.write(h.one(), QStringLiteral("helper.desktop"),
            QStringLiteral("Name=Helper\nExec=true\nNoDisplay=true"));
    // TryExec alone hides this entry, since its Exec could run. The next entry, gone.desktop, is
    // the other way round: no TryExec, but an Exec program that does not exist.
    h.write(h.one(), QStringLiteral("missing.desktop"),
            QStringLiteral("Name=Missing\nExec=true\nTryExec=/nonexistent/velmora-tool"));
    h.write(h.one(), QStringLiteral("gone.desktop"),
            QStringLiteral("Name=Gone\nExec=/nonexistent/velmora-tool"));
    h.write(h.one(), QStringLiteral("elsewhere.desktop"),
            QStringLiteral("Name=Elsewhere\nExec=true\nOnlyShowIn=NoSuchDesktop;"));
    h.write(h.one(), QStringLiteral("link.desktop"),
            QStringLiteral("Type=Link\nName=Link\nURL=https://example.com"));
    // The contents of this file and the next would make good entries; only the leading dot and the
    // .txt suffix keep them out.
    h.write(h.one(), QStringLiteral(".partial.desktop"), QStringLiteral("Name=Partial\nExec=true"));
    h.write(h.one(), QStringLiteral("notes.txt"), QStringLiteral("Name=Notes\nExec=true"));
    // The quote in Exec is never closed, so no command can be read from it and the entry is left
    // out.
    h.write(h.two(), QStringLiteral("broken.desktop"), QStringLiteral("Name=Broken\nExec=\"true"));

    const GioDesktopApps apps;
    const QString program = QStringLiteral("true");
    // Listed in identifier order to match sorted(). The editor's values also show the clean-up:
    // "Exec=true %F" gives the program "true", "code; ide ;" gives two trimmed keywords, and the
    // icon name loses the spaces around it.
    const std::vector<DesktopApps::Entry> expected = {
        {QStringLiteral("kde-foo"),
         QStringLiteral("Foo"),
         foo,
         QStringLiteral("public.app-category.games"),
         {},
         program,
         {},
         {QStringLiteral("Game")}},
        // Its categories as written, its generic name and keywords.
        {QStringLiteral("org.example.Editor"),
         QStringLiteral("Editor"),
         editor,
         QStringLiteral("public.app-category.developer-tools"),
         QStringLiteral("EditorWindow"),
         program,
         {},
         {QStringLiteral("Development"), QStringLiteral("IDE")},
         QStringLiteral("Code Editor"),
         {QStringLiteral("code"), QStringLiteral("ide")},
         QStringLiteral("accessories-text-editor")},
        {QStringLiteral("shared"), QStringLiteral("First"), shared, std::nullopt, {}, program, {}},
    };
    EXPECT_EQ(sorted(apps.entries()), expected);
    EXPECT_EQ(apps.category(editor), QStringLiteral("public.app-category.developer-tools"));
    // A path without a file behind it has no category and is not an error.
    EXPECT_EQ(apps.category(h.one() + QStringLiteral("/none.desktop")), std::nullopt);
    // A subfolder that was walked is a folder to watch in its own right and follows its parent, as
    // "kde" follows "one".
    EXPECT_EQ(apps.watchFolders(),
              QStringList({h.user(), h.one(), h.one() + QStringLiteral("/kde"), h.two()}));

    // The folders are read afresh: a new copy in the user's folder wins.
    const QString mine = h.write(h.user(), QStringLiteral("kde-foo.desktop"),
                                 QStringLiteral("Name=My Foo\nExec=true"));
    // The new "kde-foo.desktop" and the older "kde/foo.desktop" share the identifier kde-foo. One
    // replaces the other, so the count stays at three, and kde-foo still sorts first.
    const auto again = sorted(apps.entries());
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].name, QStringLiteral("My Foo"));
    EXPECT_EQ(again[0].path, mine);
}

// Mixes things the walk must take (a nested file, a linked file, an upper-case suffix) with things
// it must pass over, and compares identifiers and paths together.
TEST(GioDesktopAppsTest, TheWalkTakesLinkedFilesButNoLinkedFoldersHiddenFoldersOrFifos) {
    EntryHome h;
    const QString deep = h.write(h.user(), QStringLiteral("a/b/deep.desktop"),
                                 QStringLiteral("Name=Deep\nExec=true"));
    // The target lies outside the applications folders, so it can be found only through the link
    // made below.
    const QString target =
        h.write(h.home.file(QStringLiteral("elsewhere")), QStringLiteral("target.desktop"),
                QStringLiteral("Name=Linked\nExec=true"));
    const QString linked = h.user() + QStringLiteral("/linked.desktop");
    ASSERT_TRUE(QFile::link(target, linked));
    // A linked folder is not walked (the same entries would come twice).
    ASSERT_TRUE(QFile::link(h.user() + QStringLiteral("/a"), h.user() + QStringLiteral("/loop")));
    h.write(h.user(), QStringLiteral(".cache/hidden.desktop"),
            QStringLiteral("Name=Hidden\nExec=true"));
    // The suffix is matched whatever its case, while the identifier keeps the case of the file
    // name: "UPPER.DESKTOP" gives "UPPER".
    const QString upper =
        h.write(h.user(), QStringLiteral("UPPER.DESKTOP"), QStringLiteral("Name=Upper\nExec=true"));
    // A FIFO named like an entry neither lists nor stalls the walk.
    ASSERT_EQ(::mkfifo(QFile::encodeName(h.user() + QStringLiteral("/fifo.desktop")), 0600), 0);

    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A walk
    // that opened it would hang in entries() rather than fail a check.
    std::vector<std::pair<QString, QString>> found;
    for (const DesktopApps::Entry& e : sorted(GioDesktopApps().entries()))
        found.emplace_back(e.identifier, e.path);
    // A linked file goes by the link, not by its target: the identifier is "linked" and the path
    // is that of the link.
    EXPECT_EQ(found,
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("UPPER"), upper},
                                                        {QStringLiteral("a-b-deep"), deep},
                                                        {QStringLiteral("linked"), linked}}));
}

TEST(GioDesktopAppsTest, NamesAreInTheUsersLanguage) {
    EntryHome h;
    h.write(h.user(), QStringLiteral("editor.desktop"),
            QStringLiteral("Name=Editor\nName[de]=Bearbeiter\nName[pt_BR]=Editor de texto\n"
                           "Name[fr]=Éditeur\nExec=true"));
    const GioDesktopApps apps;
    // de_AT falls back to the entry's de name. pt_PT finds neither pt_PT nor pt, and pt_BR does
    // not serve for it, so the plain name is used. "ja:fr" is a list: there is no ja name, so fr
    // is next.
    const struct {
        const char* language;
        const char* name;
    } cases[] = {
        {"de_AT", "Bearbeiter"}, {"pt_BR", "Editor de texto"},
        {"pt_PT", "Editor"},     {"ja:fr", "Éditeur"},
        {"C", "Editor"},
    };
    // Held fixed for all cases, so that only LANGUAGE differs from one to the next.
    EnvScope all("LC_ALL", "C.UTF-8");
    for (const auto& c : cases) {
        EnvScope language("LANGUAGE", c.language);
        // The same object is asked in each round, so a name kept from the language before would be
        // caught here.
        const auto entries = apps.entries();
        ASSERT_EQ(entries.size(), 1u) << c.language;
        EXPECT_EQ(entries[0].name, QString::fromUtf8(c.name)) << c.language;
    }
}

// A rescan reads again what changed and keeps the rest; an unchanged entry
// still comes and goes with the programs it needs, and with the language.
TEST(GioDesktopAppsTest, RescansFollowChangedEntriesProgramsAndLanguages) {
    EntryHome h;
    const QString bin = h.home.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // Makes an executable script in the bin folder. ASSERT_TRUE returns from the lambda only, so a
    // failure is recorded but the test itself goes on.
    const auto install = [&](const QString& name) {
        const QString path = bin + QLatin1Char('/') + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    };
    // PATH holds nothing but this folder, so a program exists for the entries only once install()
    // has put it there, whatever the machine offers.
    EnvScope path("PATH", bin.toUtf8());
    EnvScope all("LC_ALL", "C.UTF-8");
    EnvScope language("LANGUAGE", "C");
    install(QStringLiteral("tool"));
    const QString alpha = h.write(h.user(), QStringLiteral("alpha.desktop"),
                                  QStringLiteral("Name=Alpha\nName[de]=Alpha (de)\nExec=tool %U"));
    // Exec could run from the start, but the TryExec program is not installed yet, so this entry
    // stays out of the first list.
    h.write(h.user(), QStringLiteral("later.desktop"),
            QStringLiteral("Name=Later\nTryExec=later\nExec=tool"));
    const QString gone =
        h.write(h.user(), QStringLiteral("gone.desktop"), QStringLiteral("Name=Gone\nExec=tool"));
    // The quotes make "other tool", with its space, one program name. It is not installed yet
    // either, and finding "tool" must not count as finding it.
    h.write(h.user(), QStringLiteral("quoted.desktop"),
            QStringLiteral("Name=Quoted\nExec=\"other tool\" --x"));

    // Files are trusted at once here, so what is reused must be right.
    const GioDesktopApps apps(std::chrono::milliseconds(0));
    // Each call scans again with the same object, so whatever that object kept from the scan
    // before is put to use.
    const auto names = [&] {
        QStringList list;
        for (const auto& entry : apps.entries())
            list.append(entry.name);
        list.sort();
        return list;
    };
    EXPECT_EQ(names(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Gone")}));

    // Replaced by a file of the same size; another removed; programs added.
    h.write(h.home.path(), QStringLiteral("alpha.new"),
            QStringLiteral("Name=Gamma\nName[de]=Gamma (de)\nExec=tool %U"));
    // "Alpha" and "Gamma" have five letters each, so the size of the file gives no hint of the
    // change. The new text was written outside the applications folder, and the rename puts it in
    // place in one step.
    ASSERT_EQ(::rename(QFile::encodeName(h.home.file(QStringLiteral("alpha.new"))).constData(),
                       QFile::encodeName(alpha).constData()),
              0);
    ASSERT_TRUE(QFile::remove(gone));
    install(QStringLiteral("later"));
    install(QStringLiteral("other tool"));
    // Later and Quoted appear although their own files did not change: the programs they need have
    // arrived.
    EXPECT_EQ(names(), QStringList({QStringLiteral("Gamma"), QStringLiteral("Later"),
                                    QStringLiteral("Quoted")}));

    {
        // No file changes between this list and the one before; only the language does. Gamma
        // alone has a German name, so the other two stay as they are.
        EnvScope german("LANGUAGE", "de");
        EXPECT_EQ(names(), QStringList({QStringLiteral("Gamma (de)"), QStringLiteral("Later"),
                                        QStringLiteral("Quoted")}));
    }
    // Gamma and Later both run "tool" and go with it. Later still has its TryExec program, which
    // is not enough without the one in Exec.
    ASSERT_TRUE(QFile::remove(bin + QStringLiteral("/tool")));
    EXPECT_EQ(names(), QStringList({QStringLiteral("Quoted")}));
    ASSERT_TRUE(QFile::remove(bin + QStringLiteral("/other tool")));
    EXPECT_EQ(names(), QStringList());
}

TEST(GioDesktopAppsTest, CategoriesMapMostSpecificFirst) {
    // "Graphics;Photography" gives photography, the narrower of the two, and "AudioVideo" turns to
    // video only when Video is there too. The place in the list does not decide by itself:
    // "System;Development" gives the second and "Graphics;Development" the first. Case counts, so
    // "development" gives nothing.
    const struct {
        const char* categories;
        const char* kind; // empty: none
    } cases[] = {
        {"Development;IDE;", "developer-tools"},
        {"Graphics;2DGraphics;", "graphics-design"},
        {"Graphics;Photography;", "photography"},
        {"AudioVideo;Video;Player;", "video"},
        {"AudioVideo;Audio;Player;", "music"},
        {"AudioVideo;", "music"},
        {"Network;InstantMessaging;", "social-networking"},
        {"Network;IRCClient;", "social-networking"},
        {"Network;WebBrowser;", "productivity"},
        {"Office;Finance;", "finance"},
        {"Office;WordProcessor;", "productivity"},
        {"Science;Math;", "education"},
        {"Game;ActionGame;", "games"},
        {"Utility;Maps;", "navigation"},
        {"Settings;DesktopSettings;", "utilities"},
        {"System;Development;", "developer-tools"},
        {"Graphics;Development;", "graphics-design"},
        {"development;", ""},
        {"TextEditor;", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // SkipEmptyParts drops the empty piece after the last semicolon, and makes the empty
        // string a list without categories.
        const auto category = GioDesktopApps::categoryIdentifier(
            QString::fromLatin1(c.categories).split(QLatin1Char(';'), Qt::SkipEmptyParts));
        // An empty kind starts with the terminating zero, so *c.kind is false and no category is
        // expected.
        const std::optional<QString> expected =
            *c.kind ? std::optional(QStringLiteral("public.app-category.") + QLatin1String(c.kind))
                    : std::nullopt;
        EXPECT_EQ(category, expected) << c.categories;
    }
}

// The link schemes an entry handles are the desktop's answer for
// "x-scheme-handler/<scheme>": the entry's MimeType, then the mimeapps.list
// files from the lowest priority up, each adding and removing. Web and mail
// handlers found this way carry the words of browsers and mail apps.
TEST(GioDesktopAppsTest, LinkSchemesComeFromMimeTypesAndTheDesktopsAssociations) {
    EntryHome h;
    // This test writes nothing in that folder, so the association lists of the machine it runs on
    // can't add to the result.
    EnvScope configDirs("XDG_CONFIG_DIRS", h.home.file(QStringLiteral("etc")).toUtf8());
    // The desktop's name in lower case is the prefix of its own list, "test-mimeapps.list",
    // written further down.
    EnvScope desktop("XDG_CURRENT_DESKTOP", "Test");
    // Writes the text as it is. The write() of EntryHome would put a "[Desktop Entry]" group in
    // front, which an association list must not have.
    const auto write = [](const QString& path, const QByteArray& text) {
        ASSERT_TRUE(FileIO::writeAtomically(path, text)) << path.toStdString();
    };
    // The second scheme is written in mixed case on purpose: it is expected as plain "https"
    // below.
    h.write(h.user(), QStringLiteral("firefox.desktop"),
            QStringLiteral("Type=Application\nName=Firefox\nExec=true\n"
                           "MimeType=text/html;x-scheme-handler/http;X-Scheme-Handler/HTTPS;"));
    h.write(
        h.one(), QStringLiteral("thunderbird.desktop"),
        QStringLiteral(
            "Type=Application\nName=Thunderbird\nExec=true\nMimeType=x-scheme-handler/mailto;"));
    h.write(h.one(), QStringLiteral("surf.desktop"), QStringLiteral("Name=Surf\nExec=true"));
    h.write(
        h.one(), QStringLiteral("old.desktop"),
        QStringLiteral("Type=Application\nName=Old\nExec=true\nMimeType=x-scheme-handler/https;"));
    // The association list names this entry by its identifier, "kde-mail.desktop", not by its path
    // "kde/mail.desktop".
    h.write(h.two(), QStringLiteral("kde/mail.desktop"), QStringLiteral("Name=Mail\nExec=true"));
    h.write(h.two(), QStringLiteral("notes.desktop"),
            QStringLiteral("Type=Application\nName=Notes\nExec=true\nMimeType=text/plain;"));
    // The system's list adds and the user's takes back; the desktop's own
    // list in the configuration folder adds.
    write(h.two() + QStringLiteral("/mimeapps.list"),
          "[Added Associations]\nx-scheme-handler/https=surf.desktop;notes.desktop;\n");
    write(h.home.file(QStringLiteral(".config/mimeapps.list")),
          "[Default Applications]\nx-scheme-handler/https=surf.desktop\n"
          "[Removed Associations]\nx-scheme-handler/https=old.desktop;notes.desktop;\n");
    // No entry is called gone.desktop. Naming it here must not bring an app into the result.
    write(h.home.file(QStringLiteral(".config/test-mimeapps.list")),
          "[Added Associations]\nx-scheme-handler/mailto=kde-mail.desktop;gone.desktop;\n");

    GioDesktopApps apps;
    QHash<QString, QStringList> schemes;
    // The loop works on a temporary list that lives until the loop ends. The schemes are sorted
    // because their order is not part of what is checked.
    for (DesktopApps::Entry& entry : apps.entries()) {
        entry.schemes.sort();
        schemes.insert(entry.identifier, entry.schemes);
    }
    // For https, firefox and old come from their MimeType, the system's list adds surf and notes,
    // and the user's list removes old and notes: firefox and surf remain. For mailto, thunderbird
    // comes from its MimeType and kde-mail from the desktop's list.
    const QHash<QString, QStringList> expected = {
        {QStringLiteral("firefox"), {QStringLiteral("http"), QStringLiteral("https")}},
        {QStringLiteral("thunderbird"), {QStringLiteral("mailto")}},
        {QStringLiteral("surf"), {QStringLiteral("https")}},
        {QStringLiteral("old"), {}},
        {QStringLiteral("kde-mail"), {QStringLiteral("mailto")}},
        {QStringLiteral("notes"), {}},
    };
    EXPECT_EQ(schemes, expected);

    LocalBundleReader reader;
    // Takes the schemes on to the search words. The entry of surf has no keywords, categories or
    // MimeType, so its "web" tests the association alone, while old has lost https and must not
    // count as a browser.
    const auto keywords = AppScan::keywords(AppDiscovery::snapshot({}, reader, &apps));
    const struct {
        const char* app;
        const char* word;
        bool has;
    } words[] = {
        {"firefox", "browser", true},   {"surf", "web", true},      {"old", "browser", false},
        {"thunderbird", "email", true}, {"kde-mail", "mail", true}, {"firefox", "email", false},
        {"notes", "browser", false},
    };
    for (const auto& w : words)
        EXPECT_EQ(keywords.value(QLatin1String(w.app)).contains(QLatin1String(w.word)), w.has)
            << w.app << " " << w.word;
    // A word several apps have is kept once, its characters shared by them.
    const auto browser = [&keywords](const char* app) {
        // Gives the address of the characters, not the text. It stays valid after the local list
        // is gone, because keywords still holds the same shared string.
        const QStringList words = keywords.value(QLatin1String(app));
        const qsizetype at = words.indexOf(QLatin1String("browser"));
        return at < 0 ? nullptr : words.at(at).constData();
    };
    // Needed before the comparison: two missing words would both give nullptr and pass as equal.
    ASSERT_NE(browser("firefox"), nullptr);
    EXPECT_EQ(browser("firefox"), browser("surf"));
}

// Starting an entry runs its Exec through GIO with this process's
// environment and a startup ID; the process joins the apps velmora started and stays there
// when its entry is removed while it runs.
TEST(GioDesktopAppsTest, StartsAnEntryAndFollowsItsProcess) {
    EntryHome h;
    // The sleep outlasts the checks, and ends by itself should a failed ASSERT leave the test
    // before the kill at its end.
    const QString path = h.write(h.user(), QStringLiteral("sleeper.desktop"),
                                 QStringLiteral("Name=Sleeper\nExec=sleep 30\nStartupNotify=true"));
    // Set in this process only, so finding it in the child's environment shows that the
    // environment was handed on.
    EnvScope marker("VELMORA_TEST_MARKER", "entry-launch");
    PlatformScope<DesktopApps> desktop(std::make_shared<GioDesktopApps>());
    LocalRunningApps running;
    QStringList heard;
    running.observeLaunches([&](const RunningApps::App& app) { heard.append(app.bundleID); });

    // The outer optional tells whether the callback has run, the inner one holds the error. A
    // successful start is therefore an outer value with nothing inside, which differs from no
    // answer yet.
    std::optional<std::optional<QString>> result;
    running.openApplication(path, true, [&](const auto& error) { result = error; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_EQ(heard, QStringList({QStringLiteral("sleeper")}));
    const QList<RunningApps::App> started = running.running();
    ASSERT_EQ(started.size(), 1);
    const qint64 pid = started[0].pid;
    ASSERT_GT(pid, 0);
    EXPECT_EQ(started[0].bundleID, QStringLiteral("sleeper"));
    EXPECT_EQ(started[0].bundlePath, path);
    // The process may still be on its way to the program (GIO can start it
    // through a small launcher that then executes it): read the environment
    // once it runs "sleep".
    ASSERT_TRUE(waitUntilRunning(pid, "sleep"));
    const QByteArray environment = environmentOf(pid);
    EXPECT_TRUE(environment.contains("VELMORA_TEST_MARKER=entry-launch"));
    // The entry sets StartupNotify=true, and the ID handed to the program begins with this
    // program's name.
    EXPECT_TRUE(environment.contains("DESKTOP_STARTUP_ID=velmora-"));

    // Removed while running: gone from the list of entries, still running,
    // and opening it again starts nothing new.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(GioDesktopApps().entries().empty());
    // Without the reset, the wait below would be satisfied at once by the answer to the first
    // start.
    result.reset();
    running.openApplication(path, true, [&](const auto& error) { result = error; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    // One running app and one launch heard in all: the second call was answered without an error
    // by the process that already runs.
    EXPECT_EQ(running.running().size(), 1);
    EXPECT_EQ(heard.size(), 1);

    ::kill(pid_t(pid), SIGKILL);
}

// Started programs work in the home folder (or the folder their entry
// names), not in velmora's, and neither read velmora's input nor write into
// its output; the same holds for a program opening a file.
TEST(GioDesktopAppsTest, StartedProgramsRunInTheHomeFolderWithoutVelmorasStreams) {
    EntryHome h;
    const QString own = h.home.file(QStringLiteral("work"));
    QDir().mkpath(own);
    const QString document = h.home.file(QStringLiteral("note.txt"));
    ASSERT_TRUE(FileIO::writeAtomically(document, "x"));
    // If the tests themselves ran in the home folder, a child that merely inherited its folder
    // would pass the checks below.
    ASSERT_NE(QDir::currentPath(), h.home.path());
    PlatformScope<DesktopApps> desktop(std::make_shared<GioDesktopApps>());
    // The folder is the working folder expected of the program. openFile picks the way it is
    // started: by the file opener or by launch().
    struct Case {
        const char* name;
        QString lines;
        QString folder;
        bool openFile;
    };
    // In the last case sh takes "opener" as $0 and the file as $1, then exec turns it into sleep
    // under the same process ID. The file is thus no longer part of the command line that is
    // searched for below.
    const Case cases[] = {
        {"plain", QStringLiteral("Exec=sleep 31"), h.home.path(), false},
        {"own-folder", QStringLiteral("Exec=sleep 32\nPath=") + own, own, false},
        // The program is handed the file and goes on as "sleep".
        {"opens-a-file", QStringLiteral("Exec=sh -c \"exec sleep 3317\" opener %f"), h.home.path(),
         true},
    };
    for (const Case& c : cases) {
        const QString path = h.write(h.user(), QLatin1String(c.name) + QStringLiteral(".desktop"),
                                     QStringLiteral("Name=X\n") + c.lines);
        qint64 pid = 0;
        if (c.openFile) {
            ASSERT_TRUE(GioFileOpener().open(QUrl::fromLocalFile(document), path));
            // The opener gives no process: find it by its command line.
            ASSERT_TRUE(waitUntil([&] {
                // The listing also holds folders that are not processes, and processes may end
                // meanwhile. Both read as an empty command line and do not match.
                for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                    const QByteArray command =
                        FileIO::read(QStringLiteral("/proc/%1/cmdline").arg(entry))
                            .value_or(QByteArray());
                    // The arguments in cmdline each end with a NUL byte. It is written as \000
                    // because an octal escape takes up to three digits: "\03317" would be read as
                    // \033 followed by "17". QByteArrayLiteral keeps the bytes after the first
                    // NUL.
                    if (command == QByteArrayLiteral("sleep\0003317\000")) {
                        pid = entry.toLongLong();
                        return true;
                    }
                }
                return false;
            }));
        } else {
            pid = GioDesktopApps().launch(path).pid;
        }
        // pid starts at 0 and must have been set by one of the two ways; this also keeps the kill
        // below from being called with 0, which would signal the whole process group of the test.
        ASSERT_GT(pid, 0) << c.name;
        ASSERT_TRUE(waitUntilRunning(pid, "sleep")) << c.name;
        const ProcessPlaces places = placesOf(pid);
        EXPECT_EQ(places.folder, c.folder) << c.name;
        // One entry each for standard input, output and error.
        EXPECT_EQ(places.streams, QStringList(3, QStringLiteral("/dev/null"))) << c.name;
        ::kill(pid_t(pid), SIGKILL);
    }
}

TEST(GioDesktopAppsTest, EntriesThatCannotStartSayWhy) {
    EntryHome h;
    const QString tool = h.home.file(QStringLiteral("bin/velmora-tool"));
    QDir().mkpath(QFileInfo(tool).absolutePath());
    ASSERT_TRUE(FileIO::writeAtomically(tool, "#!/bin/sh\n"));
    QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner);
    const QString toolEntry = h.write(h.user(), QStringLiteral("tool.desktop"),
                                      QStringLiteral("Name=Tool\nExec=") + tool);
    // Shows that the entry is good while its program exists, so the error below comes from
    // removing the program and nothing else.
    ASSERT_EQ(GioDesktopApps().entries().size(), 1u);
    ASSERT_TRUE(QFile::remove(tool));

    PlatformScope<DesktopApps> desktop(std::make_shared<GioDesktopApps>());
    // The first message uses the Name of the entry, "Tool". The second path has no file to read a
    // name from, so the file name without its suffix, "gone", stands in.
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {toolEntry, QStringLiteral("The application \u201CTool\u201D can't be opened because its "
                                   "executable is missing or can't be run.")},
        {h.user() + QStringLiteral("/gone.desktop"),
         QStringLiteral(
             "The application \u201Cgone\u201D can't be opened because it can't be found.")},
    };
    for (const auto& c : cases) {
        // A new model for each case, so an empty running list says that this very start added
        // nothing.
        LocalRunningApps running;
        std::optional<std::optional<QString>> result;
        running.openApplication(c.path, true, [&](const auto& error) { result = error; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.error);
        EXPECT_TRUE(running.running().isEmpty());
    }
}

// Linked folders that loop (a link to the folder itself, and one to its
// parent from below) must not trap a scan, a category lookup, a start or an
// open with an app. GIO keeps its own folder list per process, so this runs
// in a fresh child of the test binary, which is ended if it does not finish.
TEST(GioDesktopAppsTest, LinkLoopsInAnApplicationsFolderTrapNothing) {
    // The test body has two roles. With the variable set it is the child, which does the actual
    // checks on the entry named there; otherwise it is the parent, which builds the folders and
    // starts the child.
    if (qEnvironmentVariableIsSet("VELMORA_LOOP_FOLDER_CHILD")) {
        const QString entry = qEnvironmentVariable("VELMORA_LOOP_FOLDER_CHILD");
        GioDesktopApps apps;
        const auto found = apps.entries();
        // Exactly one: the same file can also be reached through both links, and must not be
        // listed again from there.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].identifier, QStringLiteral("tool"));
        EXPECT_EQ(apps.category(entry), QStringLiteral("public.app-category.utilities"));
        const DesktopApps::Launch launch = apps.launch(entry);
        EXPECT_EQ(launch.failure, std::nullopt);
        EXPECT_GT(launch.pid, 0);
        EXPECT_TRUE(GioFileOpener().open(QUrl::fromLocalFile(entry), entry));
        // The child must stop here, or it would go on to start a child of its own.
        return;
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data/applications"));
    // EntryHome::write is static, so it serves here without an EntryHome; the child gets its
    // folders from the environment set below instead.
    const QString entry = EntryHome::write(folder, QStringLiteral("tool.desktop"),
                                           QStringLiteral("Name=Tool\nExec=true %f\n"
                                                          "Categories=Utility;"));
    // Link targets are relative to the folder holding the link. "self" leads back to the
    // applications folder, and "loop/up" leads from "loop" to it again, so paths like
    // loop/up/loop/up never end for a walk that follows links.
    ASSERT_TRUE(QFile::link(QStringLiteral("."), folder + QStringLiteral("/self")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/loop")));
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), folder + QStringLiteral("/loop/up")));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_LOOP_FOLDER_CHILD"), entry);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    // Nothing is created at "none", so the test's own data folder is the only one with entries and
    // the machine's entries stay out of the count.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), dir.filePath(QStringLiteral("none")));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same binary with only this test. The test's name is asked from gtest, but the
    // suite's name is written out and has to follow if the suite is renamed, or the filter matches
    // nothing.
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=GioDesktopAppsTest.") +
         QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())});
    ASSERT_TRUE(child.waitForStarted());
    // The wait has a limit because the failure looked for is a child that never ends.
    const bool finished = child.waitForFinished(kWaitMs);
    // The second wait lets the killed child finish, so that the output and exit status read below
    // are final.
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    EXPECT_TRUE(finished) << "the child is still walking linked folders";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // gtest exits with a non-zero code when a check fails, which is how failures in the child
    // reach the parent. Its merged output is added to the message, as it would not be seen
    // otherwise.
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}
