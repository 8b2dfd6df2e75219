/*
 * Runs the launcher's smart features on small prepared inputs and prints a pass, fail, skip or
 * info line for what comes back. The entry point at the end calls six check groups in a fixed
 * order, handing each the same run object, which prints the lines and keeps the failure count. The
 * judging of ripple delays and habits, and the text for a plan, are plain functions of their
 * arguments, so they can be called without a model or a launcher. The groups also read and change
 * the app's shared objects: the keyword table may be built on the way, and the summoning group
 * replaces the registered hot keys. Waiting for the language model spins the event loop, so other
 * queued events can be handled in the middle of a check.
 */
#include "modes/selftest/SelfTestSmart.h"

#include "app/AppCatalog.h"
#include "app/Settings.h"
#include "core/ask/AskFallback.h"
#include "core/ask/AskQuery.h"
#include "core/base/Clock.h"
#include "core/base/Enumeration.h"
#include "core/base/Uuid.h"
#include "core/grid/GridMotion.h"
#include "core/history/DeskHistory.h"
#include "core/history/HabitLog.h"
#include "core/host/InfoList.h"
#include "core/host/VelmoraPaths.h"
#include "core/summon/ShakeDetector.h"
#include "core/summon/VoiceCommand.h"
#include "core/workspaces/Workspace.h"
#include "intents/SmartIntents.h"
#include "intents/VelmoraShortcuts.h"
#include "modes/selftest/SelfTestApps.h"
#include "modes/selftest/SelfTestRun.h"
#include "platform/LanguageModel.h"
#include "platform/Platform.h"
#include "platform/SearchIndex.h"
#include "smart/AskEngine.h"
#include "smart/DeskRecorder.h"
#include "smart/VoiceCommander.h"
#include "system/HotkeyCenter.h"
#include "workspaces/WindowPlacer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>

#include <memory>

