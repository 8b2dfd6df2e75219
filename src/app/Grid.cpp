// The board and its store, what the grid shows of it (queries) and how the
// user rearranges it (commands).

#include "app/Grid.h"

#include "app/AppCatalog.h"
#include "app/ModelFace.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/Localized.h"
#include "core/base/Log.h"
#include "core/base/StoreError.h"
#include "core/base/Text.h"
#include "core/base/UnsavedWork.h"
#include "core/grid/AutoFolders.h"
#include "core/grid/SavedLayouts.h"
#include "core/history/Suggestions.h"
#include "core/host/SystemLocations.h"
#include "core/host/UserDefaults.h"
#include "core/host/VelmoraPaths.h"
#include "core/search/AppKeywords.h"
#include "core/search/FuzzySearch.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

/// Row and list sizes come from settings that themes and imports can set to
/// anything; a negative value shows nothing rather than failing.
int clampedCount(int value) {
    return std::max(0, value);
}

// purposeSearch cuts its list here after sorting, so the weakest matches and the settings dialogs
// are the first to go.
constexpr qsizetype kPurposeLimit = 14;

// Converted to the clock's time zone before it is split, so day and time belong together: 23:30
// UTC reads as 01:30 of the next day at UTC+2.
QString restoredDate(const QDateTime& date) {
    const QLocale locale;
    const QDateTime local = date.toTimeZone(Clock::current().timeZone());
    return Dates::abbreviatedDay(local.date(), locale) + Localized::text(QStringLiteral(" at ")) +
           Dates::shortTime(local.time(), locale);
}

QString inSupport(const QString& name) {
    return QDir(VelmoraPaths::support()).filePath(name);
}

// Without a key this is the shared layout. With the key "k" the board is "k.json" in the support
// folder and its history the subfolder "k", so the key must be fit for a file name; useLayout gets
// it from SavedLayouts::displayKey.
BoardStore makeStore(const std::optional<QString>& displayKey) {
    if (!displayKey)
        return BoardStore(VelmoraPaths::layout(), VelmoraPaths::layoutHistory(), 60);
    return BoardStore(inSupport(*displayKey + QStringLiteral(".json")),
                      QDir(VelmoraPaths::layoutHistory()).filePath(*displayKey), 60);
}

} // namespace

// Opens the store of the shared layout but reads no board from it; loadStored does that.
Grid::Grid(AppModel& model, Settings& settings)
    : model_(model), settings_(settings),
      focusFilter_(GridFilter::load(Platform::get<UserDefaults>())),
      store_(std::make_unique<BoardStore>(makeStore(std::nullopt))),
      boardWriter_(std::make_unique<QThreadPool>()) {
    // A single thread makes the pool a queue: saves run in the order they were started, so an
    // older board cannot overwrite a newer one.
    boardWriter_->setMaxThreadCount(1);
}

Grid::~Grid() {
    // Queued saves still use this object, so they must finish before its members are destroyed.
    flushSaves();
}

// ----- The board and its store ------------------------------------------------

void Grid::setBoard(const Board& board) {
    // An equal board keeps the caches and emits nothing.
    if (board_ == board)
        return;
    board_ = board;
    // Both caches are derived from the board and go before the signal, so that a listener asking
    // for the tiles already gets the new ones.
    visible_.reset();
    searchNames_.reset();
    emit boardChanged();
}

void Grid::setShowAllApps(bool showAll) {
    if (showAllApps_ == showAll)
        return;
    showAllApps_ = showAll;
    // The search names stay: search() looks at neither this override nor the filters.
    visible_.reset();
    emit showAllAppsChanged();
}

void Grid::setFocusFilter(const std::optional<GridFilter>& filter) {
    // An empty filter is kept as no filter, so the rest of the class need only test whether one is
    // set.
    const std::optional<GridFilter> value = filter && filter->isEmpty() ? std::nullopt : filter;
    // Only the cache and the signal depend on a change. Setting the same filter again still ends
    // the override and returns to the first page.
    if (focusFilter_ != value) {
        focusFilter_ = value;
        visible_.reset();
        emit focusFilterChanged();
    }
    if (ModelFace::persists(model_))
        GridFilter::save(value, Platform::get<UserDefaults>());
    // A new filter shows its grid from the start, not behind the override.
    setShowAllApps(false);
    Surfaces::installed().showFirstPage();
}

const BoardStore& Grid::store() const {
    // Waits for queued saves, so that the caller reads files that hold the latest board. The
    // reference lasts until useLayout puts another store in place.
    flushSaves();
    return *store_;
}

