/*
 * Learns which apps are launched around the same time and offers them as workspaces. Recorded
 * launches go into one in-memory log, which a short timer writes to disk once launches pause.
 * Detection runs over that log after each delayed save, on a slow repeating timer and when the
 * related settings change, and its filtered result replaces the list of suggestions. Saving,
 * dismissing or forgetting a suggestion feeds back into the same detection through the library,
 * the settings or the log. `start` has to come before recording, since loading replaces whatever
 * the log holds.
 */
#include "smart/HabitCenter.h"

#include "app/AppCatalog.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/Localized.h"
#include "core/base/UnsavedWork.h"
#include "core/base/WriteFailures.h"
#include "core/host/VelmoraPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>

namespace velmora {

namespace {

const QString kSymbol = QStringLiteral("sparkles.rectangle.stack");
constexpr double kToastSeconds = 1.8;

/// The local time of the first moment of `day` after `wanted` that the clock
/// shows: `wanted` itself unless a clock change skips it, else the time the
/// clock jumps to.
QTime shownTime(const QDate& day, const QTime& wanted, const QTimeZone& zone) {
    // A time inside a skipped hour can come out as invalid or moved to another time, so both are
    // tested.
    const QDateTime at(day, wanted, zone);
    if (at.isValid() && at.time() == wanted)
        return wanted;
    QDateTime from = day.startOfDay(zone);
    // Walks the clock changes of the day in order. If the clock jumps from 02:00 to 03:00 and
    // `wanted` is 02:30, the change reads 03:00 locally, which is later than 02:30, and is
    // returned. The walk ends early when the zone has no further change or the next one falls on
    // another day.
    for (int i = 0; i < 4; ++i) {
        const QTimeZone::OffsetData change = zone.nextTransition(from);
        if (!change.atUtc.isValid())
            break;
        const QDateTime local = change.atUtc.toTimeZone(zone);
        if (local.date() != day)
            break;
        if (local.time() > wanted)
            return local.time();
        from = change.atUtc;
    }
    // An invalid time makes `timeText` fall back to the current time.
    return {};
}

} // namespace

HabitCenter& HabitCenter::shared() {
    return Shared<HabitCenter>::getOrMake();
}

HabitCenter::HabitCenter() {
    saveWork_ = new QTimer(this);
    saveWork_->setSingleShot(true);
    saveWork_->setInterval(kSaveDelaySeconds * 1000);
    connect(saveWork_, &QTimer::timeout, this, [this] {
        saveNow();
        refresh();
    });
    // Changing either setting runs `refresh`, which is why `dismiss` only has to edit the
    // settings.
    Settings::shared().onApply({Prefs::Key::learnHabits, Prefs::Key::dismissedHabits}, this,
                               &HabitCenter::refresh);
}

HabitCenter::~HabitCenter() {
    UnsavedWork::forget(this);
}

void HabitCenter::setSuggestions(const QList<HabitDetector::Habit>& habits) {
    // The repeating refresh often finds the same habits; returning here spares listeners a
    // needless signal.
    if (habits == suggestions_)
        return;
    suggestions_ = habits;
    emit suggestionsChanged();
}

// Applied both when a launch is recorded and when habits are detected, so an app protected later
// is also passed to the detector as ignored, although its older launches are still in the log.
QSet<QString> HabitCenter::ignored() {
    QSet<QString> out{Workspace::kOwnBundleID, Workspace::kFinderBundleID};
    for (const QString& id : Settings::shared().prefs().protectedApps)
        out.insert(id);
    return out;
}

void HabitCenter::start() {
    // The log has to be loaded before `refresh`, which detects habits from it.
    log_ = HabitLog::load(VelmoraPaths::habits());
    refresh();
    delete timer_;
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::VeryCoarseTimer);
    timer_->setInterval(kRefreshSeconds * 1000);
    connect(timer_, &QTimer::timeout, this, [] { HabitCenter::shared().refresh(); });
    timer_->start();
}

