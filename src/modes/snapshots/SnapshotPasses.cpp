/*
 * Draws the two series of pictures: a full one, and a shorter one for a language. A scene first
 * stages shared objects such as the grid, the settings, the Ask engine or the voice commander,
 * then `launcher` or `shot` draws it under a numbered file name. Because these objects outlive a
 * single picture, each scene inherits what the one before left behind, so the order of the calls
 * matters and many steps exist only to put a state back. Windows are passed as factories, which
 * build the view when the picture is drawn, not when the call is written.
 */
#include "modes/snapshots/SnapshotPasses.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "core/base/Clock.h"
#include "core/base/Localized.h"
#include "core/history/DeskHistory.h"
#include "core/host/SystemLocations.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/LauncherState.h"
#include "launcher/MiniLauncherView.h"
#include "launcher/search/FileSearch.h"
#include "launcher/search/WindowsView.h"
#include "modes/snapshots/SnapshotDemo.h"
#include "modes/snapshots/SnapshotRenderer.h"
#include "modes/snapshots/Snapshots.h"
#include "onboarding/WelcomeView.h"
#include "platform/Platform.h"
#include "settings/SettingsView.h"
#include "smart/AskEngine.h"
#include "smart/HabitCenter.h"
#include "smart/VoiceCommander.h"
#include "timemachine/TimeMachineView.h"
#include "ui/Brand.h"
#include "ui/Toast.h"
#include "uninstall/UninstallView.h"
#include "voice/VoiceHUDView.h"
#include "workspacesview/WorkspacesView.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace velmora::Snapshots {
namespace {

// The same size as the screen of `demoDisplay`, so full-size launcher scenes and the staged desk
// history describe one display.
const QSize kFull{1512, 982};
const QSize kWindowed{1100, 800};
constexpr double kWindowSettle = 0.35;
constexpr double kSmallSettle = 0.2;
constexpr double kWelcomeSettle = 1.6;
const QSizeF kTimeMachine{900, 640};
const QSizeF kTimeMachineEmpty{900, 560};

/// A launcher scene at full size.
void grid(const QString& name, const Configure& configure = {}) {
    // The `false` says this isn't the windowed launcher; `windowed` below passes `true`.
    launcher(name, kFull, false, configure);
}

/// The windowed launcher as the compact mode shows it: the settings' mode
/// is compact for the length of the shot.
void windowed(const QString& name) {
    Settings& settings = Settings::shared();
    // A copy of the whole preferences, not only of the mode, so putting it back undoes the change
    // completely. Without that, the later scenes would be drawn in compact mode.
    const Prefs saved = settings.prefs();
    Prefs compact = saved;
    compact.mode = Prefs::Mode::compact;
    settings.set(compact);
    launcher(name, kWindowed, true, {});
    settings.set(saved);
}

/// A shot in the light and then the dark appearance ("-dark" file).
void both(const QString& name, const std::optional<QSizeF>& size, double settle,
          const ViewFactory& view) {
    // One factory serves both pictures, so it must be callable more than once and give a new view
    // each time. The third argument selects the dark appearance.
    shot(name, size, false, true, settle, view);
    shot(name, size, true, true, settle, view);
}

// A session of the Writing workspace that starts now and runs for `seconds`. Start and end come
// from one reading of the clock, so the length is exact: 1410 gives 23 minutes 30 seconds.
WorkspaceSession focusSession(double seconds) {
    const QDateTime now = Clock::current().now();
    WorkspaceSession session;
    session.workspace = writingID();
    session.started = now;
    session.ends = now.addMSecs(qint64(seconds * 1000));
    return session;
}

// Unlike `foundIDs`, a missing app doesn't drop its row here: the entry stays with an empty ID, so
// the list has four rows on any system. Mail is the entry without window titles.
QList<WindowsView::DemoEntry> windowsSample(const QList<InstalledApp>& apps) {
    const auto idOf = [&apps](const char* name) {
        return id(QString::fromUtf8(name), apps).value_or(QString());
    };
    return {
        {idOf("Safari"),
         QStringLiteral("Safari"),
         false,
         {QStringLiteral("velmora — zorvane"), QStringLiteral("Apple Developer Documentation")}},
        {idOf("Notes"), QStringLiteral("Notes"), false, {QStringLiteral("Meeting notes")}},
        {idOf("Mail"), QStringLiteral("Mail"), true, {}},
        {idOf("Music"), QStringLiteral("Music"), false, {QStringLiteral("Music")}},
    };
}

// Nothing checks that these files exist; only their URLs are made. Each file name contains "plan",
// the word the search scene types, so a change to one needs the other.
QList<QUrl> fileResults() {
    QList<QUrl> urls;
    for (const char* path : {"Documents/Q4 plan.pages", "Documents/Trip plan.numbers",
                             "Desktop/plan sketch.png", "Downloads/Floor plan.pdf"})
        urls.append(QUrl::fromLocalFile(QDir::home().filePath(QString::fromUtf8(path))));
    return urls;
}

/// The apps of the Ask plans: FaceTime, Notes and Calendar where present.
QStringList planApps(const QList<InstalledApp>& apps) {
    // The order is the order of the apps in the plan; an absent app shortens the list.
    return foundIDs(
        {QStringLiteral("FaceTime"), QStringLiteral("Notes"), QStringLiteral("Calendar")}, apps);
}

/// The plan a model makes of the Ask question: a call in columns with a
/// meeting link.
AskPlan modelPlan(const QList<InstalledApp>& apps) {
    // Only the note is translated here; the name goes in as written. It differs from
    // `fallbackPlan` by its link, its note, the columns and `byModel`.
    return AskPlan{.name = QStringLiteral("Client call"),
                   .symbol = QStringLiteral("video"),
                   .apps = planApps(apps),
                   .urls = {QStringLiteral("https://meet.example.com/acme")},
                   .files = {},
                   .arrangement = AskPlan::Arrangement::columns,
                   .hideOthers = true,
                   .basedOn = std::nullopt,
                   .gridLayout = std::nullopt,
                   .note = Localized::text(QStringLiteral(
                       "A video call app, somewhere for notes and your calendar for the "
                       "follow-up.")),
                   .byModel = true};
}

/// The keyword planner's plan of a call.
AskPlan fallbackPlan(const QList<InstalledApp>& apps, bool hideOthers) {
    // `hideOthers` is the one part the passes vary: the full pass gives false and the language
    // pass true. There is no note and no link.
    return AskPlan{.name = QStringLiteral("Call"),
                   .symbol = QStringLiteral("video"),
                   .apps = planApps(apps),
                   .urls = {},
                   .files = {},
                   .arrangement = AskPlan::Arrangement::split,
                   .hideOthers = hideOthers,
                   .basedOn = std::nullopt,
                   .gridLayout = std::nullopt,
                   .note = QString(),
                   .byModel = false};
}

/// The status line of a model that cannot be used: this desktop's
/// counterpart of a model switched off in the system.
AskEngine::ModelStatus askStatusOff() {
    return AskEngine::statusFor(LanguageModel::Availability::noServer);
}

/// The Ask panel in each of its states: the Ask status is on for the
/// model's proposal, off from the keyword planner's until the end of the
/// states, and on again afterwards.
void askShots(const QList<InstalledApp>& apps) {
    // The engine is shared, so a phase, question or status set here stays until it is replaced.
    // Each scene therefore sets only what differs from the one before.
    AskEngine& ask = AskEngine::shared();
    const QString question = Localized::text(QStringLiteral("set me up for a client call"));
    // Typing "? " before the text is what brings up the Ask panel. The question is captured by
    // value, so the function owns its copy.
    const auto asking = [question](LauncherState& s) {
        s.setQuery(QStringLiteral("? ") + question);
    };
    // The prefix alone, with no question after it, shows the panel's empty state.
    grid(QStringLiteral("15-ask-empty"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("? ")); });
    // Phase and question are set directly, so no model is asked. The question equals the typed
    // text without its "? " prefix, as if it had been submitted from this query.
    ask.setPhase(AskEngine::Phase::ready(modelPlan(apps)));
    ask.setAsked(question);
    grid(QStringLiteral("16-ask-proposal"), asking);
    // From here the status says that no model can be used. The question set for the proposal
    // stays, because the next two scenes type the same one.
    AskEngine::setStatusOverride(askStatusOff());
    ask.setPhase(AskEngine::Phase::ready(fallbackPlan(apps, false)));
    grid(QStringLiteral("17-ask-ai-off-fallback"), asking);
    // The status stays off while the model thinks and finds nothing.
    ask.setPhase(AskEngine::Phase::thinking());
    grid(QStringLiteral("18-ask-thinking"), asking);
    ask.setPhase(AskEngine::Phase::nothing());
    // The question changes together with the query of this scene, so the panel and the search
    // field speak of the same text.
    ask.setAsked(QStringLiteral("asdf"));
    grid(QStringLiteral("19-ask-nothing"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("? asdf")); });
    // The override isn't lifted but set to the available status, so later scenes don't depend on
    // whether this machine has a model. The phase and the question go back to empty as well.
    AskEngine::setStatusOverride(AskEngine::statusFor(LanguageModel::Availability::available));
    ask.setPhase(AskEngine::Phase::idle());
    ask.setAsked(QString());
}

