// The grid's queries (what the launcher shows) and commands (how the user
// rearranges it) of the app model.

#include "app/AppModel.h"
#include "app/Surfaces.h"

#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/grid/AutoFolders.h"
#include "core/history/Suggestions.h"
#include "core/host/SystemLocations.h"
#include "core/search/AppKeywords.h"
#include "core/search/FuzzySearch.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"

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

// Upper bound on what purposeSearch returns, applied after sorting so that the best hits are the
// ones kept.
constexpr qsizetype kPurposeLimit = 14;

// The date is moved to the clock's time zone before it is split into day and time, since the shift
// can change the day: 23:30 UTC is 01:30 on the next day at UTC+2.
QString restoredDate(const QDateTime& date) {
    const QLocale locale;
    const QDateTime local = date.toTimeZone(Clock::current().timeZone());
    return Dates::abbreviatedDay(local.date(), locale) + Localized::text(QStringLiteral(" at ")) +
           Dates::shortTime(local.time(), locale);
}

} // namespace

// ----- Queries -------------------------------------------------------------------

struct AppModel::VisibleTiles {
    std::vector<Tile> tiles;
    /// Bundle ID to position in `tiles`: made on the first lookup.
    std::optional<QHash<QString, qsizetype>> positions;
};

// Builds the shown tiles from the board in two steps, picking the starting tiles and then dropping
// apps that may not show, and keeps the result in visible_. The reference points into that cache,
// so it must not be held across a change that drops visible_.
const std::vector<Tile>& AppModel::visibleTiles() const {
    if (visible_)
        return visible_->tiles;
    // A focus filter supplies the starting tiles in place of the board's own, unless all apps are
    // to be shown, which bypasses the active workspace below as well.
    const std::vector<Tile> start = showAllApps_ || !focusFilter_
                                        ? board_.tiles
                                        : focusFilter_->tiles(board_.tiles, workspaces());
    // Unset means no workspace restriction. That differs from an empty set, which lets no app
    // through.
    std::optional<QSet<QString>> only;
    if (!showAllApps_ && activeWorkspace()) {
        const auto it =
            std::find_if(workspaces().cbegin(), workspaces().cend(),
                         [&](const Workspace& w) { return w.id == *activeWorkspace(); });
        // An active ID that matches no workspace, or a workspace that does not focus the grid,
        // leaves the grid unrestricted.
        if (it != workspaces().cend() && it->focusGrid) {
            const QStringList ids = it->appIDs();
            only = QSet<QString>(ids.cbegin(), ids.cend());
        }
    }
    const auto passes = [&](const QString& id) {
        return apps_.contains(id) && !board_.hidden.contains(id) && (!only || only->contains(id));
    };
    std::vector<Tile> shown;
    shown.reserve(start.size());
    for (const Tile& tile : start) {
        if (const QString* id = tile.asApp()) {
            if (passes(*id))
                shown.push_back(tile);
        } else if (const Folder* folder = tile.asFolder()) {
            // Works on a copy so that the board keeps the full folder. With apps A, B and C where
            // B is hidden and C is not installed, the folder shows with A alone; a folder left
            // with nothing is dropped.
            Folder reduced = *folder;
            reduced.apps.removeIf([&](const QString& id) { return !passes(id); });
            if (!reduced.apps.isEmpty())
                shown.push_back(Tile::folder(std::move(reduced)));
        }
    }
    visible_ = std::make_shared<VisibleTiles>(VisibleTiles{std::move(shown), std::nullopt});
    return visible_->tiles;
}

