/*
 * Runs the core group of the self-test against a temporary home and compares the report it prints,
 * line by line, with the expected text. A test fills the home with apps, desktop entries or a
 * database, builds the model, points the probes at its own servers or at closed ports, and hands
 * them to runCore(), which catches the report in memory and keeps the number of failures. Services
 * are swapped for the whole process, so the fixture has to exist before the model is built, and
 * the model before the checks run. The last test gives the checks an X11 display, so they try real
 * hot-key grabs there.
 */
#include "modes/selftest/SelfTestRun.h"

#include "core/base/FileIO.h"
#include "core/history/LaunchLog.h"
#include "platform/local/GioDesktopApps.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "platform/local/LocalHttp.h"
#include "platform/local/X11KeyGrabber.h"
#include "support/FixtureRoot.h"
#include "support/LaunchpadDatabase.h"
#include "support/ModelFixture.h"
#include "support/ScriptedServer.h"
#include "support/X11Fixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTcpServer>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// The model fixture with the services the core checks reach for: a hot-key
/// service that grabs nothing, real HTTP requests (to the test's own
/// servers), and the core group run into memory.
class CoreFixture : public ModelFixture {
public:
    CoreFixture()
        : hotkeysScope_(std::make_shared<LocalGlobalHotkeys>(false)),
          httpScope_(std::make_shared<LocalHttp>()) {}

    /// No probe addresses yet; limits long enough for a loaded sanitizer
    /// build, since a reply is expected wherever a server listens.
    SelfTestGroups::CoreProbes baseProbes() const {
        // The manifest, the notch status and the X11 display stay unset. Left that way, the update
        // feed reports that the build names no product site and the global shortcut is skipped, so
        // a test opts into each by setting its field.
        SelfTestGroups::CoreProbes probes;
        // These are upper limits, not delays: a closed loopback port refuses the connection at
        // once, so the tests with unreachable probes do not wait them out.
        probes.manifestTimeoutMs = 30000;
        probes.notchTimeoutMs = 30000;
        // A path inside the temporary home, not the home folder of whoever runs the tests.
        probes.home = home.file(QStringLiteral("home"));
        return probes;
    }

    /// Probes at the test's server, the manifest naming version 9.1.
    SelfTestGroups::CoreProbes probesAt(ScriptedServer& server) {
        // The 9.1 under "files" and "linux" is what the update line repeats as "site offers 9.1".
        server.on("/downloads/manifest.json", [](ScriptedServer::Request& r) {
            ScriptedServer::answer(r, 200,
                                   R"({"latest":"linux","files":{"linux":{"version":"9.1"}}})");
        });
        // A 200 here makes the last line say "running on" with the host and port; a 404 at the
        // same path makes it say "not running".
        server.on("/v1/status", [](ScriptedServer::Request& r) {
            ScriptedServer::answer(r, 200, R"({"ok":true})");
        });
        SelfTestGroups::CoreProbes probes = baseProbes();
        probes.manifest = Http::appending(server.base(), QStringLiteral("downloads/manifest.json"));
        probes.notchStatus = Http::appending(server.base(), QStringLiteral("v1/status"));
        return probes;
    }

    /// The lines of one run of the core group, the scan's milliseconds
    /// written as "<ms>".
    QStringList runCore(const SelfTestGroups::CoreProbes& probes) {
        // The stream allocates this buffer and grows it as the report is written. Both variables
        // are reliable only after a flush or a close, so they are not read before fclose().
        char* data = nullptr;
        size_t size = 0;
        std::FILE* file = open_memstream(&data, &size);
        {
            // The inner scope ends the run while its stream is still open; the failure count has
            // to be copied out before that, as it goes with the run.
            SelfTestRun run(file);
            SelfTestGroups::core(run, probes);
            failures = run.failures();
        }
        std::fclose(file);
        // The length comes from the stream, so the text does not depend on finding a terminating
        // zero.
        QString text = QString::fromUtf8(data, qsizetype(size));
        // Closing the stream leaves the buffer to the caller, who frees it. The QString above is a
        // copy and stays valid.
        std::free(data);
        // The scan takes a different time on each run. "4 apps in 12 ms, Safari" becomes "4 apps
        // in <ms> ms, Safari", which can be compared as a whole.
        static const QRegularExpression ms(QStringLiteral(" in \\d+ ms"));
        text.replace(ms, QStringLiteral(" in <ms> ms"));
        QStringList lines = text.split(QLatin1Char('\n'));
        // The report has to end in a newline: "a\nb\n" splits into "a", "b" and an empty string,
        // and that last piece is dropped here. If the final line lacked its newline, the
        // expectation would fail instead of losing the line unnoticed.
        EXPECT_EQ(lines.takeLast(), QString());
        return lines;
    }