ViewFactory miniLauncher() {
    // The view gets a callback that does nothing: it is only drawn, so there is nothing to carry
    // out.
    return [] { return onWindowBackground(new MiniLauncherView([] {})); };
}

ViewFactory workspacesWindow(const std::optional<QUuid>& select) {
    // `select` is captured by value. Callers pass an ID that becomes a temporary optional, and a
    // reference to it would dangle once that call is over. Without an ID the view opens with no
    // workspace chosen.
    return [select] { return onWindowBackground(new WorkspacesView(select)); };
}

/// The time machine on the desk history as it is now: it reads the history
/// when it comes on screen.
ViewFactory timeMachine() {
    return [] { return onWindowBackground(new TimeMachineView); };
}

/// The uninstall window of the demo app with the staged leftovers (the
/// paths need not exist: nothing is scanned).
ViewFactory uninstallWindow() {
    return [] {
        // The home folder comes from the platform's `SystemLocations`, so the listed paths follow
        // the system root in use; `fileResults` takes Qt's home folder instead.
        const QString library =
            Platform::get<SystemLocations>().home() + QStringLiteral("/Library");
        UninstallView::Demo demo;
        // Sizes are plain byte counts. The four leftovers add up to 236,830,592 bytes, and with
        // the app to 648,830,592, which helps when checking a sum shown in the picture.
        demo.appBytes = 412'000'000;
        demo.items = {
            {library + QStringLiteral("/Application Support/") + kDemoAppName,
             localized("Application Support"), 184'320'000},
            {library + QStringLiteral("/Caches/") + kDemoBundleID, localized("Caches"), 52'400'000},
            {library + QStringLiteral("/Preferences/") + kDemoBundleID + QStringLiteral(".plist"),
             localized("Preferences"), 12'288},
            {library + QStringLiteral("/Saved Application State/") + kDemoBundleID +
                 QStringLiteral(".savedState"),
             localized("Saved state"), 98'304},
        };
        AppCatalog& catalog = AppCatalog::shared();
        // The catalog's entry is preferred. When it has none, the same constants `demoApps` uses
        // build one, so the picture doesn't depend on the catalog. The end iterator must not be
        // dereferenced, hence the test.
        const auto found = catalog.apps().constFind(kDemoBundleID);
        const InstalledApp app =
            found != catalog.apps().constEnd()
                ? *found
                : InstalledApp{kDemoBundleID, kDemoAppName, QString::fromUtf8(kDemoAppPath)};
        // Drawn only: nothing is moved, so nothing is scanned again.
        return onWindowBackground(new UninstallView(catalog, Navigation::shared(), {}, app, demo));
    };
}

ViewFactory toast(const char* text, const char* symbol) {
    // Only the pointers are captured, so `text` and `symbol` must outlive the factory; string
    // literals do. The text is translated when the view is built, not when the factory is made.
    return [text, symbol] {
        // The toast follows the appearance the shot draws in.
        return new ToastView(Localized::text(QString::fromUtf8(text)), QString::fromUtf8(symbol),
                             Brand::isDarkAppearance());
    };
}

ViewFactory settingsWindow(SettingsTab tab) {
    return [tab] { return onWindowBackground(new SettingsView(tab)); };
}

/// The voice panel in `state`, having heard `heard`.
ViewFactory voicePanel(const VoiceCommander::State& state, const char* heard) {
    // The shared commander is staged inside the factory, just before its view is made. Making
    // several panels in advance therefore changes nothing, and each picture sets its own state.
    // `heard` is kept as a pointer and must outlive the factory.
    return [state, heard] {
        VoiceCommander& voice = VoiceCommander::shared();
        voice.setState(state);
        voice.setHeard(QString::fromUtf8(heard));
        return new VoiceHUDView;
    };
}

/// The voice panel listening, done and failed; idle again afterwards.
void voiceShots(bool full) {
    const QSizeF size(360, 72);
    const char* const heard = "velmora, open Safari";
    const auto listening = voicePanel(VoiceCommander::State::listening(), heard);
    if (!full) {
        shot(QStringLiteral("90-voice-listening"), size, false, true, kSmallSettle, listening);
    } else {
        // The full pass draws five pictures here: listening and failed in both appearances, done
        // in the dark only. The language pass draws one, listening in the light.
        both(QStringLiteral("90-voice-listening"), size, kSmallSettle, listening);
        shot(QStringLiteral("91-voice-done"), size, true, true, kSmallSettle,
             voicePanel(VoiceCommander::State::done(
                            Localized::format(QStringLiteral("Opening %@"), {"Safari"})),
                        heard));
        // Nothing was heard when the microphone is missing, so the heard text is empty and
        // replaces the one of the scenes before.
        both(QStringLiteral("92-voice-failed"), size, kSmallSettle,
             voicePanel(VoiceCommander::State::failed(Localized::text(QStringLiteral(
                            "No microphone found: check your desktop's sound settings"))),
                        ""));
    }
    // The last factory left its state in the shared commander; it is cleared so that nothing drawn
    // later still shows a voice command.
    VoiceCommander::shared().setState(VoiceCommander::State::idle());
    VoiceCommander::shared().setHeard(QString());
}

/// The settings shots of every tab in a tall picture that shows the whole
/// tab; the full pass also draws each in the window's size, light and dark.
void settingsShots(bool full) {
    const QSizeF window(SettingsView::kWidth, SettingsView::kHeight);
    const QSizeF tall(SettingsView::kWidth, 1500);
    // Numbers the files in the order of the enumeration: the first tab is "40-settings-...", the
    // second "41-settings-...". Adding or moving a tab renames the pictures after it, and an
    // eleventh would start with "410".
    int i = 0;
    for (const SettingsTab tab : Enumeration::allCases<SettingsTab>()) {
        const QString name =
            QStringLiteral("4%1-settings-%2").arg(i++).arg(SettingsView::rawValue(tab));
        // What the Apps tab lists: two more hidden apps and Notes under a
        // name of the user's own.
        Grid& grid = Grid::shared();
        // A copy taken before any staging. It is put back at the end of each round, so the changes
        // for the Apps tab don't reach the next tab or the scenes after the settings.
        const Board board = grid.board();
        if (tab == SettingsTab::apps) {
            // The changes are made on a copy and handed to the grid in one step. The hidden apps
            // are added to those the board already hides, so the one hidden by `demoBoard` stays.
            Board staged = board;
            const QList<InstalledApp> apps = AppCatalog::shared().apps().values();
            for (const QString& hide :
                 foundIDs({QStringLiteral("Chess"), QStringLiteral("Tips")}, apps))
                staged.hidden.insert(hide);
            // Renames only an app that was found; dereferencing an empty result would be
            // undefined.
            if (const auto notes = id(QStringLiteral("Notes"), apps))
                staged.renames.insert(*notes, Localized::text(QStringLiteral("My notes")));
            grid.setBoard(staged);
        }
        if (full)
            both(name, window, kWindowSettle, settingsWindow(tab));
        // The tall picture is drawn in both passes, in the light only.
        shot(name + QStringLiteral("-full"), tall, false, true, kWindowSettle, settingsWindow(tab));
        // Must come after the tall picture too, because the Apps tab needs the staged board in
        // each of its pictures.
        grid.setBoard(board);
    }
}

/// The welcome tour on each of its steps, the illustration assembled; the
/// full pass draws each step light and dark, the language pass light only.
void welcomeShots(bool full) {
    const QSizeF size(640, 580);
    for (int i = 0; i < WelcomeView::stepCount(); ++i) {
        // The file number counts from 0 and the step from 1: the first picture is
        // "60-welcome-step1".
        const QString name = QStringLiteral("6%1-welcome-step%2").arg(i).arg(i + 1);
        // The step is captured by value, since `i` moves on while the factory keeps the step it
        // was made for.
        const ViewFactory view = [i] { return new WelcomeView(i, 10.0); };
        if (full)
            both(name, size, kWelcomeSettle, view);
        else
            shot(name, size, false, true, kWelcomeSettle, view);
    }
}

} // namespace

void fullPass(const QList<InstalledApp>& apps, const QList<Workspace>& workspaces,
              const std::optional<HabitDetector::Habit>& habit) {
    // Named `shown` because a local called `grid` would hide the `grid` function used throughout
    // this pass.
    Grid& shown = Grid::shared();

    // ----- The launcher -----------------------------------------------------
    grid(QStringLiteral("01-grid-fullscreen"));
    // Pages count from 0, so 1 is the second page, the "page2" of the file name.
    grid(QStringLiteral("02-grid-page2"), [](LauncherState& s) { s.setPage(1); });
    windowed(QStringLiteral("03-grid-windowed"));
    grid(QStringLiteral("04-grid-folder-open"),
         [](LauncherState& s) { s.setOpenFolder(utilitiesID()); });
    grid(QStringLiteral("05-grid-folder-open-small"),
         [](LauncherState& s) { s.setOpenFolder(entertainmentID()); });
    grid(QStringLiteral("06-grid-highlight-hints"), [](LauncherState& s) {
        s.setHintsMode(true);
        s.setHighlight(3);
    });
    // Absent apps are left out, so the selection can hold fewer than three. The list lives until
    // the pass returns, which keeps the reference in the scene below valid.
    const QStringList chosen = foundIDs(
        {QStringLiteral("Notes"), QStringLiteral("Reminders"), QStringLiteral("Calendar")}, apps);
    grid(QStringLiteral("07-grid-multiselect"), [&chosen](LauncherState& s) {
        s.setSelected(QSet<QString>(chosen.begin(), chosen.end()));
    });
    grid(QStringLiteral("08-search-apps"), [](LauncherState& s) {
        s.setQuery(QStringLiteral("no"));
        s.setHighlight(0);
    });
    grid(QStringLiteral("09-search-purpose"), [](LauncherState& s) {
        s.setQuery(QStringLiteral("web browser"));
        s.setHighlight(0);
    });
    // The results are put in by hand together with the query they answer, and the scene types that
    // same word. No search of the disk has to finish first.
    FileSearch::shared().setResults(fileResults(), QStringLiteral("plan"));
    grid(QStringLiteral("10-search-files"), [](LauncherState& s) {
        s.setQuery(QStringLiteral("plan"));
        s.setHighlight(0);
    });
    // Takes the staged files away again, so they can't turn up in the search scenes that follow.
    FileSearch::shared().setResults({});
    grid(QStringLiteral("11-search-maths"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("12*7+3")); });
    grid(QStringLiteral("12-search-emoji"),
         [](LauncherState& s) { s.setQuery(QStringLiteral(":rocket")); });
    grid(QStringLiteral("13-search-empty"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("zzqx")); });
    // The list reads its entries when it is switched on: the sample first.
    grid(QStringLiteral("14-windows-view"), [&apps](LauncherState& s) {
        WindowsView::demo() = windowsSample(apps);
        s.setShowWindows(true);
    });
    askShots(apps);

    // Makes Writing the current workspace, with a focus session that has 23 minutes 30 seconds to
    // run. The next scene reuses this state and changes only the switch for showing all apps.
    demoState(apps, workspaces, std::nullopt, writingID(), focusSession(1410));
    grid(QStringLiteral("20-grid-workspace-focus-session"));
    shown.setShowAllApps(true);
    grid(QStringLiteral("21-grid-workspace-all-apps"));
    // The switch belongs to the shared grid and is turned off again before the filter scene, which
    // would otherwise start with all apps shown.
    shown.setShowAllApps(false);
    // Stages a filter that names two folders, Utilities and Information, and two workspaces,
    // Writing and Planning. No current workspace or session is passed, so the focus session of the
    // scenes before ends here.
    demoState(apps, workspaces,
              GridFilter{QStringLiteral("Work"),
                         {utilitiesID(), infoID()},
                         {writingID(), planningID()},
                         std::nullopt});
    grid(QStringLiteral("22-grid-focus-filter"));
    // Takes the habit away so that the next scenes have no suggestion to offer. It comes back
    // below, once the empty board has been drawn.
    HabitCenter::shared().demo({}, 0);
    demoState(apps, {});
    grid(QStringLiteral("23-grid-no-workspaces-no-suggestion"));
    demoState(apps, {}, std::nullopt, std::nullopt, std::nullopt, Board());
    grid(QStringLiteral("24-grid-empty-board"));
    // The board is passed explicitly because the scene before replaced it with an empty one.
    // Without it the settings and other windows would have no demo grid behind them.
    demoState(apps, workspaces, std::nullopt, std::nullopt, std::nullopt, demoBoard(apps));
    // A missing habit becomes an empty list, so the count of events is staged even when Mail,
    // Calendar or Reminders isn't installed.
    HabitCenter::shared().demo(habit ? QList{*habit} : QList<HabitDetector::Habit>{},
                               kDemoHabitEvents);

    // ----- The app's windows --------------------------------------------------
    both(QStringLiteral("30-mini-launcher"), std::nullopt, kWindowSettle, miniLauncher());
    settingsShots(true);
    both(QStringLiteral("50-workspaces-editor"), QSizeF(900, 700), kWindowSettle,
         workspacesWindow(writingID()));
    // The same editor as in the picture before, but 1300 points high instead of 700, so more of
    // its content fits.
    shot(QStringLiteral("51-workspaces-editor-full"), QSizeF(900, 1300), false, true, kWindowSettle,
         workspacesWindow(writingID()));
    shot(QStringLiteral("52-workspaces-call"), QSizeF(900, 700), false, true, kWindowSettle,
         workspacesWindow(callID()));
    // The editor's empty state needs a model without workspaces; they are put back right after
    // these pictures.
    demoState(apps, {});
    both(QStringLiteral("53-workspaces-empty"), QSizeF(900, 600), kWindowSettle,
         workspacesWindow(std::nullopt));
    demoState(apps, workspaces);
    {
        // The desk map shows the display the demo's history was taken on.
        const PlatformScope<Screens> display(demoDisplay());
        // Must be drawn before the history is cleared below: each view reads it when it comes on
        // screen.
        both(QStringLiteral("55-time-machine"), kTimeMachine, kWindowSettle, timeMachine());
        // Screenshot data in a folder of its own: what is not removed only shows.
        (void)DeskHistory(VelmoraPaths::desk(), 30, Clock::current().timeZone()).forget();
        both(QStringLiteral("56-time-machine-empty"), kTimeMachineEmpty, kWindowSettle,
             timeMachine());
    }
    // Drawn after the display scope has closed, so the platform's own screen is back in place.
    both(QStringLiteral("57-uninstall"), QSizeF(560, 480), kWindowSettle, uninstallWindow());
    welcomeShots(true);
    demoState(apps, workspaces);
    voiceShots(true);
    both(QStringLiteral("93-toast"), std::nullopt, kSmallSettle,
         toast(QT_TRANSLATE_NOOP("Localizable", "Saved workspace “Client call”"),
               "square.and.arrow.down"));
    shot(QStringLiteral("94-toast-long"), std::nullopt, true, true, kSmallSettle,
         toast(QT_TRANSLATE_NOOP("Localizable", "Moved to Trash (Put Back in Files restores it)"),
               "trash"));
    shot(QStringLiteral("95-toast-error"), std::nullopt, false, true, kSmallSettle,
         toast(QT_TRANSLATE_NOOP("Localizable",
                                 "Couldn't open Pixel Studio: The application can't be opened."),
               "exclamationmark.triangle"));
}

