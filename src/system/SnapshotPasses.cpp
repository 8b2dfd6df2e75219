/*
 * Plays fixed sequences of demo scenes that become the app's numbered shots. Each step puts shared
 * state (the app model, the Ask engine, the file results, the habit suggestions) into the wanted
 * condition, then takes a launcher, window or toast shot, or records a skip for a view that is not
 * built. State carries over from one shot to the next, so the order matters: a step that changes
 * something has to undo it, or load the demo state again, before a later shot relies on it.
 * `fullPass` walks the longer list and `languagePass` a shorter one.
 */
#include "system/SnapshotPasses.h"

#include "app/AppModel.h"
#include "core/base/Clock.h"
#include "core/base/Localized.h"
#include "core/grid/VelmoraPaths.h"
#include "core/history/DeskHistory.h"
#include "launcher/LauncherState.h"
#include "launcher/MiniLauncherView.h"
#include "launcher/search/FileSearch.h"
#include "launcher/search/WindowsView.h"
#include "smart/AskEngine.h"
#include "smart/HabitCenter.h"
#include "smart/TimeMachineView.h"
#include "system/SnapshotDemo.h"
#include "system/SnapshotRenderer.h"
#include "system/Snapshots.h"
#include "ui/Brand.h"
#include "ui/Toast.h"
#include "workspaces/WorkspacesView.h"

#include <QDir>
#include <QUrl>

#include <cstdio>