    /// The Launchpad database where the system kept it, under the root.
    QString launchpadDatabase() const {
        // The tests put no database path in the probes, so the check has to find the file below
        // the system root by itself.
        const QString folder = home.systemRoot() + QStringLiteral("/private/var/folders/xy/abc/0");
        // SQLite creates a database file but not the folders above it. The file itself is not made
        // here, so a test decides what it holds.
        QDir().mkpath(folder + QStringLiteral("/com.apple.dock.launchpad/db"));
        return folder + QStringLiteral("/com.apple.dock.launchpad/db/db");
    }

    // Failed checks of the latest runCore() alone: each run overwrites the number and does not add
    // to it.
    int failures = 0;

private:
    // As members, both services are in place once the fixture is constructed, which is before a
    // test can call makeModel().
    PlatformScope<GlobalHotkeys> hotkeysScope_;
    PlatformScope<Http> httpScope_;
};

/// A loopback port on which nothing listens.
quint16 closedPort() {
    // Port 0 lets the system pick a free port. Its number is read while the server still listens,
    // because it is lost on closing.
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The full report on a well-stocked home with both probes answering. The list is compared whole,
// so a line that is added, dropped, reworded or moved fails the test.
TEST(SelfTestCoreTest, FixtureRootGivesEveryLineInOrder) {
    CoreFixture f;
    ASSERT_TRUE(FixtureRoot::writeSystem(f.home.systemRoot()));
    f.makeModel();
    ScriptedServer server;
    const auto probes = f.probesAt(server);
    // The user's launch log is read, never written.
    LaunchLog log;
    // One launch, an hour old by the fixture's clock, is what gives "1 launches logged → 1
    // suggestions" below.
    log.record(QStringLiteral("com.apple.Safari"), f.clock->now().addSecs(-3600), std::nullopt);
    ASSERT_TRUE(log.save(f.support(QStringLiteral("launches.json"))));
    // Taken after the save and before the run, so that the comparison at the end shows a write by
    // the checks themselves.
    const auto logBytes = FileIO::read(f.support(QStringLiteral("launches.json")));

    const QStringList lines = f.runCore(probes);

    // The status line names only the host and port of the address probed, not its path.
    const QString where = QStringLiteral("127.0.0.1:%1").arg(server.port());
    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral("[PASS] discovery: %1 apps in <ms> ms, Safari found: true")
                      .arg(FixtureRoot::appCount()),
                  QStringLiteral("[PASS] auto folders: 10 tiles, 8 folders"),
                  QStringLiteral("[PASS] reconcile"),
                  QStringLiteral("[PASS] fuzzy search: safri → Safari"),
                  QStringLiteral("[PASS] layout store + history"),
                  QStringLiteral("[SKIP] launchpad import: no Launchpad database on this "
                                 "computer"),
                  QStringLiteral("[SKIP] global shortcut: no X11 display, so no hot key is grabbed "
                                 "from the desktop (Alt+Space registered in the app only: "
                                 "true)"),
                  QStringLiteral("[PASS] workspace rules"),
                  QStringLiteral("[PASS] url route"),
                  QStringLiteral("[PASS] suggestions: 1 launches logged → 1 suggestions"),
                  QStringLiteral("[PASS] recent documents: 0 apps have recent documents"),
                  QStringLiteral("[INFO] other launchers on this computer: none"),
                  QStringLiteral("[PASS] focus session plan"),
                  QStringLiteral("[PASS] search by purpose: web browser → [\"Safari\"]"),
                  QStringLiteral("[PASS] calculator"),
                  QStringLiteral("[PASS] emoji"),
                  QStringLiteral("[PASS] update feed: site offers 9.1, this build is ") +
                      Updater::current(),
                  QStringLiteral("[INFO] lumenperch SDK: running on ") + where,
              }));
    // Skipped and informing lines do not count as failures: two checks are skipped here and the
    // number is still 0.
    EXPECT_EQ(f.failures, 0);
    EXPECT_EQ(FileIO::read(f.support(QStringLiteral("launches.json"))), logBytes);
}

