/*
 * Builds the staged data the pictures are drawn from. `demoApps` comes first, because the board,
 * the workspaces, the habit and the desk history take its list and turn app names into bundle IDs
 * through `foundIDs`, where a name without an app drops out. Folder and workspace IDs are made
 * once per process, so separately built pieces still refer to each other. Two steps work by side
 * effect instead of a return value: `demoDesk` writes into the desk history folder, and
 * `decodeIcons` fills the shared icon cache.
 */
#include "modes/snapshots/SnapshotDemo.h"

#include "core/ask/WindowTiling.h"
#include "core/base/Clock.h"
#include "core/base/Localized.h"
#include "core/grid/AppDiscovery.h"
#include "core/history/DeskHistory.h"
#include "core/host/SystemLocations.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/IconCache.h"
#include "platform/IconSource.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace velmora::Snapshots {
namespace {

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* name : list)
        out.append(QString::fromUtf8(name));
    return out;
}

// Paths in this code are written the macOS way; the platform's `SystemLocations` decides where
// each one really lies, which is how another system root can stand in for "/".
QString systemPath(const QString& macPath) {
    return Platform::get<SystemLocations>().resolve(macPath);
}

// Keeps the order of `list`, but a missing app leaves no gap, so the result can be shorter than
// the list.
QList<Workspace::Item> appItems(const QStringList& list, const QList<InstalledApp>& apps) {
    QList<Workspace::Item> items;
    for (const QString& app : foundIDs(list, apps))
        items.append(Workspace::Item::app(app));
    return items;
}

/// The workspace's apps paired in order with the arrangement's frames.
QList<Workspace::WindowSlot> windowSlots(const QStringList& ids, AskPlan::Arrangement arrangement,
                                         int count, const Workspace::Rect& screen) {
    const QList<Workspace::Rect> frames = WindowTiling::frames(arrangement, count, screen, 10);
    QList<Workspace::WindowSlot> out;
    // Stops at the shorter list, so neither index runs past its end: three IDs with two frames
    // give two slots, and the third app gets none.
    for (qsizetype i = 0; i < std::min(ids.size(), frames.size()); ++i)
        out.append({ids[i], 0, frames[i], std::nullopt});
    return out;
}

// `title` is the untranslated text and is looked up here, which is why callers wrap the literal in
// QT_TRANSLATE_NOOP: that macro only marks it for the translation tools. The folder is made even
// when none of its apps is found.
Folder folder(const QUuid& uuid, const char* title, const QStringList& list,
              const QList<InstalledApp>& apps, std::optional<QString> color,
              std::optional<QString> emoji) {
    return Folder{
        uuid,        Localized::text(QString::fromUtf8(title)), foundIDs(list, apps), color, emoji,
        std::nullopt};
}

// The list is filled on the first call and not changed afterwards, so the returned references stay
// valid and equal for the whole process. `which` must lie in 0 to 7; a ninth identity needs a
// higher loop bound too.
const QUuid& identity(int which) {
    static const QList<QUuid> ids = [] {
        QList<QUuid> list;
        for (int i = 0; i < 8; ++i)
            list.append(QUuid::createUuid());
        return list;
    }();
    return ids.at(which);
}

} // namespace

// Each of these accessors owns one index, folders 0 to 3 and workspaces 4 to 7. Two accessors with
// the same index would give two different things one ID.
const QUuid& utilitiesID() {
    return identity(0);
}
const QUuid& creativeID() {
    return identity(1);
}
const QUuid& entertainmentID() {
    return identity(2);
}
const QUuid& infoID() {
    return identity(3);
}
const QUuid& writingID() {
    return identity(4);
}
const QUuid& callID() {
    return identity(5);
}
const QUuid& planningID() {
    return identity(6);
}
const QUuid& researchID() {
    return identity(7);
}