void Grid::flushSaves() const {
    boardWriter_->waitForDone();
}

void Grid::saveBoardInBackground(const std::optional<QString>& reason) {
    if (!ModelFace::persists(model_))
        return;
    // Sent at once, before the write. layoutHistoryChanged follows only after a successful save,
    // when there is something new to read.
    if (reason)
        emit boardSaved(*reason);
    // The model waits for the writer before it ends, so `this` outlives the
    // job; a toast queued to it is dropped with it.
    boardWriter_->start(UnsavedWork::counted(
        [this, store = *store_, board = board_, reason, at = Clock::current().now()] {
            // Runs on the writer thread with copies of the store, the board and the time taken
            // when the save was queued. Later edits, or useLayout changing the store, alter
            // neither what is written nor where.
            try {
                store.save(board, reason, at);
                if (reason)
                    QMetaObject::invokeMethod(
                        this, [this] { emit layoutHistoryChanged(); }, Qt::QueuedConnection);
            } catch (const StoreError& error) {
                // The exception does not outlive this block, so its message is copied into the
                // queued call, which shows the toast on this object's own thread.
                qCWarning(logGrid, "the layout was not saved: %s", qPrintable(error.message()));
                QMetaObject::invokeMethod(
                    this,
                    [message = error.message()] {
                        Surfaces::installed().showToast(
                            Localized::format(QStringLiteral("Couldn't save the layout: %@"),
                                              {message}),
                            QStringLiteral("exclamationmark.triangle"), 3.0);
                    },
                    Qt::QueuedConnection);
            }
        }));
}

void Grid::saveBoard(const std::optional<QString>& reason) {
    // A failure has been shown in a toast.
    (void)writeBoard(reason);
}

// Saves on the calling thread. A caller that passes `error` takes over the reporting and no toast
// is shown. The result is also true when the model does not persist, as there is nothing that
// could fail.
bool Grid::writeBoard(const std::optional<QString>& reason, QString* error) {
    if (!ModelFace::persists(model_))
        return true;
    // After the saves still on the writer, so the files end with this board.
    flushSaves();
    if (reason)
        emit boardSaved(*reason);
    try {
        store_->save(board_, reason);
        if (reason)
            emit layoutHistoryChanged();
        return true;
    } catch (const StoreError& failure) {
        if (error)
            *error = failure.message();
        else
            Surfaces::installed().showToast(
                Localized::format(QStringLiteral("Couldn't save the layout: %@"),
                                  {failure.message()}),
                QStringLiteral("exclamationmark.triangle"), 3.0);
        return false;
    }
}

// Works on its arguments alone: it leaves the current board and store as they are and emits no
// signal. A false result comes with the reason in `error`, if given.
bool Grid::writeBoardTo(const BoardStore& store, const Board& board, const QString& reason,
                        const QDateTime& at, QString* error) {
    try {
        store.save(board, reason, at);
        return true;
    } catch (const StoreError& failure) {
        if (error)
            *error = failure.message();
        return false;
    }
}

// Sends the two signals of a save with a reason, without writing anything itself.
void Grid::announceSaved(const QString& reason) {
    emit boardSaved(reason);
    emit layoutHistoryChanged();
}

void Grid::reconcile(const std::optional<QString>& reason, SaveMode mode) {
    const AppCatalog& catalog = AppCatalog::of(model_);
    // Before the first scan nothing is known to be installed; reconciling
    // then would empty the board.
    if (!catalog.hasScanned())
        return;
    // The changes are made on a copy and compared, so a rescan that finds nothing new writes no
    // file and emits no signal.
    Board copy = board_;
    const QStringList added = copy.reconcile(catalog.snapshot().bundleIDs());
    if (copy == board_)
        return;
    setBoard(copy);
    // A rescan runs in the background of whatever the user does: its files
    // are written on the writer thread.
    if (mode == SaveMode::inBackground)
        saveBoardInBackground(reason);
    else
        saveBoard(reason);
    // Until the welcome window has been closed nothing is announced, since on a first run the
    // whole set of installed apps would count as new.
    if (added.isEmpty() || !settings_.prefs().hasSeenWelcome)
        return;
    // One app is named; for three the text is "3 new apps added".
    const QString text = added.size() == 1
                             ? Localized::format(QStringLiteral("%@ added to velmora"),
                                                 {catalog.name(added.first())})
                             : Localized::format(QStringLiteral("%lld new apps added"),
                                                 {QString::number(added.size())});
    Surfaces::installed().showToast(text, QStringLiteral("plus.app"), 1.8);
}