// On a desktop whose default web browser is an entry, the rows that need a
// browser name that one, even beside the fixture root's Safari: its name in
// "discovery", its typo in "fuzzy search", its ID among the purpose's apps.
TEST(SelfTestCoreTest, TheDesktopsDefaultBrowserIsTheBrowserOfTheChecks) {
    CoreFixture f;
    // The desktop service and the search path are replaced before makeModel(), so the scan reads
    // entries from the temporary home. The configuration folder named here is never created, which
    // keeps this machine's own associations out of the result.
    PlatformScope<DesktopApps> desktop(std::make_shared<GioDesktopApps>());
    EnvScope configDirs("XDG_CONFIG_DIRS", f.home.file(QStringLiteral("etc")).toUtf8());
    ASSERT_TRUE(FixtureRoot::writeSystem(f.home.systemRoot()));
    const QString applications = f.home.file(QStringLiteral("share/applications"));
    QDir().mkpath(applications);
    ASSERT_TRUE(FileIO::writeAtomically(
        applications + QStringLiteral("/firefox.desktop"),
        "[Desktop Entry]\nType=Application\nName=Firefox\nExec=true\n"
        "Categories=Network;WebBrowser;\nMimeType=text/html;x-scheme-handler/https;\n"));
    QDir().mkpath(f.home.file(QStringLiteral(".config")));
    ASSERT_TRUE(FileIO::writeAtomically(f.home.file(QStringLiteral(".config/mimeapps.list")),
                                        "[Default Applications]\n"
                                        "x-scheme-handler/https=firefox.desktop\n"));
    f.makeModel();

    const QStringList lines = f.runCore(f.baseProbes());

    // Even with no probe set, both probe lines are printed, so the count stays 18. The assertion
    // also guards the fixed indexes below.
    ASSERT_EQ(lines.size(), 18);
    // The Firefox entry is one app more than the fixture root installs.
    EXPECT_EQ(lines[0], QStringLiteral("[PASS] discovery: %1 apps in <ms> ms, Firefox found: true")
                            .arg(FixtureRoot::appCount() + 1));
    // The typo drops the middle letter of the name: "Firefox" without its "e" is "firfox".
    EXPECT_EQ(lines[3], QStringLiteral("[PASS] fuzzy search: firfox → Firefox"));
    // Safari is still installed and still matches the purpose, so it is listed too, after Firefox.
    EXPECT_EQ(lines[13],
              QStringLiteral("[PASS] search by purpose: web browser → [\"Firefox\", \"Safari\"]"));
    EXPECT_EQ(f.failures, 0);
}

/// Four apps whose category board is already in bundle-ID order: two loose
/// apps, then the folder "Productivity". Sorting it changes nothing.
void installSortedFour(CoreFixture& f) {
    // The shared category is what puts Gamma and Delta in one folder, so the board has 3 tiles,
    // one of them a folder. By name Delta would come before Gamma; the order that counts is by ID,
    // where "c.gamma" precedes "d.delta".
    const QString productivity = QStringLiteral("public.app-category.productivity");
    f.install(QStringLiteral("Alpha"), QStringLiteral("a.alpha"));
    f.install(QStringLiteral("Beta"), QStringLiteral("b.beta"));
    f.install(QStringLiteral("Gamma"), QStringLiteral("c.gamma"), productivity);
    f.install(QStringLiteral("Delta"), QStringLiteral("d.delta"), productivity);
}