void HabitCenter::record(const QString& bundleID, const QDateTime& at) {
    if (!Settings::shared().prefs().learnHabits || ignored().contains(bundleID))
        return;
    const qsizetype before = log_.events.size();
    log_.record(bundleID, at, Clock::current().timeZone());
    // An unchanged event count is taken to mean that the log added nothing, so no write is
    // scheduled.
    if (log_.events.size() == before)
        return;
    // A burst of launches is written once, after it has settled.
    saveWork_->start();
    // The mark stays until `saveNow` succeeds; a failed write leaves it set.
    UnsavedWork::mark(this, true);
}

void HabitCenter::saveNow() {
    QString error;
    if (log_.save(VelmoraPaths::habits(), &error)) {
        UnsavedWork::mark(this, false);
        WriteFailures::shared().succeeded(WriteFailures::Kind::habits);
        return;
    }
    // The log stays in memory: the retry, or the next launch, writes it.
    WriteFailures::shared().failed(
        WriteFailures::Kind::habits,
        Localized::format(
            QStringLiteral(
                "Couldn't save your app habits: %@. velmora keeps them and tries again."),
            {WriteFailures::clause(error)}),
        [center = QPointer<HabitCenter>(this)] {
            // The retry may run after this object is gone, hence the guarded pointer.
            if (center)
                center->saveNow();
        });
}

void HabitCenter::flush() {
    // An active timer means a write is still waiting for its delay. It is stopped before writing,
    // so that the same log is not written again when it would have fired.
    if (!saveWork_->isActive())
        return;
    saveWork_->stop();
    saveNow();
}

void HabitCenter::refresh() {
    const WorkspaceLibrary& library = WorkspaceLibrary::shared();
    const AppCatalog& catalog = AppCatalog::shared();
    const Prefs& prefs = Settings::shared().prefs();
    if (!prefs.learnHabits) {
        setSuggestions({});
        return;
    }
    // Each workspace's apps go to the detector as a set, so their order and repeats don't count.
    QList<QSet<QString>> existing;
    for (const Workspace& workspace : library.workspaces()) {
        const QStringList ids = workspace.appIDs();
        existing.append(QSet<QString>(ids.cbegin(), ids.cend()));
    }
    const QStringList& dismissedList = prefs.dismissedHabits;
    const QSet<QString> dismissed(dismissedList.cbegin(), dismissedList.cend());
    QList<HabitDetector::Habit> offered;
    for (const HabitDetector::Habit& habit :
         HabitDetector::detect(log_, HabitDetector::Settings(), existing, ignored(), dismissed)) {
        // One app missing from the catalog is enough to hold back the whole habit, since its
        // workspace could not be opened complete.
        const bool installed =
            std::all_of(habit.apps.cbegin(), habit.apps.cend(),
                        [&](const QString& id) { return catalog.apps().contains(id); });
        if (installed)
            offered.append(habit);
    }
    setSuggestions(offered);
}

bool HabitCenter::save(const HabitDetector::Habit& habit, bool openAtTime) {
    WorkspaceLibrary& library = WorkspaceLibrary::shared();
    const QString base = suggestedName(habit);
    QString name = base;
    const auto taken = [&library](const QString& candidate) {
        return std::any_of(library.workspaces().cbegin(), library.workspaces().cend(),
                           [&](const Workspace& w) { return w.name == candidate; });
    };
    // Numbering starts at 2: with "Morning setup" and "Morning setup 2" taken, the new workspace
    // becomes "Morning setup 3".
    for (int n = 2; taken(name); ++n)
        name = base + QLatin1Char(' ') + QString::number(n);
    if (!library.updateWorkspace(HabitDetector::workspace(habit, name, openAtTime)))
        return false;
    Surfaces::installed().showToast(
        openAtTime ? Localized::format(QString::fromUtf8("Saved \u201c%@\u201d: opens at %@"),
                                       {name, timeText(habit)})
                   : Localized::format(QString::fromUtf8("Saved workspace \u201c%@\u201d"), {name}),
        kSymbol, kToastSeconds);
    // The library now holds the new workspace, so detection runs again with its apps among the
    // existing ones.
    refresh();
    return true;
}