namespace velmora::Snapshots {
namespace {

// Views that other parts of the app have not built yet; each line below
// that names one stands where its shot goes.
const char* const kSettings = "the settings window";
const char* const kUninstall = "the uninstall window";
const char* const kWelcome = "the welcome tour";
const char* const kVoicePanel = "the voice panel";

const QSize kFull{1512, 982};
const QSize kWindowed{1100, 800};
constexpr double kWindowSettle = 0.35;
constexpr double kSmallSettle = 0.2;

// The qualified call is needed: inside this unnamed namespace the plain name finds only this
// function, which takes no `QString` as its second argument.
void skip(const QString& name, const char* view) {
    Snapshots::skip(name, QString::fromUtf8(view));
}

/// A launcher scene at full size.
void grid(const QString& name, const Configure& configure = {}) {
    launcher(name, kFull, false, configure);
}

/// The windowed launcher as the compact mode shows it: the settings' mode
/// is compact for the length of the shot.
void windowed(const QString& name) {
    AppModel& model = AppModel::shared();
    // A copy of all the settings, so that the second `setPrefs` restores everything and not just
    // the mode. The restore must stay after `launcher`, or the shot would be taken in the old
    // mode.
    const Prefs saved = model.prefs();
    Prefs compact = saved;
    compact.mode = Prefs::Mode::compact;
    model.setPrefs(compact);
    launcher(name, kWindowed, true, {});
    model.setPrefs(saved);
}

/// A shot in the light and then the dark appearance ("-dark" file).
void both(const QString& name, const std::optional<QSizeF>& size, double settle,
          const ViewFactory& view) {
    // The third argument picks the dark appearance. One factory serves both shots, so it must be
    // callable twice; the factories here build a new widget on each call.
    shot(name, size, false, true, settle, view);
    shot(name, size, true, true, settle, view);
}

/// The demo state: the apps and the current board (or `board`), the
/// workspaces, the Focus filter, the active workspace and its session.
void demoState(const QList<InstalledApp>& apps, const QList<Workspace>& workspaces,
               const std::optional<GridFilter>& filter = std::nullopt,
               const std::optional<QUuid>& active = std::nullopt,
               const std::optional<WorkspaceSession>& session = std::nullopt,
               const std::optional<Board>& board = std::nullopt) {
    AppModel& model = AppModel::shared();
    // The optionals that a caller leaves out go on as unset, not as the model's present values.
    // The board is the exception: without one, the model's current board is loaded again,
    // including one that an earlier step put there.
    model.loadDemo(apps, board ? *board : model.board(), workspaces, filter, active, session);
}

// A session of the writing workspace that starts now and ends `seconds` later, both by the app's
// clock. The factor 1000 turns seconds into milliseconds: 1410 becomes 1410000 ms, an end 23
// minutes 30 seconds away.
WorkspaceSession focusSession(double seconds) {
    const QDateTime now = Clock::current().now();
    WorkspaceSession session;
    session.workspace = writingID();
    session.started = now;
    session.ends = now.addMSecs(qint64(seconds * 1000));
    return session;
}

// Windows of four well-known apps. An app that is not among `apps` gets an empty id but keeps its
// row, so the list has the same length on every machine.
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

// Builds paths below the home folder without checking that the files exist, so the shot does not
// depend on the user's documents.
QList<QUrl> fileResults() {
    QList<QUrl> urls;
    for (const char* path : {"Documents/Q4 plan.pages", "Documents/Trip plan.numbers",
                             "Desktop/plan sketch.png", "Downloads/Floor plan.pdf"})
        urls.append(QUrl::fromLocalFile(QDir::home().filePath(QString::fromUtf8(path))));
    return urls;
}

/// The apps of the Ask plans: FaceTime, Notes and Calendar where present.
QStringList planApps(const QList<InstalledApp>& apps) {
    return foundIDs(
        {QStringLiteral("FaceTime"), QStringLiteral("Notes"), QStringLiteral("Calendar")}, apps);
}

/// The plan a model makes of the Ask question: a call in columns with a
/// meeting link.
AskPlan modelPlan(const QList<InstalledApp>& apps) {
    // Marked as made by the model and carrying a link and a note, which sets it apart from
    // `fallbackPlan`.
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
    // No link and no note, and not marked as made by the model. `fullPass` shows it with
    // `hideOthers` false, `languagePass` with true.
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

/// The Ask panel in each of its states; the Ask status is on before and after.
void askShots(const QList<InstalledApp>& apps) {
    AskEngine& ask = AskEngine::shared();
    const QString question = Localized::text(QStringLiteral("set me up for a client call"));
    // The query carries the "? " prefix, while `setAsked` gets the bare question. The question is
    // captured by value, so the scene can be configured several times from the same lambda.
    const auto asking = [question](LauncherState& s) {
        s.setQuery(QStringLiteral("? ") + question);
    };
    grid(QStringLiteral("15-ask-empty"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("? ")); });
    // The phase is set directly and no planner runs, so the panel shows the same plan each time.
    ask.setPhase(AskEngine::Phase::ready(modelPlan(apps)));
    ask.setAsked(question);
    grid(QStringLiteral("16-ask-proposal"), asking);
    // The status and the plan change together: with the model off, the plan shown is the keyword
    // planner's. The question set above still applies.
    AskEngine::setStatusOverride(askStatusOff());
    ask.setPhase(AskEngine::Phase::ready(fallbackPlan(apps, false)));
    grid(QStringLiteral("17-ask-ai-off-fallback"), asking);
    // Puts the status back to available before the thinking state is shown. This override is left
    // in place when the function ends.
    AskEngine::setStatusOverride(AskEngine::statusFor(LanguageModel::Availability::available));
    ask.setPhase(AskEngine::Phase::thinking());
    grid(QStringLiteral("18-ask-thinking"), asking);
    ask.setPhase(AskEngine::Phase::nothing());
    ask.setAsked(QStringLiteral("asdf"));
    grid(QStringLiteral("19-ask-nothing"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("? asdf")); });
    // Clears the phase and the question, so that no plan is left over for the scenes that follow.
    ask.setPhase(AskEngine::Phase::idle());
    ask.setAsked(QString());
}

ViewFactory miniLauncher() {
    // The view is created only when the factory is called, and the callback it is given does
    // nothing.
    return [] { return onWindowBackground(new MiniLauncherView([] {})); };
}

ViewFactory workspacesWindow(const std::optional<QUuid>& select) {
    // `select` is captured by value, because the factory is used after this function has returned.
    // Without a value, no workspace is named for selection.
    return [select] { return onWindowBackground(new WorkspacesView(select)); };
}

/// The time machine on the desk history as it is now: it reads the history
/// when it comes on screen.
ViewFactory timeMachine() {
    return [] { return onWindowBackground(new TimeMachineView); };
}

// Only the pointers are captured, so the texts must outlive the factory; the string literals
// passed here do. Translation happens when the factory runs, in the language of that moment.
ViewFactory toast(const char* text, const char* symbol) {
    return [text, symbol] {
        // The toast follows the appearance the shot draws in.
        return new ToastView(Localized::text(QString::fromUtf8(text)), QString::fromUtf8(symbol),
                             Brand::isDarkAppearance());
    };
}

/// The settings shots of every tab: skipped while the settings window is not built.
void settingsShots(bool full) {
    // The tabs in their order, by the names their shots carry.
    const char* const tabs[] = {"general",    "opening", "look",   "apps",
                                "workspaces", "smart",   "backup", "about"};
    // The counter gives each tab its number: "general" becomes 40-settings-general and "about"
    // 47-settings-about. Reordering the tabs therefore renames their shots.
    int i = 0;
    for (const char* tab : tabs) {
        const QString name = QStringLiteral("4%1-settings-%2").arg(i++).arg(QLatin1String(tab));
        // With `full` only the "-full" names are recorded, 8 in all; without it each tab is
        // recorded under both names, 16 in all.
        if (!full)
            skip(name, kSettings);
        skip(name + QStringLiteral("-full"), kSettings);
    }
}

void welcomeShots() {
    // The file number counts from 0 and the step from 1: 60-welcome-step1 to 62-welcome-step3.
    for (int i = 0; i < 3; ++i)
        skip(QStringLiteral("6%1-welcome-step%2").arg(i).arg(i + 1), kWelcome);
}

} // namespace