// The report on a home without a browser, where the manifest cannot be reached and the status
// server answers with an error.
TEST(SelfTestCoreTest, FewAppsNoLaunchpadAndUnreachableProbesGiveTheirLines) {
    CoreFixture f;
    installSortedFour(f);
    f.makeModel();
    ScriptedServer notch;
    // This server is up but knows no status page, unlike the closed port used for the manifest. A
    // 404 counts as not running, just as no answer does.
    notch.otherwise([](ScriptedServer::Request& r) { ScriptedServer::answer(r, 404); });
    SelfTestGroups::CoreProbes probes = f.baseProbes();
    probes.manifest =
        QUrl(QStringLiteral("http://127.0.0.1:%1/downloads/manifest.json").arg(closedPort()));
    probes.notchStatus = Http::appending(notch.base(), QStringLiteral("v1/status"));

    const QStringList lines = f.runCore(probes);

    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral("[FAIL] discovery: 4 apps in <ms> ms, Safari found: false"),
                  QStringLiteral("[PASS] auto folders: 3 tiles, 1 folders"),
                  QStringLiteral("[PASS] reconcile"),
                  QStringLiteral("[FAIL] fuzzy search: safri → nothing"),
                  // The sort leaves the board as it was; the second
                  // save still differs and makes the history entry.
                  QStringLiteral("[PASS] layout store + history"),
                  QStringLiteral("[SKIP] launchpad import: no Launchpad database on this "
                                 "computer"),
                  QStringLiteral("[SKIP] global shortcut: no X11 display, so no hot key is grabbed "
                                 "from the desktop (Alt+Space registered in the app only: "
                                 "true)"),
                  QStringLiteral("[PASS] workspace rules"),
                  QStringLiteral("[PASS] url route"),
                  QStringLiteral("[PASS] suggestions: 0 launches logged → 0 suggestions"),
                  QStringLiteral("[PASS] recent documents: 0 apps have recent documents"),
                  QStringLiteral("[INFO] other launchers on this computer: none"),
                  QStringLiteral("[PASS] focus session plan"),
                  QStringLiteral("[FAIL] search by purpose: web browser → []"),
                  QStringLiteral("[PASS] calculator"),
                  QStringLiteral("[PASS] emoji"),
                  QStringLiteral("[INFO] update feed: site not reachable at ") +
                      probes.manifest.toString(),
                  QStringLiteral("[INFO] lumenperch SDK: not running (bridge waits for it)"),
              }));
    // The three checks that need a browser fail: discovery, fuzzy search and search by purpose.
    // The unreachable site and the missing service only inform.
    EXPECT_EQ(f.failures, 3);
    // Shows that the status was really asked for, so "not running" above comes from the 404 and
    // not from a request that was never sent.
    EXPECT_EQ(notch.count("/v1/status"), 1);
}

// Bad answers from either probe are reported as [INFO], so a machine that is offline does not fail
// the self-test.
TEST(SelfTestCoreTest, ProbesOnlyInformWhenTheyGetNoUsableAnswer) {
    CoreFixture f;
    installSortedFour(f);
    f.makeModel();
    ScriptedServer site;
    // A successful status with a body that is no manifest: the update line must judge the content,
    // not just the 200.
    site.otherwise([](ScriptedServer::Request& r) { ScriptedServer::answer(r, 200, "<html/>"); });
    // Names under ".invalid" never resolve, so no real site could be reached from this row.
    const QUrl plain(QStringLiteral("http://example.invalid/downloads/manifest.json"));
    const struct {
        const char* name;
        QUrl manifest;
    } rows[] = {
        {"not a manifest", Http::appending(site.base(), QStringLiteral("downloads/manifest.json"))},
        // The updater reads manifests over HTTPS only: nothing is sent.
        {"plain HTTP elsewhere", plain},
    };
    for (const auto& row : rows) {
        SelfTestGroups::CoreProbes probes = f.baseProbes();
        probes.manifest = row.manifest;
        probes.notchStatus =
            QUrl(QStringLiteral("http://127.0.0.1:%1/v1/status").arg(closedPort()));
        const QStringList lines = f.runCore(probes);
        // Keeps the start index of mid() from going negative if the report is too short.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.mid(lines.size() - 2),
                  (QStringList{QStringLiteral("[INFO] update feed: site not reachable at ") +
                                   row.manifest.toString(),
                               QStringLiteral("[INFO] lumenperch SDK: not running (bridge waits "
                                              "for it)")}))
            << row.name;
    }
    // The one request belongs to the first row; the second row names another host.
    EXPECT_EQ(site.count("/downloads/manifest.json"), 1);

    // A build without a product site asks nobody and says so.
    SelfTestGroups::CoreProbes probes = f.baseProbes();
    EXPECT_TRUE(f.runCore(probes).contains(
        QStringLiteral("[INFO] update feed: this build names no product site")));
}