void Grid::useLayout(const std::optional<QString>& forDisplay) {
    // With layouts per display turned off, each display maps to the shared layout, so a move
    // between displays ends at the next test.
    const std::optional<QString> key =
        settings_.prefs().perDisplayLayouts ? forDisplay : std::nullopt;
    if (key == layoutDisplay_)
        return;
    // Has to come before store_ is replaced: the board still belongs to the old layout. It also
    // waits for saves already queued.
    saveBoard(std::nullopt);
    auto store = std::make_unique<BoardStore>(
        makeStore(key ? std::optional<QString>(SavedLayouts::displayKey(*key)) : std::nullopt));
    // A display without a layout of its own starts from the board shown now.
    const Board loaded = store->load().value_or(board_);
    store_ = std::move(store);
    layoutDisplay_ = key;
    setBoard(loaded);
    // Apps may have come or gone since this layout was last used. reconcile saves only if it
    // changes something, so the save after it makes sure that a new display's file gets written.
    reconcile(std::nullopt);
    saveBoard(std::nullopt);
    emit layoutHistoryChanged();
}

// ----- Queries -------------------------------------------------------------------

struct Grid::VisibleTiles {
    /// The tiles shown; none when they are the board's own, every one
    /// whole (no filter, nothing hidden, every app installed), which are
    /// then not copied: with thousands of apps a copy is megabytes.
    std::optional<std::vector<Tile>> tiles;
    /// Bundle ID to position in the tiles: made on the first lookup.
    std::optional<QHash<QString, qsizetype>> positions;
};

// Worked out once and kept until the board, the filter or the override changes, or one of the
// forget methods is called. The focus filter comes first, then the limit to the active workspace,
// then apps that are hidden or not installed are taken out. The reference points into the cache or
// the board, so it must not be held across a change.
const std::vector<Tile>& Grid::visibleTiles() const {
    if (visible_)
        return visible_->tiles ? *visible_->tiles : board_.tiles;
    const AppCatalog& catalog = AppCatalog::of(model_);
    const WorkspaceLibrary& library = WorkspaceLibrary::of(model_);
    std::optional<std::vector<Tile>> filtered;
    // The override lifts the focus filter and the workspace limit, but hidden and missing apps
    // stay out.
    if (!showAllApps_ && focusFilter_)
        filtered = focusFilter_->tiles(board_.tiles, library.workspaces());
    const std::vector<Tile>& start = filtered ? *filtered : board_.tiles;
    std::optional<QSet<QString>> only;
    if (!showAllApps_ && library.activeWorkspace()) {
        const auto it =
            std::find_if(library.workspaces().cbegin(), library.workspaces().cend(),
                         [&](const Workspace& w) { return w.id == *library.activeWorkspace(); });
        // A workspace narrows the grid only when its focusGrid is set. An active ID that the
        // library no longer has narrows nothing.
        if (it != library.workspaces().cend() && it->focusGrid) {
            const QStringList ids = it->appIDs();
            only = QSet<QString>(ids.cbegin(), ids.cend());
        }
    }
    const auto passes = [&](const QString& id) {
        return catalog.apps().contains(id) && !board_.hidden.contains(id) &&
               (!only || only->contains(id));
    };
    // A tile is whole when it can be shown unchanged. An empty folder is not, which sends it to
    // the loop below, where it is dropped.
    const auto whole = [&](const Tile& tile) {
        if (const QString* id = tile.asApp())
            return passes(*id);
        const Folder* folder = tile.asFolder();
        return folder && !folder->apps.isEmpty() &&
               std::all_of(folder->apps.cbegin(), folder->apps.cend(), passes);
    };
    // The tiles before the first one that is not whole are taken as they
    // are; a board all of whose tiles are whole is not copied at all.
    const auto first = std::find_if_not(start.cbegin(), start.cend(), whole);
    // Filtered tiles live in a local variable and must be stored even if all are whole. The empty
    // entry made here stands for the board's own tiles.
    if (!filtered && first == start.cend()) {
        visible_ = std::make_shared<VisibleTiles>();
        return board_.tiles;
    }
    std::vector<Tile> shown;
    shown.reserve(start.size());
    // If the third of five tiles is a folder with one hidden app, the first two are copied without
    // another test and the loop starts at the third.
    shown.insert(shown.end(), start.cbegin(), first);
    for (auto tile = first; tile != start.cend(); ++tile) {
        if (const QString* id = tile->asApp()) {
            if (passes(*id))
                shown.push_back(*tile);
        } else if (const Folder* folder = tile->asFolder()) {
            // Reduced on a copy: the board keeps the full folder, so an app that is shown again is
            // back in its place.
            Folder reduced = *folder;
            reduced.apps.removeIf([&](const QString& id) { return !passes(id); });
            if (!reduced.apps.isEmpty())
                shown.push_back(Tile::folder(std::move(reduced)));
        }
    }
    visible_ = std::make_shared<VisibleTiles>(VisibleTiles{std::move(shown), std::nullopt});
    return *visible_->tiles;
}

