/*
 * Checks the entries a tile's menu gets from its app: recent documents, open windows, and hiding
 * or quitting the running program. Fakes supply the running apps and windows, while recent
 * documents come from a real list file written into the test's home folder. A test sets these up
 * first, builds the entries, then changes the state and runs them. That order shows which facts an
 * entry holds from the time the menu was built, such as the process and window it acts on, and
 * which it looks up only when chosen, such as whether the app is hidden or still installed.
 */
#include "launcher/menus/QuickActions.h"

#include "launcher/menus/MenuFixture.h"
#include "support/FakeDesktopApps.h"

#include <QFileInfo>

#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kNotes = QStringLiteral("org.example.Notes");

// The start time is derived from the process number, 41 giving 41000, so two instances of one app
// differ in both.
RunningApps::App runningApp(const QString& id, qint64 pid, bool hidden = false) {
    RunningApps::App app;
    app.bundleID = id;
    app.pid = pid;
    app.hidden = hidden;
    app.processStart = quint64(pid) * 1000;
    return app;
}

/// Writes the desktop's recently-used list with `count` existing files used
/// by the program "notes-editor", the newest last.
QStringList writeRecentList(const TempHome& home, int count) {
    QString body;
    QStringList paths;
    // Each file's number is also the minute it was used, which keeps the times distinct and valid
    // for counts up to 60. Only the application's own time differs; the bookmark's is the same
    // throughout and can't give the order.
    for (int i = 0; i < count; ++i) {
        const QString path =
            home.file(QStringLiteral("doc %1.txt").arg(i, 2, 10, QLatin1Char('0')));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The list file runs from oldest to newest and the returned paths the other way round:
        // with twelve files, the first path returned is "doc 11.txt".
        paths.prepend(path);
        body +=
            QStringLiteral(R"(<bookmark href="%1" modified="2026-03-01T10:00:00Z"><info><metadata>
<bookmark:applications><bookmark:application name="Notes" exec="'notes-editor %u'" modified="2026-03-01T10:%2:00Z"/></bookmark:applications>
</metadata></info></bookmark>
)")
                .arg(QUrl::fromLocalFile(path).toString())
                .arg(i, 2, 10, QLatin1Char('0'));
    }
    // Opening a file for writing does not create its folder.
    QDir().mkpath(home.file(QStringLiteral(".local/share")));
    // Closed, and so written out in full, when the function returns and before a caller builds a
    // menu from it.
    QFile list(home.file(QStringLiteral(".local/share/recently-used.xbel")));
    EXPECT_TRUE(list.open(QIODevice::WriteOnly));
    list.write((QStringLiteral("<?xml version=\"1.0\"?><xbel version=\"1.0\" "
                               "xmlns:bookmark=\"http://www.freedesktop.org/standards/"
                               "desktop-bookmarks\">") +
                body + QStringLiteral("</xbel>"))
                   .toUtf8());
    return paths;
}

} // namespace

TEST(QuickActionsTest, EntriesFollowTheAppsState) {
    MenuFixture t;
    // Process 41 has two windows with one title, one with an empty title and one with none; only
    // the titled two may be listed. The window of process 77 must not show up at all.
    t.windows->add(41, std::nullopt, QStringLiteral("Report & Notes"));
    t.windows->add(41, std::nullopt, QStringLiteral(""));
    t.windows->add(41, std::nullopt, std::nullopt);
    t.windows->add(41, std::nullopt, QStringLiteral("Report & Notes"));
    t.windows->add(77, std::nullopt, QStringLiteral("Someone else's"));
    // The windows stay the same for all three cases. Without a running app they give no rows, and
    // without window access the Windows submenu is left out while Hide and the two quit entries
    // remain. A hidden app gets "Show" in place of "Hide App".
    const struct {
        const char* name;
        std::optional<RunningApps::App> app;
        bool trusted;
        QStringList outline;
    } cases[] = {
        {"not running", std::nullopt, true, {}},
        {"running, no window access",
         runningApp(kNotes, 41),
         false,
         {"---", "Hide App", "Quit", "Force Quit"}},
        {"running and hidden, titled windows only, same titles twice",
         runningApp(kNotes, 41, true),
         true,
         {"---", "Windows >", "  Report & Notes", "  Report & Notes", "Show", "Quit",
          "Force Quit"}},
    };
    for (const auto& c : cases) {
        t.f.running->apps.clear();
        if (c.app)
            t.f.running->apps = {*c.app};
        t.windows->trusted = c.trusted;
        EXPECT_EQ(
            MenuEntries::outline(QuickActions::entries(t.m.catalog(), t.m.navigation(), kNotes)),
            c.outline)
            << c.name;
    }
}