// These lists hold bundle file names, not displayed texts: `id` compares them exactly, so they
// must stay untranslated. Their order is the order of the apps in the folder.
const QStringList& utilitiesNames() {
    static const QStringList list = names(
        {"Terminal", "Activity Monitor", "Disk Utility", "Console", "Screenshot", "Script Editor",
         "System Information", "Digital Color Meter", "Grapher", "ColorSync Utility",
         "Audio MIDI Setup", "Bluetooth File Exchange", "Migration Assistant", "VoiceOver Utility",
         "Screen Sharing", "AirPort Utility", "Print Center", "Magnifier", "Boot Camp Assistant"});
    return list;
}

const QStringList& creativityNames() {
    static const QStringList list =
        names({"Photos", "Image Playground", "Freeform", "Photo Booth", "Image Capture"});
    return list;
}

const QStringList& entertainmentNames() {
    static const QStringList list = names({"Music", "TV", "Podcasts", "Books", "Games", "Chess"});
    return list;
}

const QStringList& informationNames() {
    static const QStringList list = names({"News", "Stocks", "Weather", "Maps", "Clock", "Tips"});
    return list;
}

// The order decides the layout: `demoBoard` cuts the found names by position, so an app missing
// near the start moves the later ones forward. The invented app is last and is placed through this
// list like the others.
const QStringList& looseNames() {
    // A system has at most one name of each pair ("Find My" or "FindMy").
    static const QStringList list = names({"Safari",
                                           "Mail",
                                           "Messages",
                                           "FaceTime",
                                           "Calendar",
                                           "Notes",
                                           "Reminders",
                                           "Contacts",
                                           "Phone",
                                           "Preview",
                                           "TextEdit",
                                           "Journal",
                                           "Shortcuts",
                                           "Passwords",
                                           "Home",
                                           "Find My",
                                           "FindMy",
                                           "App Store",
                                           "System Settings",
                                           "Calculator",
                                           "Dictionary",
                                           "Stickies",
                                           "Voice Memos",
                                           "VoiceMemos",
                                           "QuickTime Player",
                                           "Font Book",
                                           "Automator",
                                           "Time Machine",
                                           "Mission Control",
                                           "Siri",
                                           "iPhone Mirroring",
                                           "Pixel Studio"});
    return list;
}

// The y of 38 is the height of the menu bar, counted from the top. It must agree with
// `DemoDisplay`, which describes the same area from the bottom: 982 - 38 = 944.
Workspace::Rect demoScreen() {
    return {0, 38, 1512, 944};
}

namespace {

class DemoDisplay : public Screens {
public:
    QList<Screen> screens() const override {
        // Bottom-left origin: the menu bar takes the top 38 points.
        return {
            {QStringLiteral("Built-in Display"), QRectF(0, 0, 1512, 982), QRectF(0, 0, 1512, 944)}};
    }
    int mainScreen() const override { return 0; }
    // The middle of the screen: 1512 / 2 and 982 / 2.
    QPointF pointer() const override { return {756, 491}; }
    // The callback is dropped because this display can't change; the 0 is a handle that
    // `removeScreensObserver` ignores.
    int observeScreens(std::function<void()>) override { return 0; }
    void removeScreensObserver(int) override {}
};

} // namespace

std::shared_ptr<Screens> demoDisplay() {
    return std::make_shared<DemoDisplay>();
}

QList<InstalledApp> demoApps() {
    QList<InstalledApp> apps;
    for (const InstalledApp& app :
         AppDiscovery::scan({systemPath(QStringLiteral("/System/Applications")),
                             systemPath(QStringLiteral("/System/Applications/Utilities"))}))
        apps.append(app);
    // `canonicalFilePath` gives an empty string for a path that doesn't exist, so this also tests
    // whether Safari is there. Links are resolved on the way.
    const QString safari =
        QFileInfo(systemPath(QStringLiteral("/Applications/Safari.app"))).canonicalFilePath();
    if (!safari.isEmpty())
        if (auto app = AppDiscovery::app(safari)) {
            // Name and path are set by hand, so the entry doesn't depend on what the scan made of
            // the bundle. `id` later takes the file name from this resolved path.
            app->name = QStringLiteral("Safari");
            app->url = safari;
            apps.append(*app);
        }
    // The invented app is at its place in /Applications wherever the demo
    // runs: nothing reads it, and the uninstall picture shows that path.
    apps.append(InstalledApp{kDemoBundleID, kDemoAppName, QString::fromUtf8(kDemoAppPath)});
    return apps;
}