std::optional<qsizetype> Grid::visiblePosition(const QString& bundleID) const {
    // This call also makes sure that visible_ is set, which the next line relies on.
    const std::vector<Tile>& tiles = visibleTiles();
    if (!visible_->positions) {
        QHash<QString, qsizetype> positions;
        positions.reserve(qsizetype(tiles.size()));
        // Apps in a folder get the position of the folder: for the tiles A and a folder of B and
        // C, A is at 0 while B and C are both at 1.
        for (qsizetype i = 0; i < qsizetype(tiles.size()); ++i) {
            const Tile& tile = tiles[size_t(i)];
            if (const QString* app = tile.asApp())
                positions.insert(*app, i);
            else if (const Folder* folder = tile.asFolder())
                for (const QString& id : folder->apps)
                    positions.insert(id, i);
        }
        visible_->positions = std::move(positions);
    }
    const auto it = visible_->positions->constFind(bundleID);
    if (it == visible_->positions->constEnd())
        return std::nullopt;
    return *it;
}

// The two lists run in parallel: names[i] belongs to ids[i]. Ranking returns positions in the
// names that search() uses to index the IDs, so neither list may be changed alone.
struct Grid::SearchNames {
    QStringList ids;
    QStringList names;
    /// The names folded and split for matching, made at the first search
    /// with a query.
    std::optional<FuzzySearch::NameList> prepared;
};

QStringList Grid::search(const QString& query) const {
    const AppCatalog& catalog = AppCatalog::of(model_);
    // The searched apps and their names are gathered once for as long as
    // the board and the apps stay the same (`setBoard` and `setApps` drop
    // them), rather than looked up for every app at every keystroke.
    if (!searchNames_) {
        // Taken from the whole board, not from the visible tiles, so an app that a filter keeps
        // off the grid can still be found.
        QStringList candidates = board_.allApps();
        candidates.removeIf([&](const QString& id) {
            return !catalog.apps().contains(id) || board_.hidden.contains(id);
        });
        QStringList names;
        names.reserve(candidates.size());
        for (const QString& id : std::as_const(candidates))
            names.append(catalog.name(id));
        searchNames_ = std::make_shared<SearchNames>(
            SearchNames{std::move(candidates), std::move(names), std::nullopt});
    }
    const QStringList& candidates = searchNames_->ids;
    // A blank query lists all candidates in the order of the board's allApps().
    if (Text::trimmedSpaces(query).isEmpty())
        return candidates;
    // Folding and splitting names is most of a search's work: it is done
    // once for as long as the same apps carry the same names.
    if (!searchNames_->prepared)
        searchNames_->prepared.emplace(searchNames_->names);
    QStringList ranked;
    for (const qsizetype position : searchNames_->prepared->rank(query))
        ranked.append(candidates.at(position));
    return ranked;
}

// Finds apps by what they are for instead of by name. Apps in `except` are left out, as are hidden
// ones and those not installed.
QStringList Grid::purposeSearch(const QString& query, const QSet<QString>& except) const {
    const AppCatalog& catalog = AppCatalog::of(model_);
    if (query.split(QLatin1Char(' '), Qt::SkipEmptyParts).isEmpty())
        return {};
    // Counts characters as a reader sees them, so a letter with a combining accent is one. "ma"
    // finds nothing yet, "mai" can.
    if (Text::graphemeCount(query) < 3)
        return {};
    struct Hit {
        QString id;
        bool settings;
        int score;
        QString name;
    };
    std::vector<Hit> hits;
    // The query is read once, not once per app: a pasted or linked text of
    // thousands of words costs its length once.
    const AppKeywords::Query scoring(query);
    for (auto it = catalog.keywords().cbegin(); it != catalog.keywords().cend(); ++it) {
        const QString& id = it.key();
        if (except.contains(id) || board_.hidden.contains(id) || !catalog.apps().contains(id))
            continue;
        const int score = scoring.score(it.value());
        if (score > 0)
            hits.push_back({id, catalog.settingsDialogs().contains(id), score, catalog.name(id)});
    }
    // A settings dialog ("Text Editor Settings") comes after the apps, even
    // when its name matches more of the words than the app it configures.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        // When just one of the two is a settings dialog, `a` goes first exactly if that one is
        // `b`.
        if (a.settings != b.settings)
            return b.settings;
        // The hits come out of a hash in no fixed order, so equal scores are settled by name to
        // keep the list steady between searches.
        if (a.score != b.score)
            return a.score > b.score;
        return Text::localizedStandardCompare(a.name, b.name) < 0;
    });
    QStringList ids;
    for (const Hit& hit : hits) {
        if (ids.size() == kPurposeLimit)
            break;
        ids.append(hit.id);
    }
    return ids;
}

