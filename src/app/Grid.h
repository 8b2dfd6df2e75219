#pragma once

#include "core/grid/Board.h"
#include "core/grid/BoardStore.h"
#include "core/grid/GridFilter.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AppModel;
class Settings;

/// The grid: the board and its store (with the layout history and the
/// per-display boards), what the launcher shows of it (the Focus grid
/// filter, the workspace-only grid, searches, the smart row) and the
/// commands that rearrange it. Made and owned by the `AppModel`; the apps
/// come from the `AppCatalog`, the active workspace from the model. Main
/// thread only.
class Grid : public QObject {
    Q_OBJECT
public:
    /// The grid of `model`, which owns it and outlives it, with the model's
    /// settings. Reads the Focus grid filter from the user defaults.
    Grid(AppModel& model, Settings& settings);
    /// Waits for the saves still on the writer.
    ~Grid() override;

    /// The grid of the installed model (`AppModel::shared()`).
    static Grid& shared();
    /// The grid of `model`, for a caller handed the model.
    static Grid& of(AppModel& model);
    static const Grid& of(const AppModel& model);

    // ----- The board and its store ----------------------------------------

    const Board& board() const { return board_; }
    void setBoard(const Board& board);
    /// The store `board` came from and is saved to, once every save handed
    /// to the background has been written.
    const BoardStore& store() const;
    /// The display whose own board is loaded; none for "layout.json".
    const std::optional<QString>& layoutDisplay() const { return layoutDisplay_; }
    /// Writes the board through the store: the single save path of every
    /// grid edit. With a reason the replaced layout goes into the history
    /// and sync and the search index are told; a failure shows a toast.
    void saveBoard(const std::optional<QString>& reason);
    /// `saveBoard`, telling whether the file was written (true when nothing
    /// is written because `persist` is off). With `error` a failure is
    /// handed to the caller to report instead of shown in a toast.
    [[nodiscard]] bool writeBoard(const std::optional<QString>& reason, QString* error = nullptr);
    /// The store's save of `board` with `reason`, dated `at`, for a save that
    /// lands together with other files written away from the main thread
    /// (an adopted setup's): any thread, nothing announced (`announceSaved`
    /// does that on the main thread). False, with the reason in `error`, when
    /// the files were not written.
    [[nodiscard]] static bool writeBoardTo(const BoardStore& store, const Board& board,
                                           const QString& reason, const QDateTime& at,
                                           QString* error);
    /// Tells of a save with `reason` that `writeBoardTo` wrote, as
    /// `writeBoard` tells of its own: sync and the search index follow and
    /// the layout history has a new entry.
    void announceSaved(const QString& reason);
    /// Waits until every save of the board made in the background (after a
    /// rescan) has been written. Every other save and every read of the
    /// store waits for them first, and so does the model's end.
    void flushSaves() const;
    enum class SaveMode { now, inBackground };
    /// Brings the board up to date with the last scan: removed apps go, new
    /// apps are appended; saves (now or on the writer thread) and announces
    /// only when something changed. Does nothing before the first scan has
    /// arrived.
    void reconcile(const std::optional<QString>& reason, SaveMode mode = SaveMode::now);
    /// Switches to the board of the named display (while per-display layouts
    /// are on), or back to "layout.json".
    void useLayout(const std::optional<QString>& forDisplay);
    /// Reads the stored board and makes it the board; false when there is
    /// none (or it does not read).
    bool loadStored();
    /// Assigns `edited` and saves it with `reason` when it differs from the
    /// board. True when it did.
    bool commit(const Board& edited, const QString& reason);

    // ----- What the grid shows --------------------------------------------

    /// True: the grid ignores the Focus grid filter and the workspace-only grid.
    bool showAllApps() const { return showAllApps_; }
    void setShowAllApps(bool showAll);
    const std::optional<GridFilter>& focusFilter() const { return focusFilter_; }
    /// Sets the Focus grid filter; an empty filter counts as none. Stored in
    /// the user defaults while `persist` is on.
    void setFocusFilter(const std::optional<GridFilter>& filter);
    /// The tiles the grid shows, in grid order: available apps only, after
    /// the Focus filter and the workspace-only grid. Worked out once after
    /// each change of what it depends on; the reference holds until then.
    const std::vector<Tile>& visibleTiles() const;
    /// Where the app's tile, or the folder tile that holds it, stands in
    /// `visibleTiles()`; none when the grid does not show it.
    std::optional<qsizetype> visiblePosition(const QString& bundleID) const;
    /// Drops what was worked out of the board and the apps (the visible
    /// tiles and the searched names): one of them changed.
    void forgetShown();
    /// Drops the visible tiles: the workspaces or the active one changed.
    void forgetVisible();
    /// Available apps of the board whose name the query matches, best first.
    QStringList search(const QString& query) const;
    /// At most 14 available apps whose purpose keywords match, best first
    /// (settings dialogs after the apps).
    QStringList purposeSearch(const QString& query, const QSet<QString>& except) const;
    /// The smart row above the grid: at most one row of bundle IDs, never
    /// velmora itself.
    QStringList smartList() const;

    // ----- Commands -------------------------------------------------------

    void autoFolders();
    /// The installed apps as a board of category folders (two apps or more
    /// make a folder), with nothing hidden, renamed or given a picture.
    Board categoryBoard() const;
    void sortAlphabetically();
    void sortByUse();
    void restore(const BoardStore::Snapshot& snapshot);
    void hide(const QStringList& bundleIDs);
    void unhide(const QString& bundleID);
    void rename(const QString& bundleID, const QString& to);

    // ----- Saved layouts and pictures ---------------------------------------

    void saveLayout(const QString& as);
    void loadSavedLayout(const QString& name);
    void chooseIcon(const QString& forBundleID);
    void resetIcon(const QString& forBundleID);
    void chooseCover(const QUuid& forFolder);
    /// The file name a custom picture of the app gets in "Icons": only
    /// letters, digits, "." and "-" of the bundle ID are kept.
    static QString iconFileName(const QString& bundleID, const QString& extension);

signals:
    void boardChanged();
    /// A save of the board with `reason` is being written, now or on the
    /// writer thread: a named change that sync and the desktop's search
    /// follow (through `AppModel::boardSaved`, which forwards it). Not while
    /// the model does not persist.
    void boardSaved(const QString& reason);
    /// The layout history may have new entries: a save with a reason was
    /// written (also on the writer thread), or the grid now keeps the
    /// history of another display.
    void layoutHistoryChanged();
    /// A named layout was saved.
    void savedLayoutsChanged();
    void showAllAppsChanged();
    void focusFilterChanged();

private:
    /// `saveBoard` on the writer thread: the board and the time are taken
    /// now, the files written in order after every earlier save; a failure
    /// shows its toast when it is known.
    void saveBoardInBackground(const std::optional<QString>& reason);

    AppModel& model_;
    Settings& settings_;
    Board board_;
    bool showAllApps_ = false;
    std::optional<GridFilter> focusFilter_;
    std::unique_ptr<BoardStore> store_;
    std::optional<QString> layoutDisplay_;
    /// The searched apps, their names and the names prepared for matching,
    /// dropped by every change of the board or the apps.
    struct SearchNames;
    mutable std::shared_ptr<SearchNames> searchNames_;
    struct VisibleTiles;
    /// `visibleTiles()` and its index, dropped by every change of the
    /// board, the apps, the workspaces, the Focus filter or its override.
    mutable std::shared_ptr<VisibleTiles> visible_;
    /// One thread that writes the board's files in the order of the saves.
    std::unique_ptr<QThreadPool> boardWriter_;
};

} // namespace velmora
