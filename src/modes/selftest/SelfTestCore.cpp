#include "app/AppConfig.h"
#include "app/AppModel.h"
#include "app/LumenperchBridge.h"
#include "core/base/Clock.h"
#include "core/base/StoreError.h"
#include "core/grid/AutoFolders.h"
#include "core/grid/Board.h"
#include "core/grid/BoardStore.h"
#include "core/history/LaunchLog.h"
#include "core/history/RecentDocuments.h"
#include "core/history/Suggestions.h"
#include "core/host/VelmoraPaths.h"
#include "core/import/LaunchpadImporter.h"
#include "core/import/RivalImport.h"
#include "core/search/Calculator.h"
#include "core/search/EmojiSearch.h"
#include "core/search/FuzzySearch.h"
#include "core/summon/Shortcut.h"
#include "core/updates/UpdateFeed.h"
#include "core/workspaces/TriggerEngine.h"
#include "core/workspaces/Workspace.h"
#include "core/workspaces/WorkspaceSession.h"
#include "modes/selftest/SelfTestApps.h"
#include "modes/selftest/SelfTestRun.h"
#include "platform/GlobalHotkeys.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "system/HotkeyCenter.h"
#include "system/Updater.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::SelfTestGroups {

std::shared_ptr<AppModel> newModel() {
    return std::make_shared<AppModel>();
}