// The result must not be paired by index with `names`: after a missing app the positions differ. A
// name listed twice gives its ID twice.
QStringList foundIDs(const QStringList& names, const QList<InstalledApp>& apps) {
    QStringList ids;
    for (const QString& name : names)
        if (const auto app = id(name, apps))
            ids.append(*app);
    return ids;
}

std::optional<QString> id(const QString& name, const QList<InstalledApp>& apps) {
    for (const InstalledApp& app : apps) {
        QString file = QFileInfo(app.url).fileName();
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        // Cuts only the last extension, so "A.B.app" becomes "A.B". The test leaves alone a name
        // without a dot (-1) and one whose only dot comes first (0).
        if (dot > 0)
            file.truncate(dot);
        // The file name is compared, not `app.name`, and the comparison is case-sensitive. When
        // several apps match, the first in the list wins, so the order of `demoApps` counts.
        if (file == name)
            return app.bundleID;
    }
    return std::nullopt;
}

// Lays out tiles by position: six loose apps, Utilities, ten loose apps, Creativity and
// Entertainment, then the remaining loose apps. Information is inserted afterwards, and apps not
// named in any list follow at the end.
Board demoBoard(const QList<InstalledApp>& apps) {
    const QStringList loose = foundIDs(looseNames(), apps);
    const qsizetype n = loose.size();
    std::vector<Tile> tiles;
    const auto addLoose = [&](qsizetype from, qsizetype to) {
        // The upper bound is clamped to the apps really found. With ten loose apps the second call
        // adds 6 to 9 and the third adds nothing.
        for (qsizetype i = from; i < std::min(n, to); ++i)
            tiles.push_back(Tile::app(loose[i]));
    };
    addLoose(0, 6);
    tiles.push_back(
        Tile::folder(folder(utilitiesID(), QT_TRANSLATE_NOOP("Localizable", "Utilities"),
                            utilitiesNames(), apps, std::nullopt, std::nullopt)));
    addLoose(6, 16);
    tiles.push_back(
        Tile::folder(folder(creativeID(), QT_TRANSLATE_NOOP("Localizable", "Creativity"),
                            creativityNames(), apps, QStringLiteral("#8B5CF6"), std::nullopt)));
    tiles.push_back(
        Tile::folder(folder(entertainmentID(), QT_TRANSLATE_NOOP("Localizable", "Entertainment"),
                            entertainmentNames(), apps, std::nullopt, QStringLiteral("🎮"))));
    addLoose(16, n);
    const Tile information =
        Tile::folder(folder(infoID(), QT_TRANSLATE_NOOP("Localizable", "Information"),
                            informationNames(), apps, QStringLiteral("#0E9E99"), std::nullopt));
    // Index 20 is the 21st tile. With 17 or more loose apps the 19 tiles up to Entertainment are
    // followed by one loose app, then this folder. On a shorter board the clamp puts it at the
    // end: ten loose apps make 13 tiles, so it lands at index 13. Without the clamp the iterator
    // would pass the end.
    tiles.insert(tiles.begin() + std::min<qsizetype>(qsizetype(tiles.size()), 20), information);

    // Gathers the apps inside folders as well as the loose ones, so the loop below can't give a
    // second tile to an app that already sits in a folder.
    QSet<QString> onBoard;
    for (const Tile& tile : tiles)
        for (const QString& app : tile.apps())
            onBoard.insert(app);
    const std::optional<QString> appsApp = id(QStringLiteral("Apps"), apps);
    // When there is no "Apps" app, `appsApp` is empty and compares unequal to each ID, so nothing
    // is held back.
    for (const InstalledApp& app : apps)
        if (!onBoard.contains(app.bundleID) && app.bundleID != appsApp) {
            tiles.push_back(Tile::app(app.bundleID));
            // Recording the ID at once means that two bundles sharing one ID get a single tile.
            onBoard.insert(app.bundleID);
        }

    QSet<QString> hidden;
    if (appsApp)
        hidden.insert(*appsApp);
    // Keyed by bundle ID. The new name is translated at this moment, so a board built before a
    // change of language keeps the old text.
    QMap<QString, QString> renames;
    if (const auto textEdit = id(QStringLiteral("TextEdit"), apps))
        renames.insert(*textEdit, Localized::text(QStringLiteral("Plain text")));
    return Board(std::move(tiles), hidden, renames, {});
}