// Keeps the name in the pass's output as well as printing it, so a skipped shot can be told from
// one that was lost.
void skip(const QString& name, const QString& view) {
    output().skipped.append(name);
    std::fprintf(stderr, "snapshot: skipped %s: %s is not built yet\n", qPrintable(name),
                 qPrintable(view));
}

void fullPass(const QList<InstalledApp>& apps, const QList<Workspace>& workspaces,
              const std::optional<HabitDetector::Habit>& habit) {
    AppModel& model = AppModel::shared();

    // ----- The launcher -----------------------------------------------------
    grid(QStringLiteral("01-grid-fullscreen"));
    // Pages count from 0, so 1 is the second page.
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
    const QStringList chosen = foundIDs(
        {QStringLiteral("Notes"), QStringLiteral("Reminders"), QStringLiteral("Calendar")}, apps);
    // `chosen` is captured by reference, which is sound only as long as the scene is configured
    // before `grid` returns.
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
    // The results are planted along with the query they belong to, the same "plan" that the scene
    // types.
    FileSearch::shared().setResults(fileResults(), QStringLiteral("plan"));
    grid(QStringLiteral("10-search-files"), [](LauncherState& s) {
        s.setQuery(QStringLiteral("plan"));
        s.setHighlight(0);
    });
    // Empties the planted results again, so that they cannot turn up in the searches below.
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

    demoState(apps, workspaces, std::nullopt, writingID(), focusSession(1410));
    grid(QStringLiteral("20-grid-workspace-focus-session"));
    // Switched on for this one shot and off straight after; the workspace and its session from the
    // step before stay active.
    model.setShowAllApps(true);
    grid(QStringLiteral("21-grid-workspace-all-apps"));
    model.setShowAllApps(false);
    // Leaving out the active workspace and the session keeps those of shots 20 and 21 out of the
    // filter scene.
    demoState(apps, workspaces,
              GridFilter{QStringLiteral("Work"),
                         {utilitiesID(), infoID()},
                         {writingID(), planningID()},
                         std::nullopt});
    grid(QStringLiteral("22-grid-focus-filter"));
    // Stays empty through the two scenes without workspaces; the habit is put back after them.
    HabitCenter::shared().setSuggestions({});
    demoState(apps, {});
    grid(QStringLiteral("23-grid-no-workspaces-no-suggestion"));
    // An empty board has to be passed explicitly, as `demoState` would otherwise keep the current
    // one.
    demoState(apps, {}, std::nullopt, std::nullopt, std::nullopt, Board());
    grid(QStringLiteral("24-grid-empty-board"));
    // For the same reason the demo board is built anew here: the model now holds the empty board,
    // and leaving the argument out would carry it into the window shots.
    demoState(apps, workspaces, std::nullopt, std::nullopt, std::nullopt, demoBoard(apps));
    // A pass without a habit sets an empty list, so the suggestions stay cleared.
    HabitCenter::shared().setSuggestions(habit ? QList{*habit} : QList<HabitDetector::Habit>{});

    // ----- The app's windows --------------------------------------------------
    both(QStringLiteral("30-mini-launcher"), std::nullopt, kWindowSettle, miniLauncher());
    settingsShots(false);
    both(QStringLiteral("50-workspaces-editor"), QSizeF(900, 700), kWindowSettle,
         workspacesWindow(writingID()));
    shot(QStringLiteral("51-workspaces-editor-full"), QSizeF(900, 1300), false, true, kWindowSettle,
         workspacesWindow(writingID()));
    shot(QStringLiteral("52-workspaces-call"), QSizeF(900, 700), false, true, kWindowSettle,
         workspacesWindow(callID()));
    // No workspaces for the empty editor; the call after the shot brings them back for the rest of
    // the pass.
    demoState(apps, {});
    both(QStringLiteral("53-workspaces-empty"), QSizeF(900, 600), kWindowSettle,
         workspacesWindow(std::nullopt));
    demoState(apps, workspaces);
    both(QStringLiteral("55-time-machine"), std::nullopt, kWindowSettle, timeMachine());
    // Erases the desk history between the two time machine shots. It must come after shot 55,
    // which needs the entries, and nothing later in this pass reads them.
    DeskHistory(VelmoraPaths::desk(), 30, Clock::current().timeZone()).forget();
    both(QStringLiteral("56-time-machine-empty"), std::nullopt, kWindowSettle, timeMachine());
    skip(QStringLiteral("57-uninstall"), kUninstall);
    welcomeShots();
    demoState(apps, workspaces);
    skip(QStringLiteral("90-voice-listening"), kVoicePanel);
    skip(QStringLiteral("91-voice-done"), kVoicePanel);
    skip(QStringLiteral("92-voice-failed"), kVoicePanel);
    both(QStringLiteral("93-toast"), std::nullopt, kSmallSettle,
         toast("Saved workspace “Client call”", "square.and.arrow.down"));
    // Only the dark appearance is taken here, and only the light one for the error toast below.
    shot(QStringLiteral("94-toast-long"), std::nullopt, true, true, kSmallSettle,
         toast("Moved to Trash (Put Back in Files restores it)", "trash"));
    shot(QStringLiteral("95-toast-error"), std::nullopt, false, true, kSmallSettle,
         toast("Couldn't open Pixel Studio: The application can't be opened.",
               "exclamationmark.triangle"));
}