TEST(QuickActionsTest, ActionsAddressWhatWasCapturedWhenTheMenuOpened) {
    MenuFixture t;
    const RunningApps::App first = runningApp(kNotes, 41);
    // Two instances share one app id. The menu belongs to the first, so the window of process 42
    // is missing from the outline below.
    t.f.running->apps = {first, runningApp(kNotes, 42)};
    t.windows->add(42, std::nullopt, QStringLiteral("Other instance"));
    t.windows->add(41, std::nullopt, QStringLiteral("Draft"));
    // The handle is kept because the title can't tell this window from the one before it.
    const WindowSystem::Window second = t.windows->add(41, std::nullopt, QStringLiteral("Draft"));
    const QList<MenuEntry> menu = QuickActions::entries(t.m.catalog(), t.m.navigation(), kNotes);
    EXPECT_EQ(MenuEntries::outline(menu).mid(0, 4),
              (QStringList{"---", "Windows >", "  Draft", "  Draft"}));

    // The second of two windows with one title raises its own window.
    t.choose(menu, {"Windows", "1"});
    EXPECT_EQ(t.windows->raised, QList<WindowSystem::Window>{second});
    EXPECT_EQ(t.hides(), 1);

    // Hidden since the menu opened: "Hide App" shows it again.
    t.f.running->apps[0].hidden = true;
    // The old list still carries the title "Hide App", but the entry checks the app's present
    // state when it runs and so calls unhide.
    t.choose(menu, {"Hide App"});
    t.choose(menu, {"Quit"});
    t.choose(menu, {"Force Quit"});
    // The "activate" at the front comes from raising the window. All four calls go to the first
    // instance, although a second one with the same id is running.
    const QList<QPair<QString, RunningApps::App>> expected = {
        {"activate", first}, {"unhide", first}, {"terminate", first}, {"forceTerminate", first}};
    EXPECT_EQ(t.f.running->actions, expected);
    EXPECT_EQ(t.hides(), 1) << "hide, quit and force quit leave the launcher open";
}

TEST(QuickActionsTest, RecentDocumentsOfAnEntryComeFromTheDesktopList) {
    MenuFixture t;
    auto desktop = std::make_shared<FakeDesktopApps>();
    const QString entryPath = t.f.home.file(QStringLiteral("share/applications/notes.desktop"));
    // The program's path ends in "notes-editor", the command the list file names, and that is what
    // ties the documents to this entry.
    desktop->listed = {{kNotes,
                        QStringLiteral("Notes"),
                        entryPath,
                        std::nullopt,
                        {},
                        QStringLiteral("/opt/notes/bin/notes-editor"),
                        {}}};
    // Must be in place before the scan, which reads the installed apps from it.
    PlatformScope<DesktopApps> desktopScope{desktop};
    t.m.scanApps();
    ASSERT_EQ(t.m.apps().value(kNotes).url, entryPath);

    // Twelve documents by the entry's program: the newest ten, nothing else
    // while the app does not run.
    const QStringList docs = writeRecentList(t.f.home, 12);
    const QList<MenuEntry> menu = QuickActions::entries(t.m.catalog(), t.m.navigation(), kNotes);
    QStringList expected = {QStringLiteral("Open Recent >")};
    for (const QString& doc : docs.mid(0, 10))
        expected.append(QStringLiteral("  ") + QFileInfo(doc).fileName());
    EXPECT_EQ(MenuEntries::outline(menu), expected);

    // A document opens with the app and the launcher hides.
    t.choose(menu, {"Open Recent", docs[0]});
    EXPECT_EQ(t.opener->opened,
              (QList<QPair<QUrl, QString>>{{QUrl::fromLocalFile(docs[0]), entryPath}}));
    EXPECT_EQ(t.hides(), 1);
    // Once the scan no longer finds the app, nothing opens; the launcher
    // still hides.
    t.m.setApps({});
    t.choose(menu, {"Open Recent", docs[1]});
    EXPECT_EQ(t.opener->opened.size(), 1);
    EXPECT_EQ(t.hides(), 2);

    // Another app's, or an app without a list, shows no entry at all.
    EXPECT_TRUE(
        QuickActions::entries(t.m.catalog(), t.m.navigation(), QStringLiteral("org.example.Paint"))
            .isEmpty());
}