QList<Workspace> demoWorkspaces(const QList<InstalledApp>& apps) {
    const Workspace::Rect screen = demoScreen();

    Workspace writing;
    writing.id = writingID();
    writing.name = Localized::text(QStringLiteral("Writing"));
    writing.symbol = QStringLiteral("pencil.and.scribble");
    writing.items = appItems(names({"Notes", "TextEdit", "Safari"}), apps);
    // Only a path is built from the home folder; nothing here checks that the document exists.
    writing.items.append(
        Workspace::Item::file(QDir::homePath() + QStringLiteral("/Documents/Novel draft.pages")));
    writing.items.append(Workspace::Item::url(QStringLiteral("https://www.thesaurus.com/")));
    // Only two frames are asked for, so when all three apps are found the last, Safari, gets no
    // window slot though it stays among the items.
    writing.windows = windowSlots(writing.appIDs(), AskPlan::Arrangement::split, 2, screen);
    writing.others = Workspace::Others::hide;
    // The focus trigger's name is translated just like the workspace's name; the display's name is
    // a product name and stays as it is.
    writing.triggers = {Workspace::Trigger::schedule({2, 3, 4, 5, 6}, 9, 0),
                        Workspace::Trigger::focus(Localized::text(QStringLiteral("Writing"))),
                        Workspace::Trigger::display(QStringLiteral("Studio Display"))};
    writing.focusGrid = true;

    Workspace call;
    call.id = callID();
    call.name = Localized::text(QStringLiteral("Client call"));
    call.symbol = QStringLiteral("video");
    call.items = appItems(names({"FaceTime", "Notes", "Calendar"}), apps);
    call.windows = windowSlots(call.appIDs(), AskPlan::Arrangement::columns, 3, screen);

    // This workspace and the next set only identity, name, symbol and apps. Windows, triggers and
    // the rest keep the defaults of `Workspace`.
    Workspace planning;
    planning.id = planningID();
    planning.name = Localized::text(QStringLiteral("Planning"));
    planning.symbol = QStringLiteral("calendar");
    planning.items = appItems(names({"Calendar", "Reminders", "Mail"}), apps);

    Workspace research;
    research.id = researchID();
    research.name = Localized::text(QStringLiteral("Research"));
    research.symbol = QStringLiteral("books.vertical");
    research.items = appItems(names({"Safari", "Notes", "Preview", "Dictionary"}), apps);

    return {writing, call, planning, research};
}

std::optional<HabitDetector::Habit> demoHabit(const QList<InstalledApp>& apps) {
    const QStringList ids = foundIDs(names({"Mail", "Calendar", "Reminders"}), apps);
    // The habit stands for three apps opened together, so a partial set gives none at all instead
    // of a smaller habit.
    if (ids.size() < 3)
        return std::nullopt;
    // 545 is the time of day in minutes: 9 x 60 + 5, that is 09:05.
    return HabitDetector::Habit{ids, 4, 545, {2, 3, 4, 5}};
}