void languagePass(const QList<InstalledApp>& apps, const QList<Workspace>& workspaces,
                  const std::optional<HabitDetector::Habit>& habit) {
    // This pass does not touch the suggestions, so the habit is accepted but not used.
    Q_UNUSED(habit);
    grid(QStringLiteral("01-grid-fullscreen"));
    windowed(QStringLiteral("03-grid-windowed"));
    grid(QStringLiteral("04-grid-folder-open"),
         [](LauncherState& s) { s.setOpenFolder(utilitiesID()); });
    grid(QStringLiteral("13-search-empty"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("zzqx")); });
    // The Ask status stays off and the plan shown for the rest of the pass.
    AskEngine::setStatusOverride(askStatusOff());
    AskEngine::shared().setPhase(AskEngine::Phase::ready(fallbackPlan(apps, true)));
    AskEngine::shared().setAsked(QStringLiteral("call"));
    grid(QStringLiteral("17-ask-ai-off-fallback"),
         [](LauncherState& s) { s.setQuery(QStringLiteral("? call")); });
    // 1380 seconds put the end of the session 23 minutes away.
    demoState(apps, workspaces, std::nullopt, writingID(), focusSession(1380));
    grid(QStringLiteral("20-grid-workspace-focus-session"));
    // Drops the active workspace and the session before the window shots.
    demoState(apps, workspaces);
    shot(QStringLiteral("30-mini-launcher"), std::nullopt, false, true, kWindowSettle,
         miniLauncher());
    settingsShots(true);
    shot(QStringLiteral("51-workspaces-editor-full"), QSizeF(900, 1300), false, true, kWindowSettle,
         workspacesWindow(writingID()));
    // The history is not erased in this pass, so only the filled time machine is shown.
    shot(QStringLiteral("55-time-machine"), std::nullopt, false, true, kWindowSettle,
         timeMachine());
    welcomeShots();
    skip(QStringLiteral("90-voice-listening"), kVoicePanel);
}

} // namespace velmora::Snapshots