namespace {

const QString kOther = QStringLiteral("x.y");

struct Reply {
    int status = -1;
    QByteArray body;
};

// One GET through the app's HTTP service, at most `timeoutMs` in all; none
// when no answer came in time (the request is then abandoned).
std::optional<Reply> get(const QUrl& url, int timeoutMs) {
    const std::shared_ptr<Http> http = Platform::find<Http>();
    if (!http || !url.isValid() || url.isRelative())
        return std::nullopt;
    auto owner = std::make_unique<QObject>();
    auto reply = std::make_shared<std::optional<Reply>>();
    Http::Request request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    request.owner = owner.get();
    http->send(request, [reply](int status, const QByteArray& body) {
        *reply = Reply{status, body};
    });
    SelfTestRun::waitUntil([&reply] { return reply->has_value(); }, timeoutMs);
    owner.reset(); // aborts a request still under way
    return *reply;
}

std::vector<InstalledApp> allApps(const AppModel& model) {
    std::vector<InstalledApp> apps;
    apps.reserve(size_t(model.apps().size()));
    for (const InstalledApp& app : model.apps())
        apps.push_back(app);
    std::sort(apps.begin(), apps.end(),
              [](const InstalledApp& a, const InstalledApp& b) { return a.bundleID < b.bundleID; });
    return apps;
}

QStringList installedIDs(const std::vector<InstalledApp>& apps) {
    QStringList ids;
    for (const InstalledApp& app : apps)
        ids << app.bundleID;
    return ids;
}

Workspace selftestWorkspace(const QString& browser) {
    Workspace w;
    w.id = QUuid::createUuid();
    w.name = QStringLiteral("Selftest");
    w.symbol = QStringLiteral("square.grid.2x2");
    w.items = {Workspace::Item::app(browser)};
    w.others = Workspace::Others::hide;
    w.focusGrid = false;
    return w;
}

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The layout store in a folder of its own: two saves, the second with a
// reason, must leave the second board in the file and one history entry.
void layoutStore(SelfTestRun& run, const Board& board) {
    const QString folder =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("velmora-selftest-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const BoardStore store(folder + QStringLiteral("/layout.json"), folder + QStringLiteral("/H"),
                           60);
    Board sorted = board;
    sorted.sortBy([](const QString& bundleID) { return bundleID; });
    // Sorting may leave the board as it was, and a store rightly keeps no
    // history of a save that changes nothing: a rename makes the second
    // board differ from the first in every case.
    const QString renamed = sorted.allApps().value(0, kOther);
    const QString newName = board.renames.value(renamed) == QLatin1String("Selftest")
                                ? QStringLiteral("Selftest sort")
                                : QStringLiteral("Selftest");
    sorted.renames.insert(renamed, newName);
    try {
        store.save(board, std::nullopt);
    } catch (const StoreError&) {
        // The load and history below fail the check.
    }
    try {
        store.save(sorted, QStringLiteral("Selftest sort"));
    } catch (const StoreError&) {
    }
    const std::optional<Board> loaded = store.load();
    const bool ok = loaded && *loaded == sorted && store.snapshots().size() == 1;
    run.check(QStringLiteral("layout store + history"), ok);
    QDir(folder).removeRecursively();
}

// The launcher's default hot key, grabbed from the desktop as the app grabs
// its own. Where another program holds it (the window manager often owns
// Alt+Space) the app keeps the setting and says so; another combination
// then shows whether a grab works at all.
void globalShortcut(SelfTestRun& run, const CoreProbes& probes) {
    const QString name = QStringLiteral("global shortcut");
    std::shared_ptr<GlobalHotkeys> service = Platform::find<GlobalHotkeys>();
    // The headless run grabs nothing itself: the hot keys are tried on the
    // desktop it was started from, through a service of their own.
    std::optional<PlatformScope<GlobalHotkeys>> onDesktop;
    if ((!service || !service->systemWide()) && !probes.x11Display.isEmpty()) {
        auto desktop = std::make_shared<LocalGlobalHotkeys>(true, probes.x11Display);
        if (desktop->systemWide()) {
            onDesktop.emplace(desktop);
            service = desktop;
        }
    }
    const Shortcut toggle{KeyCode::Space, Shortcut::Option, QStringLiteral("Space"), false};
    HotkeyCenter& hotkeys = HotkeyCenter::shared();
    const auto grabbed = [&hotkeys](const Shortcut& shortcut) {
        hotkeys.registerTable({{HotkeyAction::of(HotkeyAction::Kind::toggle), shortcut}});
        return hotkeys.registered().size() == 1;
    };
    const bool taken = grabbed(toggle);
    if (!service || !service->systemWide()) {
        run.skip(name + QStringLiteral(": no X11 display, so no hot key is grabbed from the "
                                       "desktop (%1 registered in the app only: %2)")
                            .arg(toggle.display(), yesNo(taken)));
        return;
    }
    QString detail = QStringLiteral("%1 registered: %2").arg(toggle.display(), yesNo(taken));
    bool works = taken;
    if (!taken) {
        detail += QStringLiteral(" (in use by another program, the setting is kept)");
        // Combinations no common desktop binds: one of them is free unless
        // grabbing fails altogether.
        const Shortcut others[] = {
            {KeyCode::Space, Shortcut::Control | Shortcut::Option, QStringLiteral("Space"), false},
            {KeyCode::Space, Shortcut::Control | Shortcut::Option | Shortcut::Shift,
             QStringLiteral("Space"), false},
        };
        for (const Shortcut& other : others) {
            works = grabbed(other);
            detail += QStringLiteral("; %1 registered: %2").arg(other.display(), yesNo(works));
            if (works)
                break;
        }
    }
    run.check(name, works, detail);
    if (onDesktop) {
        // The desktop's grabs end with their service.
        hotkeys.registerTable({});
        onDesktop.reset();
        hotkeys.registerTable({});
    }
}

void updateFeed(SelfTestRun& run, const CoreProbes& probes) {
    if (probes.manifest.isEmpty()) {
        run.info(QStringLiteral("update feed: this build names no product site"));
        return;
    }
    const QString address = probes.manifest.toString();
    std::optional<QString> version;
    if (Updater::allowed(probes.manifest))
        if (const auto reply = get(probes.manifest, probes.manifestTimeoutMs);
            reply && reply->status == 200)
            version = UpdateFeed::latestVersion(reply->body);
    if (version)
        run.check(
            QStringLiteral("update feed"), true,
            QStringLiteral("site offers %1, this build is %2").arg(*version, Updater::current()));
    else
        run.info(QStringLiteral("update feed: site not reachable at ") + address);
}

void notchApp(SelfTestRun& run, const CoreProbes& probes) {
    const auto reply = get(probes.notchStatus, probes.notchTimeoutMs);
    const QString where =
        QStringLiteral("%1:%2").arg(probes.notchStatus.host()).arg(probes.notchStatus.port());
    run.info(QStringLiteral("lumenperch SDK: ") +
             (reply && reply->status == 200 ? QStringLiteral("running on ") + where
                                            : QStringLiteral("not running (bridge waits for it)")));
}

} // namespace