void demoDesk(const QList<InstalledApp>& apps) {
    const Clock& clock = Clock::current();
    const QTimeZone zone = clock.timeZone();
    // The time is read once, so the choice of today and the later test for slots still to come
    // can't disagree around midnight. The date is taken in the clock's zone, the same zone the
    // slots are built in.
    const QDateTime now = clock.now();
    const QDate today = now.toTimeZone(zone).date();
    // Offscreen there is no display whose frame would mean anything.
    const Workspace::Rect screen = demoScreen();
    DeskHistory history(VelmoraPaths::desk(), 30, zone);

    // One moment of the day's plan, reused for each of the three days. It holds names, not IDs,
    // and only the hour: the minute comes from the position in the list.
    struct Slot {
        int hour;
        QStringList names;
        AskPlan::Arrangement arrangement;
        bool hideLast;
        std::optional<QString> workspace;
        DeskSnapshot::Reason reason;
    };
    const QList<Slot> day = {
        {9, names({"Mail", "Calendar", "Reminders"}), AskPlan::Arrangement::columns, false,
         std::nullopt, DeskSnapshot::Reason::periodic},
        {11, names({"Safari", "Notes", "Preview"}), AskPlan::Arrangement::columns, false,
         std::nullopt, DeskSnapshot::Reason::periodic},
        {14, names({"Notes", "TextEdit", "Safari", "Music"}), AskPlan::Arrangement::grid, true,
         Localized::text(QStringLiteral("Writing")), DeskSnapshot::Reason::periodic},
        {16, names({"FaceTime", "Notes", "Calendar"}), AskPlan::Arrangement::columns, false,
         std::nullopt, DeskSnapshot::Reason::beforeWorkspace},
    };
    for (int offset = 0; offset <= 2; ++offset) {
        const QDate date = today.addDays(-offset);
        for (qsizetype position = 0; position < day.size(); ++position) {
            const Slot& slot = day[position];
            // The minute is 15 times the position, giving 09:00, 11:15, 14:30 and 16:45. A fifth
            // entry would ask for minute 60, which is no valid time.
            const QDateTime at(date, QTime(slot.hour, int(15 * position)), zone);
            // Only today can hold slots that haven't happened yet. At noon today keeps 09:00 and
            // 11:15, while the two earlier days keep all four. An invalid moment is skipped on any
            // day.
            if (!at.isValid() || (offset == 0 && at >= now))
                continue;
            const QStringList ids = foundIDs(slot.names, apps);
            DeskSnapshot snapshot;
            snapshot.date = at.toUTC();
            snapshot.apps = ids;
            // Hides the last app found, not the last one named: without Music it is Safari. The
            // test for empty is needed because `last()` must not be called on an empty list.
            if (slot.hideLast && !ids.isEmpty())
                snapshot.hidden = {ids.last()};
            // Asks for as many frames as apps were found, at most four, so a missing app makes the
            // others share the screen instead of leaving a hole.
            snapshot.windows =
                windowSlots(ids, slot.arrangement, int(std::min<qsizetype>(ids.size(), 4)), screen);
            snapshot.workspace = slot.workspace;
            snapshot.reason = slot.reason;
            (void)history.append(snapshot); // a missing day is only a thinner history
        }
    }
}

void decodeIcons() {
    // The cache decodes the icons of the model's apps: the demo apps.
    IconCache& icons = IconCache::shared();
    icons.warm();
    // Waits up to 30 seconds. Running out of time is only reported, and the pictures are still
    // taken with the icons decoded so far.
    if (!icons.waitUntilIdle(30000))
        std::fprintf(stderr, "snapshot: some app icons were still being decoded\n");
    const auto source = Platform::find<IconSource>();
    if (!source)
        return;
    // Asks for the cache's own pixel size, so the stored image matches what the cache works with.
    const QImage photoBooth = source->appIcon(
        systemPath(QStringLiteral("/System/Applications/Photo Booth.app")), icons.pixelSize());
    // A null image means no icon was obtained, and then nothing is stored. Otherwise one app's
    // icon goes in under another app's bundle ID.
    if (!photoBooth.isNull())
        icons.store(photoBooth, kDemoBundleID);
}

} // namespace velmora::Snapshots