// A shorter series that reuses the file names of `fullPass`. Most scenes are drawn in the light
// only, and the desk history is left as it is.
void languagePass(const QList<InstalledApp>& apps, const QList<Workspace>& workspaces,
                  const std::optional<HabitDetector::Habit>& habit) {
    Q_UNUSED(habit);
    grid(QStringLiteral("01-grid-fullscreen"));
    windowed(QStringLiteral("03-grid-windowed"));
    grid(QStringLiteral("04-grid-folder-open"),
         [](LauncherState& s) { s.setOpenFolder(utilitiesID()); });
    grid(QStringLiteral("13-search-empty"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("zzqx")); });
    // The Ask status stays off and the plan shown for the rest of the pass.
    AskEngine::setStatusOverride(askStatusOff());
    // This plan hides the other apps, unlike the one in the full pass. The question "call" is the
    // text the scene types after the "? " prefix.
    AskEngine::shared().setPhase(AskEngine::Phase::ready(fallbackPlan(apps, true)));
    AskEngine::shared().setAsked(QStringLiteral("call"));
    grid(QStringLiteral("17-ask-ai-off-fallback"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("? call")); });
    // 1380 seconds leave exactly 23 minutes of the session.
    demoState(apps, workspaces, std::nullopt, writingID(), focusSession(1380));
    grid(QStringLiteral("20-grid-workspace-focus-session"));
    // Called without a workspace or session, which ends the focus session before the windows are
    // drawn.
    demoState(apps, workspaces);
    shot(QStringLiteral("30-mini-launcher"), std::nullopt, false, true, kWindowSettle,
         miniLauncher());
    settingsShots(false);
    shot(QStringLiteral("51-workspaces-editor-full"), QSizeF(900, 1300), false, true, kWindowSettle,
         workspacesWindow(writingID()));
    {
        // Stands in for the platform's screen until the closing brace, so the time machine is
        // drawn against the display its history was staged for.
        const PlatformScope<Screens> display(demoDisplay());
        shot(QStringLiteral("55-time-machine"), kTimeMachine, false, true, kWindowSettle,
             timeMachine());
    }
    welcomeShots(false);
    voiceShots(false);
}

} // namespace velmora::Snapshots