// Covers two of the three outcomes of the import: a readable database passes and a damaged one
// fails. A missing one is skipped, as the full reports above show.
TEST(SelfTestCoreTest, ALaunchpadDatabaseIsImportedOrFailsTheCheck) {
    CoreFixture f;
    installSortedFour(f);
    f.makeModel();
    const QString database = f.launchpadDatabase();
    {
        // The inner scope closes the database before the checks open it, so they find the finished
        // tables.
        SqliteFixture db(database);
        launchpad::createTables(db);
        launchpad::insertItem(db, 1, QStringLiteral("ROOTPAGE"), 1, 0, 0);
        launchpad::insertItem(db, 2, QStringLiteral("page"), 3, 1, 0);
        launchpad::insertItem(db, 3, QStringLiteral("alpha"), 4, 2, 0);
        launchpad::insertApp(db, 3, QStringLiteral("Alpha"), QStringLiteral("a.alpha"));
        launchpad::insertItem(db, 4, QStringLiteral("gone"), 4, 2, 1);
        // No app with this ID is installed, yet the import below reports 2 apps: it counts what
        // the database lists, not what is on the computer.
        launchpad::insertApp(db, 4, QStringLiteral("Gone"), QStringLiteral("x.gone"));
    }
    SelfTestGroups::CoreProbes probes = f.baseProbes();
    EXPECT_TRUE(f.runCore(probes).contains(QStringLiteral("[PASS] launchpad import: 2 apps")));

    // Replaces the database at the same path, so the check finds a file it cannot read. That is a
    // failure, not the skip given when there is no file.
    ASSERT_TRUE(FileIO::writeAtomically(database, "not a database"));
    const int before = f.failures;
    const QStringList lines = f.runCore(probes);
    EXPECT_TRUE(lines.contains(QStringLiteral("[FAIL] launchpad import: 0 apps")));
    // The other checks give the same result in both runs, so the import alone accounts for the one
    // extra failure.
    EXPECT_EQ(f.failures, before + 1);
}

} // namespace

// The headless run tries the hot key on the desktop it was started from, as
// the app grabs its own, and says what the grab did: the window manager here
// holds Alt+Space, as openbox's default settings do.
TEST(SelfTestCoreTest, TheGlobalShortcutIsGrabbedOnTheDesktopTheRunWasStartedFrom) {
    VELMORA_START_X11(x11);
    CoreFixture f;
    f.makeModel();
    SelfTestGroups::CoreProbes probes = f.baseProbes();
    // The fixture's own hot-key service still grabs nothing; naming a display is what makes this
    // check try real grabs.
    probes.x11Display = x11->name();
    // Each call runs the whole core group again and so tries the grabs afresh. If the line is
    // missing, the empty string fails the comparison.
    const auto shortcutLine = [&f, &probes] {
        for (const QString& line : f.runCore(probes))
            if (line.contains(QStringLiteral("global shortcut")))
                return line;
        return QString();
    };
    const auto noEvent = [](std::uint32_t, bool) {};
    // A second connection to the display plays the other program. X11 gives a key combination to
    // one client at a time, so what this one holds is refused to the run.
    auto other = X11KeyGrabber::openDisplay(x11->name(), noEvent);
    ASSERT_TRUE(other);
    constexpr std::uint32_t kSpace = 49;
    // The manager takes its keys as it starts.
    ASSERT_TRUE(waitUntil([&] { return !other->grab(1, kSpace, Shortcut::Option); }));

    // The run tries its combinations in order and stops at the first one it gets. Alt+Space is
    // refused, Ctrl+Alt+Space is granted, and so Ctrl+Alt+Shift+Space is not mentioned.
    EXPECT_EQ(shortcutLine(), QStringLiteral("[PASS] global shortcut: Alt+Space registered: false "
                                             "(in use by another program, the setting is kept); "
                                             "Ctrl+Alt+Space registered: true"));

    // Every combination tried is held by another program: the grab is
    // refused and the check fails.
    ASSERT_TRUE(other->grab(2, kSpace, Shortcut::Control | Shortcut::Option));
    // With this grab the third and last combination is taken as well; holding only the second
    // would leave the run this one to fall back on.
    ASSERT_TRUE(other->grab(3, kSpace, Shortcut::Control | Shortcut::Option | Shortcut::Shift));
    EXPECT_EQ(shortcutLine(),
              QStringLiteral("[FAIL] global shortcut: Alt+Space registered: false (in use by "
                             "another program, the setting is kept); Ctrl+Alt+Space registered: "
                             "false; Ctrl+Alt+Shift+Space registered: false"));
    // Closing the connection gives up the two combinations held here. Alt+Space is still the
    // window manager's until it stops.
    other.reset();

    // Without the manager Alt+Space is free; the run lets it go again.
    x11->stopWindowManager();
    EXPECT_EQ(shortcutLine(), QStringLiteral("[PASS] global shortcut: Alt+Space registered: true"));
    // A new client can take Alt+Space only if the run has released it, so the grab below proves
    // that nothing was left behind.
    auto after = X11KeyGrabber::openDisplay(x11->name(), noEvent);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->grab(1, kSpace, Shortcut::Option));
}