// Finds the index of the visible tile that holds an app. Apps in a folder share the folder's
// index: for the tiles A, folder (B, C), D, both B and C give 1 and D gives 2. An app that is not
// visible gives no value.
std::optional<qsizetype> AppModel::visiblePosition(const QString& bundleID) const {
    // This call must come first, because it is what makes visible_, which the lines below use
    // unchecked.
    const std::vector<Tile>& tiles = visibleTiles();
    if (!visible_->positions) {
        QHash<QString, qsizetype> positions;
        positions.reserve(qsizetype(tiles.size()));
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

// The two lists run in parallel: names[i] belongs to ids[i]. A match on a name is turned back into
// an app by its position, so they must be filled in the same order.
struct AppModel::SearchNames {
    QStringList ids;
    QStringList names;
    /// The names folded and split for matching, made at the first search
    /// with a query.
    std::optional<FuzzySearch::NameList> prepared;
};

// Searches the whole board rather than visibleTiles(), so a focus filter or workspace does not
// narrow the results; hidden and missing apps are still left out. A blank query returns every
// candidate in board order.
QStringList AppModel::search(const QString& query) const {
    // The searched apps and their names are gathered once for as long as
    // the board and the apps stay the same (`setBoard` and `setApps` drop
    // them), rather than looked up for every app at every keystroke.
    if (!searchNames_) {
        QStringList candidates = board_.allApps();
        candidates.removeIf(
            [&](const QString& id) { return !apps_.contains(id) || board_.hidden.contains(id); });
        QStringList names;
        names.reserve(candidates.size());
        for (const QString& id : std::as_const(candidates))
            names.append(name(id));
        searchNames_ = std::make_shared<SearchNames>(
            SearchNames{std::move(candidates), std::move(names), std::nullopt});
    }
    const QStringList& candidates = searchNames_->ids;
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

// Finds apps by their keywords rather than their names. IDs in `except` are skipped, which lets a
// caller leave out apps it already lists.
QStringList AppModel::purposeSearch(const QString& query, const QSet<QString>& except) const {
    // A query of spaces alone ends here; three of them would pass the length check below.
    if (query.split(QLatin1Char(' '), Qt::SkipEmptyParts).isEmpty())
        return {};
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
    for (auto it = keywords_.cbegin(); it != keywords_.cend(); ++it) {
        const QString& id = it.key();
        if (except.contains(id) || board_.hidden.contains(id) || !apps_.contains(id))
            continue;
        const int score = scoring.score(it.value());
        if (score > 0)
            hits.push_back({id, settingsDialogs_.contains(id), score, name(id)});
    }
    // A settings dialog ("Text Editor Settings") comes after the apps, even
    // when its name matches more of the words than the app it configures.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        // True when only b is a settings dialog, which puts a first. An app scoring 1 therefore
        // comes before a dialog scoring 5.
        if (a.settings != b.settings)
            return b.settings;
        if (a.score != b.score)
            return a.score > b.score;
        // Names settle equal scores, as the hits were gathered in the arbitrary order of a hash.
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

// Hidden apps count as running here, while the suggestions in smartList leave them out.
QSet<QString> AppModel::runningApps() const {
    QSet<QString> ids;
    for (const RunningApps::App& app : Platform::get<RunningApps>().running())
        if (app.regular && !app.bundleID.isEmpty())
            ids.insert(app.bundleID);
    return ids;
}

// Picks up to n apps by the rule chosen in the settings, from those that are on the board,
// installed and not hidden.
QStringList AppModel::smartList() const {
    // velmora's own entry is never suggested: it is what is open already.
    QSet<QString> candidates;
    for (const QString& id : board_.allApps())
        if (apps_.contains(id) && !board_.hidden.contains(id) && id != Workspace::kOwnBundleID)
            candidates.insert(id);
    const int n = clampedCount(prefs().mode == Prefs::Mode::compact ? prefs().compactColumns
                                                                    : prefs().columns);
    switch (prefs().smartList) {
    case Prefs::SmartList::off:
        return {};
    case Prefs::SmartList::suggested: {
        QSet<QString> running;
        for (const RunningApps::App& app : Platform::get<RunningApps>().running())
            if (app.regular && !app.hidden && !app.bundleID.isEmpty())
                running.insert(app.bundleID);
        const Suggestions::Context context{Clock::current().now(), activeWorkspace(), running};
        QStringList ranked =
            Suggestions::rank(launchLog_, context, candidates, n, Clock::current().timeZone());
        // Fewer than three suggestions are topped up with recent apps, keeping the suggestions in
        // front. With n = 5, ranked A, B and recent B, C, D, E, F, the joined list loses its
        // second B and is cut to A, B, C, D, E.
        if (ranked.size() >= 3)
            return ranked;
        ranked.append(usage_.recent(n, candidates));
        ranked.removeDuplicates();
        return ranked.mid(0, n);
    }
    case Prefs::SmartList::recent:
        return usage_.recent(n, candidates);
    case Prefs::SmartList::mostUsed:
        return usage_.mostUsed(n, candidates);
    case Prefs::SmartList::newest: {
        // The closing slash limits the prefix test to what lies inside the folder, so a sibling
        // such as "/System2" does not match.
        const QString system =
            Platform::get<SystemLocations>().resolve(QStringLiteral("/System")) + QLatin1Char('/');
        std::vector<std::pair<QString, QDateTime>> dated;
        for (const QString& id : candidates) {
            const QString path = apps_.value(id).url;
            if (path.startsWith(system))
                continue;
            // Not every file system records a creation time. Apps without one are left out, as
            // they cannot be placed in the order.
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

bool AppModel::commit(const Board& edited, const QString& reason) {
    // The editing commands change a copy of the board and hand it over here. An edit that changes
    // nothing, such as sorting a sorted board, stops at this test and saves nothing.
    if (edited == board_)
        return false;
    // The board is set before saving because saveBoard is given only the reason, not the board.
    setBoard(edited);
    saveBoard(reason);
    return true;
}

Board AppModel::categoryBoard() const {
    std::vector<InstalledApp> installed(apps_.cbegin(), apps_.cend());
    return AutoFolders::board(installed, 2, AppScan::categories(snapshot_));
}

void AppModel::autoFolders() {
    Board edited = categoryBoard();
    // The category board is built from the installed apps alone, so the user's hidden apps and
    // names are carried over; committing without them would lose them.
    edited.hidden = board_.hidden;
    edited.renames = board_.renames;
    // Custom pictures stay too: they are the user's choice like the names.
    edited.icons = board_.icons;
    commit(edited, Localized::text(QStringLiteral("Auto folders")));
}

void AppModel::sortAlphabetically() {
    Board edited = board_;
    edited.sortBy([this](const QString& id) { return name(id); });
    commit(edited, Localized::text(QStringLiteral("Sorted A\u2013Z")));
}

void AppModel::sortByUse() {
    Board edited = board_;
    edited.sortByUse([this](const QString& id) { return usage_.count(id); });
    commit(edited, Localized::text(QStringLiteral("Sorted by use")));
}

// Puts a stored board back through commit, so the restore is itself saved with a reason naming the
// snapshot's date. If the store returns no board, the layout stays as it is.
void AppModel::restore(const BoardStore::Snapshot& snapshot) {
    flushSaves();
    const auto stored = store_->board(snapshot);
    if (!stored)
        return;
    commit(*stored,
           Localized::format(QStringLiteral("Restored %@"), {restoredDate(snapshot.date)}));
    reconcile(std::nullopt);
    Surfaces::installed().showToast(Localized::text(QStringLiteral("Layout restored")),
                                    QStringLiteral("clock.arrow.circlepath"), 1.8);
}

// Only the hidden set changes and the tiles stay on the board. Apps that are hidden already, or an
// empty list, leave the board equal, so commit does nothing.
void AppModel::hide(const QStringList& bundleIDs) {
    Board edited = board_;
    for (const QString& id : bundleIDs)
        edited.hidden.insert(id);
    // A single app is named in the reason, while several are counted.
    const QString reason =
        bundleIDs.size() == 1
            ? Localized::format(QStringLiteral("Hid %@"), {name(bundleIDs.first())})
            : Localized::format(QStringLiteral("Hid %lld apps"),
                                {QString::number(bundleIDs.size())});
    commit(edited, reason);
}

// The app shows again at the place its tile has on the board, as only the hidden mark is removed.
void AppModel::unhide(const QString& bundleID) {
    Board edited = board_;
    edited.hidden.remove(bundleID);
    commit(edited, Localized::format(QStringLiteral("Showed %@"), {name(bundleID)}));
}

void AppModel::rename(const QString& bundleID, const QString& to) {
    const QString trimmed = Text::trimmedSpaces(to);
    const auto app = apps_.constFind(bundleID);
    const bool installed = app != apps_.constEnd();
    Board edited = board_;
    // A custom name is kept only when it differs from the app's own. Blank text, or typing "Mail"
    // for an app called Mail, removes the entry and brings the own name back. An app that is not
    // installed has no name to compare with, so any text that is not blank is stored.
    if (!trimmed.isEmpty() && (!installed || app->name != trimmed))
        edited.renames.insert(bundleID, trimmed);
    else
        edited.renames.remove(bundleID);
    commit(edited,
           Localized::format(QStringLiteral("Renamed %@"), {installed ? app->name : bundleID}));
}

} // namespace velmora