// Builds the row of proposed apps for the chosen kind of list. Candidates are the installed,
// visible apps of the board, and the result holds at most one row: as many apps as the current
// mode has columns.
QStringList Grid::smartList() const {
    const AppCatalog& catalog = AppCatalog::of(model_);
    // velmora's own entry is never suggested: it is what is open already.
    QSet<QString> candidates;
    for (const QString& id : board_.allApps())
        if (catalog.apps().contains(id) && !board_.hidden.contains(id) &&
            id != Workspace::kOwnBundleID)
            candidates.insert(id);
    const int n = clampedCount(settings_.prefs().mode == Prefs::Mode::compact
                                   ? settings_.prefs().compactColumns
                                   : settings_.prefs().columns);
    switch (settings_.prefs().smartList) {
    case Prefs::SmartList::off:
        return {};
    case Prefs::SmartList::suggested: {
        QSet<QString> running;
        // Hidden apps, those that are not regular and those without a bundle ID do not count as
        // running.
        for (const RunningApps::App& app : Platform::get<RunningApps>().running())
            if (app.regular && !app.hidden && !app.bundleID.isEmpty())
                running.insert(app.bundleID);
        const Suggestions::Context context{Clock::current().now(),
                                           WorkspaceLibrary::of(model_).activeWorkspace(), running};
        QStringList ranked = Suggestions::rank(catalog.launchLog(), context, candidates, n,
                                               Clock::current().timeZone());
        // Fewer than three suggestions are topped up with recent apps. removeDuplicates keeps the
        // first occurrence, so suggestions stay in front: A, B followed by the recent B, C, D
        // becomes A, B, C, D and is cut to A, B, C for three columns.
        if (ranked.size() >= 3)
            return ranked;
        ranked.append(catalog.usage().recent(n, candidates));
        ranked.removeDuplicates();
        return ranked.mid(0, n);
    }
    case Prefs::SmartList::recent:
        return catalog.usage().recent(n, candidates);
    case Prefs::SmartList::mostUsed:
        return catalog.usage().mostUsed(n, candidates);
    case Prefs::SmartList::newest: {
        // The slash at the end keeps a folder such as "/Systems" from matching. Apps under the
        // system folder are not listed as new.
        const QString system =
            Platform::get<SystemLocations>().resolve(QStringLiteral("/System")) + QLatin1Char('/');
        std::vector<std::pair<QString, QDateTime>> dated;
        for (const QString& id : candidates) {
            const QString path = catalog.apps().value(id).url;
            if (path.startsWith(system))
                continue;
            // Not every file system records a creation time. An app without a valid one is left
            // out instead of being sorted by a made-up date.
            const QDateTime created = QFileInfo(path).birthTime();
            if (created.isValid())
                dated.emplace_back(id, created);
        }
        std::sort(dated.begin(), dated.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
        QStringList ids;
        for (const auto& [id, created] : dated) {
            if (ids.size() == n)
                break;
            ids.append(id);
        }
        return ids;
    }
    }
    return {};
}

// ----- Commands ------------------------------------------------------------------

void Grid::forgetShown() {
    // Drops both caches without a signal, for a change in the apps or their names that leaves the
    // board itself equal.
    visible_.reset();
    searchNames_.reset();
}

// Enough when only the choice of tiles is affected, for example by another active workspace, which
// search() does not look at.
void Grid::forgetVisible() {
    visible_.reset();
}

// Returns false when the store has no board; the present one then stays.
bool Grid::loadStored() {
    flushSaves();
    const auto stored = store_->load();
    if (stored)
        setBoard(*stored);
    return stored.has_value();
}

// The way in for edits by the user: callers change a copy of the board and pass it here. An edit
// without effect, such as sorting a sorted board, is not saved. True means that the board changed,
// not that it reached the disk; a failed save shows its own toast.
bool Grid::commit(const Board& edited, const QString& reason) {
    if (edited == board_)
        return false;
    setBoard(edited);
    saveBoard(reason);
    return true;
}

// Builds a fresh board from the installed apps alone, using the categories of the last scan. It
// takes nothing from the current board; autoFolders carries over what belongs to the user.
Board Grid::categoryBoard() const {
    const AppCatalog& catalog = AppCatalog::of(model_);
    std::vector<InstalledApp> installed(catalog.apps().cbegin(), catalog.apps().cend());
    return AutoFolders::board(installed, 2, AppScan::categories(catalog.snapshot()));
}

void Grid::autoFolders() {
    Board edited = categoryBoard();
    // Without this, apps that the user has hidden would appear on the grid again.
    edited.hidden = board_.hidden;
    edited.renames = board_.renames;
    // Custom pictures stay too: they are the user's choice like the names.
    edited.icons = board_.icons;
    commit(edited, Localized::text(QStringLiteral("Auto folders")));
}

void Grid::sortAlphabetically() {
    const AppCatalog& catalog = AppCatalog::of(model_);
    Board edited = board_;
    edited.sortBy([&catalog](const QString& id) { return catalog.name(id); });
    commit(edited, Localized::text(QStringLiteral("Sorted A\u2013Z")));
}

void Grid::sortByUse() {
    const AppCatalog& catalog = AppCatalog::of(model_);
    // Sorting a copy lets commit compare it with the current board and skip the save when the
    // order was already right.
    Board edited = board_;
    edited.sortByUse([&catalog](const QString& id) { return catalog.usage().count(id); });
    commit(edited, Localized::text(QStringLiteral("Sorted by use")));
}

void Grid::restore(const BoardStore::Snapshot& snapshot) {
    // The snapshot may belong to a save that is still queued.
    flushSaves();
    const auto stored = store_->board(snapshot);
    // A snapshot that yields no board changes nothing and shows no toast.
    if (!stored)
        return;
    commit(*stored,
           Localized::format(QStringLiteral("Restored %@"), {restoredDate(snapshot.date)}));
    // An old layout can name apps removed since and lack newer ones. No reason is given, so this
    // correction is not announced as a separate saved change.
    reconcile(std::nullopt);
    Surfaces::installed().showToast(Localized::text(QStringLiteral("Layout restored")),
                                    QStringLiteral("clock.arrow.circlepath"), 1.8);
}

void Grid::hide(const QStringList& bundleIDs) {
    // The tiles are left alone and only the set of hidden IDs grows. The queries pass over these
    // apps, and unhide brings them back where they were.
    Board edited = board_;
    for (const QString& id : bundleIDs)
        edited.hidden.insert(id);
    // A single app is named in the reason; four are described as "Hid 4 apps".
    const QString reason = bundleIDs.size() == 1
                               ? Localized::format(QStringLiteral("Hid %@"),
                                                   {AppCatalog::of(model_).name(bundleIDs.first())})
                               : Localized::format(QStringLiteral("Hid %lld apps"),
                                                   {QString::number(bundleIDs.size())});
    commit(edited, reason);
}

void Grid::unhide(const QString& bundleID) {
    Board edited = board_;
    edited.hidden.remove(bundleID);
    commit(edited,
           Localized::format(QStringLiteral("Showed %@"), {AppCatalog::of(model_).name(bundleID)}));
}

void Grid::rename(const QString& bundleID, const QString& to) {
    const QString trimmed = Text::trimmedSpaces(to);
    const auto app = AppCatalog::of(model_).apps().constFind(bundleID);
    const bool installed = app != AppCatalog::of(model_).apps().constEnd();
    Board edited = board_;
    // Blank text or the app's own name removes the rename instead of storing it: for an app called
    // "Mail", " Post " stores "Post" and "Mail" clears it. An app that is not installed has no
    // name to compare, so whatever is not blank is kept.
    if (!trimmed.isEmpty() && (!installed || app->name != trimmed))
        edited.renames.insert(bundleID, trimmed);
    else
        edited.renames.remove(bundleID);
    // The reason gives the app's own name, not the new one, or the bundle ID when the app is not
    // installed.
    commit(edited,
           Localized::format(QStringLiteral("Renamed %@"), {installed ? app->name : bundleID}));
}

} // namespace velmora