namespace velmora {
namespace SelfTestSmart {
namespace {

// Empty means the default wait applies. The value lasts for the whole process, so whoever sets it
// must put nullopt back, or later runs keep the changed wait.
std::optional<int> raceOverride;

} // namespace

int modelRaceMs() {
    return raceOverride.value_or(kModelRaceMs);
}

void setModelRaceMs(std::optional<int> ms) {
    raceOverride = ms;
}

// The lower bound for the far cell is exclusive and the upper one inclusive: 0 and 0.3 pass and
// print "0 → 300 ms", while a far delay of exactly 0.25 fails. The detail is rounded to whole
// milliseconds, so 0.0499 passes although it prints as 50.
Verdict ripple(double nearDelay, double farDelay) {
    return {nearDelay < 0.05 && 0.25 < farDelay && farDelay <= 0.3,
            QString::asprintf("%.0f", nearDelay * 1000) + QStringLiteral(" \u2192 ") +
                QString::asprintf("%.0f", farDelay * 1000) + QStringLiteral(" ms")};
}

Verdict habits(const QList<HabitDetector::Habit>& found) {
    // Must come before first(), which needs a list with at least one element.
    if (found.isEmpty())
        return {false, QStringLiteral("none")};
    const HabitDetector::Habit& first = found.first();
    // 540 is 9 × 60, so the range runs from 9:00 to 9:59. The size is part of the verdict but not
    // of the detail: with two habits found the check fails, yet the text describes just the first.
    const bool passed =
        found.size() == 1 && first.days == 4 && first.minute >= 540 && first.minute <= 599;
    // Minute 547 gives 547 / 60 = 9 and 547 % 60 = 7, padded to two digits: "9:07".
    return {passed, QStringLiteral("%1 apps on %2 days around %3:%4")
                        .arg(first.apps.size())
                        .arg(first.days)
                        .arg(first.minute / 60)
                        .arg(first.minute % 60, 2, 10, QLatin1Char('0'))};
}

// A missing issue reads differently in the two cases: "model ()" for a plan of the model, where no
// issue is normal, and "fallback (?)" where a reason was expected. The caller supplies the name
// lookup, so the text does not depend on the app catalog.
QString planText(const AskPlan& plan, const std::optional<QString>& issue,
                 const std::function<QString(const QString&)>& name) {
    QString text = plan.byModel
                       ? QStringLiteral("model (") + issue.value_or(QString()) + u')'
                       : QStringLiteral("fallback (") + issue.value_or(QStringLiteral("?")) + u')';
    QStringList names;
    for (const QString& id : plan.apps)
        names.append(name(id));
    return text + u' ' + plan.name + QStringLiteral(": ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(" \u00B7 ") + Enumeration::rawValue(plan.arrangement);
}

} // namespace SelfTestSmart

namespace {

using SelfTestSmart::Verdict;

/// The requests the Ask checks plan, in this order: the first whose keyword
/// plan finds installed apps is the one checked. A client call needs a
/// calling app, which many desktops lack; research needs a browser, which
/// the core checks want installed.
struct Request {
    const char* text;
    const char* label; ///< how a line names it
};
constexpr Request kRequests[] = {{"set me up for a client call", "client call"},
                                 {"set me up for research", "research"}};
const QString kTerminal = QStringLiteral("com.apple.Terminal");

/// How long a fresh look at the language model may take before its status
/// is read (the local model's own look gives up after 1.5 s).
constexpr int kModelLookMs = 5000;
/// How long the spring-back of the page drag may take.
constexpr int kSettleMs = 3000;

// Each call makes a new id, so two workspaces built from the same arguments are still different
// ones. A check that compares workspaces has to reuse the object it built.
Workspace workspace(const QString& name, const QString& symbol, const QStringList& apps) {
    Workspace w;
    w.id = newUuid();
    w.name = name;
    w.symbol = symbol;
    for (const QString& app : apps)
        w.items.append(Workspace::Item::app(app));
    w.others = Workspace::Others::keep;
    return w;
}

QString names(const QStringList& ids) {
    const AppCatalog& catalog = AppCatalog::shared();
    QStringList shown;
    for (const QString& id : ids)
        shown.append(catalog.name(id));
    return shown.join(QStringLiteral(", "));
}

// ----- Ask ---------------------------------------------------------------------

/// Waits on the event loop for a fresh look at the model, so that the status
/// read next is this machine's and not the "still looking" of a first call.
void lookAtModel() {
    const std::shared_ptr<LanguageModel> model = Platform::find<LanguageModel>();
    // With no model installed on the platform, or with the status overridden, there is nothing to
    // wait for and the caller reads the status straight away.
    if (!model || AskEngine::statusOverride())
        return;
    // Shared with the callback because the answer may arrive after the wait has run out and this
    // function has returned; a reference to a local flag would then dangle.
    auto looked = std::make_shared<bool>(false);
    // The availability passed to the callback is dropped: only its arrival matters here, as the
    // caller reads the status from AskEngine afterwards.
    model->checkAvailability(AskEngine::endpoint(Settings::shared().prefs()),
                             [looked](LanguageModel::Availability) { *looked = true; });
    // The result of the wait is ignored on purpose of the flow: after the limit the caller goes on
    // with whatever status there is.
    SelfTestRun::waitUntil([looked] { return *looked; }, kModelLookMs);
}

/// The model's plan for `request`, raced against the time limit.
void modelProposal(SelfTestRun& run, const QString& request) {
    struct Race {
        // Kept apart from the plan, since an answer may carry no plan. Without this flag "no
        // answer" and "no plan" would look the same.
        bool answered = false;
        std::optional<AskPlan> plan;
    };
    // Shared with the answer, which may come after the race was given up.
    auto race = std::make_shared<Race>();
    // Started before the request, so that time spent inside propose itself is counted too.
    QElapsedTimer clock;
    clock.start();
    AskEngine::shared().propose(request, [race](const std::optional<AskPlan>& plan) {
        race->answered = true;
        race->plan = plan;
    });
    SelfTestRun::waitUntil([race] { return race->answered; }, SelfTestSmart::modelRaceMs());
    // Whole seconds, rounded down: 2900 ms prints as "2 s".
    const QString seconds = QString::number(clock.elapsed() / 1000) + QStringLiteral(" s \u2192 ");
    if (!race->answered) {
        run.check(QStringLiteral("ask: on-device model proposal"), false,
                  seconds + QStringLiteral("no answer"));
        return;
    }
    if (!race->plan) {
        // Planning ended without a plan: the model's answer was refused and
        // the keyword planner found nothing either. What the model said
        // tells why.
        run.check(QStringLiteral("ask: on-device model proposal"), false,
                  seconds + QStringLiteral("no plan (") +
                      AskEngine::shared().lastModelIssue().value_or(QStringLiteral("?")) + u')');
        return;
    }
    const AskPlan& plan = *race->plan;
    // A plan from the keyword planner fails this check even when it names apps, because the model
    // is what is being tested. The detail then begins with "fallback" and gives the issue.
    run.check(QStringLiteral("ask: on-device model proposal"), plan.byModel && !plan.apps.isEmpty(),
              seconds + SelfTestSmart::planText(
                            plan, AskEngine::shared().lastModelIssue(),
                            [](const QString& id) { return AppCatalog::shared().name(id); }));
}

void ask(SelfTestRun& run) {
    AppCatalog& catalog = AppCatalog::shared();
    // Built only when still empty, so the group works whether or not something earlier has filled
    // the table, and does not repeat the work.
    if (catalog.keywords().isEmpty())
        catalog.buildKeywords();
    // Both directions count: the prefix and the space after it are removed, and a text without the
    // prefix must give no value at all.
    run.check(QStringLiteral("ask: ? prefix"),
              AskQuery::parse(QStringLiteral("? writing mode")) == QStringLiteral("writing mode") &&
                  !AskQuery::parse(QStringLiteral("safari")));

    // Stays empty when no request finds installed apps. That decides two things below: the skip
    // line for the keyword planner, and whether the model is asked.
    std::optional<QString> request;
    QStringList asked;
    for (const Request& r : kRequests) {
        const QString text = QString::fromUtf8(r.text);
        asked.append(QStringLiteral("\u201C") + text + QStringLiteral("\u201D"));
        const std::optional<AskPlan> keywords = AskFallback::plan(text, catalog.askApps(), {}, {});
        if (!keywords || keywords->apps.isEmpty())
            continue;
        request = text;
        // Recorded as passed outright, because only a plan with apps gets this far. A computer
        // without fitting apps leads to a skip, not a failure.
        run.check(QStringLiteral("ask: keyword fallback"), true,
                  QString::fromUtf8(r.label) + QStringLiteral(" \u2192 ") + keywords->name +
                      QStringLiteral(": ") + names(keywords->apps));
        break;
    }
    if (!request)
        run.skip(QStringLiteral("ask: keyword fallback: no installed app answers ") +
                 asked.join(QStringLiteral(" or ")));

    AskPlan p;
    p.name = QStringLiteral("T");
    p.symbol = QStringLiteral("sparkles");
    p.apps = {SelfTestApps::browser(catalog.apps()).bundleID, QStringLiteral("com.apple.Notes")};
    p.arrangement = AskPlan::Arrangement::split;
    // Two apps in a split must become two windows, the first listed app to the left of the second.
    // Only the order of the x positions is compared, so the exact size of this screen area does
    // not matter to the check.
    const Workspace tiled = p.workspace(Workspace::Rect{0, 25, 1512, 920}, std::nullopt);
    run.check(QStringLiteral("ask: plan \u2192 workspace with layout"),
              tiled.windows.size() == 2 && tiled.windows[0].frame.x < tiled.windows[1].frame.x);

    lookAtModel();
    // Must follow lookAtModel, otherwise the status may still be that of a first look in progress.
    const AskEngine::ModelStatus status = AskEngine::modelStatus();
    run.info(QStringLiteral("ask: ") + status.text);
    // The user's own setting is respected: with the model turned off it is not asked. Neither skip
    // adds to the failure count, and the model gets the same request the keyword planner could
    // already answer.
    if (!status.ok || !Settings::shared().prefs().askUseModel)
        run.skip(QStringLiteral(
            "ask: on-device model not available here; keyword fallback checked above"));
    else if (!request)
        run.skip(QStringLiteral("ask: on-device model proposal: no request the installed apps "
                                "can answer"));
    else
        modelProposal(run, *request);
}

// ----- Habits ------------------------------------------------------------------

void habits(SelfTestRun& run) {
    const QTimeZone zone = Clock::current().timeZone();
    // A fixed start date keeps the generated openings the same whatever day the test runs.
    const QDateTime base(QDate(2026, 10, 5), QTime(9, 0), zone);
    HabitLog log;
    for (int i = 0; i < 4; ++i) {
        // The groups start at 9:00, 9:05, 9:10 and 9:15 on four successive days, and the three
        // apps follow each other at two-minute steps. The last opening is thus at 9:19, well
        // inside the hour the verdict accepts.
        const QDateTime t = base.addDays(i).addSecs(i * 300);
        log.record(QStringLiteral("com.apple.mail"), t, zone);
        log.record(QStringLiteral("com.apple.Notes"), t.addSecs(120), zone);
        log.record(QStringLiteral("com.apple.iCal"), t.addSecs(240), zone);
    }
    // The data has exactly the three apps that minApps asks for and one day more than minDays.
    // Raising either limit above the data, or dropping an app from the loop, leaves no group to
    // find.
    HabitDetector::Settings settings;
    settings.window = 10;
    settings.minApps = 3;
    settings.maxApps = 6;
    settings.minDays = 3;
    settings.timeSpread = 75;
    settings.limit = 3;
    const QList<HabitDetector::Habit> found = HabitDetector::detect(log, settings, {}, {}, {});
    const Verdict verdict = SelfTestSmart::habits(found);
    run.check(QStringLiteral("auto-workspaces: recurring group found"), verdict.passed,
              verdict.detail);

    bool scheduled = false;
    // With no habit found the flag stays false, so this check fails along with the one before it.
    if (!found.isEmpty()) {
        const Workspace timed =
            HabitDetector::workspace(found.first(), QStringLiteral("Morning"), true);
        const Workspace plain = HabitDetector::workspace(found.first(), QStringLiteral("M"), false);
        // The same habit is turned into a workspace twice, and only the last argument matters:
        // true must give one trigger, false none.
        scheduled = timed.triggers.size() == 1 && plain.triggers.isEmpty();
    }
    run.check(QStringLiteral("auto-workspaces: open at that time (opt-in)"), scheduled);

    // This is the one place in the group that reads the user's own log; the detector above worked
    // on the local one.
    run.info(QStringLiteral("auto-workspaces: ") +
             QString::number(HabitLog::load(VelmoraPaths::habits()).events.size()) +
             QStringLiteral(" app openings learned on this computer so far"));
}

// ----- Desk history ------------------------------------------------------------

void desk(SelfTestRun& run) {
    const QDateTime now = Clock::current().now();
    // A history of its own: the user's desk history is never written.
    DeskHistory history(
        QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-desk-") + uuidText(newUuid())), 7,
        Clock::current().timeZone());
    const DeskSnapshot snap = DeskRecorder::shared().capture(DeskSnapshot::Reason::manual);
    const bool appended = history.append(snap).value_or(false);
    DeskSnapshot old;
    // 777600 s is nine days. The check below expects prune to drop this snapshot and keep the one
    // just captured.
    old.date = now.addSecs(-777600);
    // An app name of its own, so that comparing the apps of the remaining snapshot shows which of
    // the two survived.
    old.apps = {QStringLiteral("x")};
    old.reason = DeskSnapshot::Reason::periodic;
    (void)history.append(old);
    history.prune(now);
    const QList<DeskSnapshot> all = history.all();
    // Window frames are read through the window manager here, which is what
    // the detail names.
    run.check(
        QStringLiteral("time machine: snapshot + prune"),
        appended && all.size() == 1 && all.first().apps == snap.apps,
        QStringLiteral("%1 apps, %2 window frames (window manager: %3)")
            .arg(snap.apps.size())
            .arg(snap.windows.size())
            .arg(WindowPlacer::isTrusted(false) ? QStringLiteral("on") : QStringLiteral("off")));

    const std::optional<DeskSnapshot> picked = DeskHistory::pick(all, now);
    bool nothingToOpen = false;
    if (picked) {
        const QSet<QString> running = AppCatalog::shared().runningApps();
        // The snapshot was captured a moment ago, so its apps should still be running and the plan
        // should have nothing left to open. If no snapshot is picked, the flag stays false and the
        // check fails.
        nothingToOpen =
            picked->restorePlan(QStringList(running.cbegin(), running.cend()), {}).open.isEmpty();
    }
    run.check(QStringLiteral("time machine: restore plan"), nothingToOpen);
    (void)history.forget();
}

// ----- Grid motion -------------------------------------------------------------

void motion(SelfTestRun& run) {
    const SelfTestSmart::EdgeDrag drag = SelfTestSmart::edgeDrag(kSettleMs);
    // The offset shown must lie strictly between 0 and 240: the strip follows the drag, but by
    // less than the pointer moved. Afterwards it has to rest at offset 0 on page 0. The detail
    // cuts off the fraction, so 87.9 would print as 87.
    run.check(QStringLiteral("mora grid: rubber band at the edge + spring back"),
              drag.shown > 0 && drag.shown < 240 && drag.settled && drag.offsetAfter == 0 &&
                  drag.pageAfter == 0,
              QStringLiteral("240 pt drag shows %1 pt").arg(static_cast<qint64>(drag.shown)));

    const GridMotion::Point origin{0.05, 0.05};
    // Compares the two opposite corners of a 7 by 5 grid, cells (0, 0) and (6, 4). The 0.3 passed
    // here is also the upper limit in the verdict, so the two must be changed together.
    const Verdict ripple = SelfTestSmart::ripple(GridMotion::rippleDelay(0, 0, 7, 5, origin, 0.3),
                                                 GridMotion::rippleDelay(6, 4, 7, 5, origin, 0.3));
    run.check(QStringLiteral("mora grid: ripple from the pointer"), ripple.passed, ripple.detail);

    run.check(QStringLiteral("mora grid: flick turns a page"),
              GridMotion::pageTarget(0, -80, -1200, 1000, 3) == 1);
}

// ----- Summoning ---------------------------------------------------------------

void summon(SelfTestRun& run) {
    ShakeDetector shake(ShakeDetector::Sensitivity::normal);
    bool shaken = false;
    double x = 500;
    double time = 0;
    // Six strokes of ten samples move x by 120 each, to and fro between 500 and 620. At 120
    // samples a second the whole movement takes half a second.
    for (int stroke = 0; stroke < 6; ++stroke) {
        const double step = stroke % 2 == 0 ? 12 : -12;
        for (int sample = 0; sample < 10; ++sample) {
            x += step;
            time += 1.0 / 120.0;
            // feed stands on the left of the "or" so that the detector gets every sample. The
            // other way round, the calls would stop after the first hit.
            shaken = shake.feed(x, 0, time) || shaken;
        }
    }
    run.check(QStringLiteral("summon: shake detected"), shaken);

    // The expected names are in lower case and without "my" and "workspace". The second phrase
    // covers the app's name heard as two words, with no comma after it.
    run.check(QStringLiteral("summon: voice command"),
              VoiceCommand::parse(QStringLiteral("velmora, open my Writing workspace")) ==
                      VoiceCommand::workspace(QStringLiteral("writing")) &&
                  VoiceCommand::parse(QStringLiteral("Vel mora open Safari")) ==
                      VoiceCommand::open(QStringLiteral("safari")));

    // Stays false when the platform offers no InfoList, which makes the check fail, not skip.
    bool usageTexts = false;
    if (const std::shared_ptr<InfoList> info = Platform::find<InfoList>()) {
        const auto text = [&info](const char* key) {
            const QVariant value = info->value(QString::fromLatin1(key));
            return value.typeId() == QMetaType::QString && !value.toString().isEmpty();
        };
        usageTexts =
            text("NSMicrophoneUsageDescription") && text("NSSpeechRecognitionUsageDescription");
    }
    run.check(QStringLiteral("summon: microphone + speech usage strings"), usageTexts);

    // Replaces every hot key registered before, the launcher's among them.
    const Shortcut voice{40, Shortcut::Control | Shortcut::Option, QStringLiteral("K"), false};
    HotkeyCenter& hotkeys = HotkeyCenter::shared();
    hotkeys.registerTable({{HotkeyAction::of(HotkeyAction::Kind::voice), voice}});
    // A count of one shows that the new table took the place of the old one and that its single
    // key was accepted. The voice key stays registered after this group ends.
    run.check(QStringLiteral("summon: push-to-talk shortcut"), hotkeys.registered().size() == 1,
              voice.display() + QStringLiteral(" registered (press + release)"));

    run.info(QStringLiteral("summon: speech engine here: ") +
             VoiceCommander::engineDescription(QLocale()));
}

// ----- Focus filter, desktop search and intents ----------------------------------

QStringList tileApps(const std::vector<Tile>& tiles) {
    // Flattens the tiles in order without removing duplicates: an app inside a folder and also on
    // its own appears twice.
    QStringList apps;
    for (const Tile& tile : tiles)
        apps.append(tile.apps());
    return apps;
}

void intents(SelfTestRun& run) {
    const QString browser = SelfTestApps::browser(AppCatalog::shared().apps()).bundleID;
    const Workspace code =
        workspace(QStringLiteral("Code"), QStringLiteral("square.grid.2x2"), {kTerminal});
    Folder tools;
    tools.id = newUuid();
    tools.title = QStringLiteral("Tools");
    tools.apps = {kTerminal, QStringLiteral("com.apple.calculator")};

    VelmoraFocusFilter onlyCode;
    onlyCode.only = WorkspaceEntity::of(code);
    const GridFilter codeFilter = onlyCode.filter();
    // The browser is not in the workspace and goes. The folder keeps only the terminal, since the
    // calculator is not in the workspace either, and the terminal's own tile stays. That is why
    // the expected list names the terminal twice.
    const std::vector<Tile> shown =
        codeFilter.tiles({Tile::app(browser), Tile::folder(tools), Tile::app(kTerminal)}, {code});
    run.check(QStringLiteral("focus filter: only one workspace's apps"),
              tileApps(shown) == QStringList{kTerminal, kTerminal} &&
                  codeFilter.offeredWorkspaces({code}) == QList<Workspace>{code});

    VelmoraFocusFilter chosen;
    chosen.folders = QList<FolderEntity>{FolderEntity::of(tools)};
    // The browser's tile is outside the chosen folder, so of the two tiles one must remain.
    run.check(QStringLiteral("focus filter: chosen folders"),
              chosen.filter().tiles({Tile::app(browser), Tile::folder(tools)}, {}).size() == 1);

    const SearchableItem item =
        WorkspaceEntity::of(workspace(QStringLiteral("Writing"), QStringLiteral("pencil"), {}))
            .searchableItem();
    const std::shared_ptr<SearchIndex> index = Platform::find<SearchIndex>();
    // Only the entity's name and keyword decide the result. Whether an index exists and is
    // available goes into the detail alone, so a desktop without one can still pass.
    run.check(QStringLiteral("spotlight: indexed entity"),
              item.displayName == QStringLiteral("Writing") &&
                  item.keywords.contains(QStringLiteral("workspace")),
              QStringLiteral("indexing available: ") + (index && index->isIndexingAvailable()
                                                            ? QStringLiteral("true")
                                                            : QStringLiteral("false")));

    const qsizetype shortcuts = VelmoraShortcuts::appShortcuts().size();
    // The number is fixed here, so adding or removing an app shortcut means changing it too.
    run.check(QStringLiteral("siri: app shortcuts"), shortcuts == 6,
              QStringLiteral("%1 shortcuts").arg(shortcuts));
}

} // namespace

namespace SelfTestGroups {

// A failed check is only recorded and does not stop the groups after it.
void smart(SelfTestRun& run) {
    ask(run);
    habits(run);
    desk(run);
    motion(run);
    summon(run);
    intents(run);
}

} // namespace SelfTestGroups
} // namespace velmora