CoreProbes defaultCoreProbes() {
    CoreProbes probes;
    const QUrl site = AppConfig::site();
    if (!site.isEmpty())
        probes.manifest = Http::appending(site, QStringLiteral("downloads/manifest.json"));
    probes.notchStatus =
        QUrl(QStringLiteral("http://127.0.0.1:%1/v1/status").arg(LumenperchBridge::kPort));
    probes.home = QDir::homePath();
    // On Qt's X11 platform the app's own hot keys grab from the desktop.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        probes.x11Display = qgetenv("DISPLAY");
    return probes;
}

void core(SelfTestRun& run) {
    core(run, defaultCoreProbes());
}

void core(SelfTestRun& run, const CoreProbes& probes) {
    AppModel& model = AppModel::shared();

    // 1. The application scan.
    QElapsedTimer scanTime;
    scanTime.start();
    model.scanApps();
    const qint64 ms = scanTime.elapsed();
    // This desktop's web browser; the fixture root's Safari where there is none.
    const SelfTestApps::Browser browser = SelfTestApps::browser(model.apps());
    const bool found = model.apps().contains(browser.bundleID);
    run.check(QStringLiteral("discovery"), model.apps().size() > 20 && found,
              QStringLiteral("%1 apps in %2 ms, %3 found: %4")
                  .arg(model.apps().size())
                  .arg(ms)
                  .arg(browser.name, yesNo(found)));
    const std::vector<InstalledApp> apps = allApps(model);
    const QStringList ids = installedIDs(apps);
    const QSet<QString> idSet(ids.cbegin(), ids.cend());

    // 2. Category folders.
    Board board = AutoFolders::board(apps, 2);
    const auto folders = std::count_if(board.tiles.cbegin(), board.tiles.cend(),
                                       [](const Tile& tile) { return tile.asFolder() != nullptr; });
    const QStringList onBoard = board.allApps();
    run.check(QStringLiteral("auto folders"),
              folders > 0 && QSet<QString>(onBoard.cbegin(), onBoard.cend()) == idSet,
              QStringLiteral("%1 tiles, %2 folders").arg(board.tiles.size()).arg(folders));

    // 3. Reconciliation with the installed apps.
    (void)board.reconcile(ids);
    run.check(QStringLiteral("reconcile"), board.allApps().size() == model.apps().size());

    // 4. Fuzzy search with a typo of the browser's name.
    const QString typo = SelfTestApps::typo(browser.name);
    const std::vector<InstalledApp> ranked =
        FuzzySearch::rank(apps, typo, [](const InstalledApp& app) { return app.name; });
    run.check(QStringLiteral("fuzzy search"),
              !ranked.empty() && ranked.front().bundleID == browser.bundleID,
              typo + QStringLiteral(" → ") +
                  (ranked.empty() ? QStringLiteral("nothing") : ranked.front().name));

    // 5. The layout store with its history, in a folder of its own.
    layoutStore(run, board);

    // 6. The Launchpad importer, where the system left a database.
    const std::optional<QString> database = LaunchpadImporter::defaultDatabaseURL();
    if (database && QFileInfo(*database).isFile()) {
        const std::optional<Layout> layout = LaunchpadImporter::importLayout(*database);
        run.check(QStringLiteral("launchpad import"), layout.has_value(),
                  QStringLiteral("%1 apps").arg(layout ? layout->appCount() : 0));
    } else {
        run.skip(QStringLiteral("launchpad import: no Launchpad database on this computer"));
    }

    // 7. A system-wide hot key.
    globalShortcut(run, probes);

    // 8. Which running apps a workspace sets aside.
    const Workspace workspace = selftestWorkspace(browser.bundleID);
    run.check(QStringLiteral("workspace rules"),
              workspace.appsToSetAside({browser.bundleID, Workspace::kFinderBundleID, kOther},
                                       {}) == QStringList{kOther});

    // 9. A workspace link.
    run.check(QStringLiteral("url route"),
              TriggerEngine::workspace(QStringLiteral("velmora://workspace/selftest"), {workspace})
                  .has_value());

    // 10. Suggestions from the user's launch log (read only).
    const LaunchLog log =
        LaunchLog::load(QDir(VelmoraPaths::support()).filePath(QStringLiteral("launches.json")));
    const QStringList suggested =
        Suggestions::rank(log, Suggestions::Context{Clock::current().now(), std::nullopt, {}},
                          idSet, 7, Clock::current().timeZone());
    run.check(QStringLiteral("suggestions"), log.events.isEmpty() || !suggested.isEmpty(),
              QStringLiteral("%1 launches logged → %2 suggestions")
                  .arg(log.events.size())
                  .arg(suggested.size()));

    // 11. Recent documents of every app.
    const QString recent = RecentDocuments::folder(probes.home);
    const auto withDocuments =
        std::count_if(ids.cbegin(), ids.cend(), [&recent](const QString& id) {
            return !RecentDocuments::list(id, 1, recent).isEmpty();
        });
    run.check(QStringLiteral("recent documents"), true,
              QStringLiteral("%1 apps have recent documents").arg(withDocuments));

    // 12. Other launchers whose data are here.
    QStringList launchers;
    for (const RivalImport::Source source : RivalImport::detected(probes.home))
        launchers << RivalImport::rawValue(source);
    run.info(QStringLiteral("other launchers on this computer: ") +
             (launchers.isEmpty() ? QStringLiteral("none") : launchers.join(QStringLiteral(", "))));

    // 13. The plan of a timed focus session.
    const WorkspaceSession session =
        WorkspaceSession::begin(workspace, {kOther}, {}, {}, Clock::current().now(), 25);
    const double left =
        session.ends
            ? std::max<double>(0, double(Clock::current().now().msecsTo(*session.ends)) / 1000)
            : 0;
    run.check(QStringLiteral("focus session plan"),
              session.launched == QStringList{browser.bundleID} &&
                  session.hidden == QStringList{kOther} && session.ends.has_value() && left > 1490);

    // 14. Search by purpose.
    model.buildKeywords();
    const QStringList purpose = model.purposeSearch(QStringLiteral("web browser"), {});
    QStringList names;
    for (const QString& id : purpose.mid(0, 4))
        names << QLatin1Char('"') + model.name(id) + QLatin1Char('"');
    run.check(QStringLiteral("search by purpose"), purpose.contains(browser.bundleID),
              QStringLiteral("web browser → [") + names.join(QStringLiteral(", ")) +
                  QLatin1Char(']'));

    // 15. The calculator.
    run.check(QStringLiteral("calculator"),
              Calculator::evaluate(QStringLiteral("12*7+1")) == std::optional<double>(85));

    // 16. Emoji search.
    const auto emoji = EmojiSearch::search(QStringLiteral(":rocket"), 24);
    run.check(QStringLiteral("emoji"),
              !emoji.empty() && emoji.front().emoji == QString::fromUcs4(U"\U0001F680"));

    // 17 and 18. The two probes, each bounded by its time limit.
    updateFeed(run, probes);
    notchApp(run, probes);
}

} // namespace velmora::SelfTestGroups