void HabitCenter::dismiss(const HabitDetector::Habit& habit) {
    Settings& settings = Settings::shared();
    Prefs prefs = settings.prefs();
    prefs.dismissedHabits.append(habit.id());
    settings.set(prefs);
}

bool HabitCenter::forget() {
    const QString path = VelmoraPaths::habits();
    QFile file(path);
    // A missing file is already forgotten; one that stays is reported and
    // everything learned stays as it is.
    if (!file.remove() && QFileInfo::exists(path)) {
        Surfaces::installed().showToast(
            Localized::format(QStringLiteral("Couldn't forget your app habits: %@"),
                              {file.errorString()}),
            QStringLiteral("exclamationmark.triangle"), 3.0);
        return false;
    }
    // Reset before the settings change below, because clearing the dismissed habits can trigger
    // `refresh`, which must not find the old launches.
    log_ = HabitLog();
    // Nothing learned is left to write.
    WriteFailures::shared().succeeded(WriteFailures::Kind::habits);
    Settings& settings = Settings::shared();
    if (!settings.prefs().dismissedHabits.isEmpty()) {
        Prefs prefs = settings.prefs();
        prefs.dismissedHabits.clear();
        settings.set(prefs);
    }
    // Needed even after the settings change: with no dismissed habits the settings are left alone
    // and nothing else would empty the list.
    setSuggestions({});
    Surfaces::installed().showToast(
        Localized::text(QStringLiteral("velmora forgot your app habits")), QStringLiteral("trash"),
        kToastSeconds);
    return true;
}

// Fills the event list directly instead of through `record`, so the learning setting and the
// ignored apps play no part and no save is scheduled.
void HabitCenter::demo(const QList<HabitDetector::Habit>& habits, qsizetype events) {
    setSuggestions(habits);
    log_ = HabitLog();
    for (qsizetype i = 0; i < events; ++i)
        log_.events.append({QStringLiteral("demo.") + QString::number(i), i, 540, 2});
}

QString HabitCenter::appsLine(const HabitDetector::Habit& habit) const {
    QStringList names;
    for (const QString& id : habit.apps)
        names.append(AppCatalog::shared().name(id));
    // Three names are still listed in full; four become "A, B and 2 more", so the count is at
    // least 2.
    if (names.size() >= 4)
        return Localized::format(
            QStringLiteral("%@ and %lld more"),
            {names[0] + QStringLiteral(", ") + names[1], QString::number(names.size() - 2)});
    // "A, B and C" in the texts' language, whatever the system's locale.
    return Localized::textLocale().createSeparatedList(names);
}

QString HabitCenter::timeText(const HabitDetector::Habit& habit) const {
    const Clock& clock = Clock::current();
    const QTimeZone zone = clock.timeZone();
    const QDateTime now = clock.now().toTimeZone(zone);
    const qint64 hour = habit.minute / 60;
    // Minute 545 gives hour 9 and minute 545 - 540 = 5, so 09:05. A value outside the day, such as
    // 1440, gives hour 24 and an invalid time, and the current time is shown instead.
    const QTime wanted(int(hour), int(habit.minute - 60 * hour));
    QTime shown;
    if (wanted.isValid())
        shown = shownTime(now.date(), wanted, zone);
    if (!shown.isValid())
        shown = now.time();
    return Dates::shortTime(shown);
}

QString HabitCenter::suggestedName(const HabitDetector::Habit& habit) const {
    const qint64 m = habit.minute;
    // The bounds are minutes since midnight, both ends included: 05:00 to 11:59, then 12:00 to
    // 16:59 and 17:00 to 21:59. The final return takes the rest, which runs across midnight from
    // 22:00 to 04:59.
    if (m >= 300 && m <= 719)
        return Localized::text(QStringLiteral("Morning setup"));
    if (m >= 720 && m <= 1019)
        return Localized::text(QStringLiteral("Afternoon setup"));
    if (m >= 1020 && m <= 1319)
        return Localized::text(QStringLiteral("Evening setup"));
    return Localized::text(QStringLiteral("Night setup"));
}

} // namespace velmora
