#pragma once

#include "core/grid/Board.h"
#include "core/grid/GridMotion.h"
#include "core/workspaces/Workspace.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

class QKeyEvent;
class QTimer;
class QWheelEvent;

namespace velmora {

struct LauncherKey;
struct LauncherScroll;

/// The launcher's view state: what the panel shows (a grid page, search
/// results, an open folder, letter hints, the open-windows list), which item
/// the keyboard highlights, how many columns and rows fit and where a page
/// drag stands. The running launcher's instance belongs to
/// `LauncherController`; further instances only draw grids off screen.
///
/// Every observed field has a getter and a setter that emits
/// `<field>Changed()` only when the stored value really changes. Plain
/// fields notify nobody.
///
/// The page strip: the pager draws the pages shifted horizontally by
/// `dragOffset() - page() * pageWidth()`. An animated page change (`go`,
/// the settle after a drag) stores the new page at once and moves
/// `dragOffset` from where the strip stood to 0 along a spring, stepped by a
/// timer that runs only while the strip moves. Views draw the strip from
/// these two fields and add no animation of their own to a page change.
class LauncherState : public QObject {
    Q_OBJECT
public:
    explicit LauncherState(QObject* parent = nullptr);
    ~LauncherState() override;

    // ----- Observed fields -------------------------------------------------

    /// The launcher content is shown (drives the open and close motion).
    bool presented() const { return presented_; }
    void setPresented(bool presented);
    /// The launcher runs as the compact window.
    bool compact() const { return compact_; }
    void setCompact(bool compact);
    /// The search text; "?" at its start makes it an Ask question, ":" an
    /// emoji search.
    const QString& query() const { return query_; }
    void setQuery(const QString& query);
    /// The grid page shown, from 0.
    int page() const { return page_; }
    void setPage(int page);
    /// Index into `currentItems()` of the highlighted item. Writers other
    /// than the keyboard may leave it out of range: readers check.
    const std::optional<int>& highlight() const { return highlight_; }
    void setHighlight(const std::optional<int>& highlight);
    /// Bundle IDs picked for a group action.
    const QSet<QString>& selected() const { return selected_; }
    void setSelected(const QSet<QString>& selected);
    /// The folder whose panel is open over the grid.
    const std::optional<QUuid>& openFolder() const { return openFolder_; }
    void setOpenFolder(const std::optional<QUuid>& folder);
    /// Letter hints are shown and typed letters pick a tile.
    bool hintsMode() const { return hintsMode_; }
    void setHintsMode(bool on);
    /// The grid area shows the list of open windows.
    bool showWindows() const { return showWindows_; }
    void setShowWindows(bool on);
    /// Hint letters typed so far, upper case.
    const QString& hintBuffer() const { return hintBuffer_; }
    void setHintBuffer(const QString& buffer);
    /// While true the panel stays open when it loses the focus.
    bool keepOpen() const { return keepOpen_; }
    void setKeepOpen(bool keepOpen);
    /// Grid columns in use (written by the root view from its width).
    int columns() const { return columns_; }
    void setColumns(int columns);
    /// Grid rows in use (written by `fitRows`).
    int rows() const { return rows_; }
    void setRows(int rows);
    /// Where the open ripple starts, in unit coordinates of the grid.
    GridMotion::Point rippleOrigin() const { return rippleOrigin_; }
    void setRippleOrigin(GridMotion::Point origin);
    /// Horizontal offset of the page strip in points while a drag or its
    /// settle runs; positive towards the previous page.
    double dragOffset() const { return dragOffset_; }
    void setDragOffset(double offset);

    // ----- Plain fields ----------------------------------------------------

    /// Width of one page in points (written by the grid area).
    double pageWidth() const { return pageWidth_; }
    void setPageWidth(double width) { pageWidth_ = width; }
    double rawDrag() const { return rawDrag_; }
    double dragVelocity() const { return dragVelocity_; }
    bool dragging() const { return dragging_; }

    // ----- Derived ---------------------------------------------------------

    /// The query is not blank (tabs and space separators trimmed).
    bool searching() const;
    /// The tiles the keyboard works on, numbered as the grid area shows them:
    /// nothing for an Ask question or an emoji search; name hits then purpose
    /// matches while searching; an open folder's available apps; the whole
    /// grid when it scrolls vertically; else the tiles of the current page.
    std::vector<Tile> currentItems() const;
    /// Pages of the grid, at least 1 (1 while searching or scrolling).
    int pageCount() const;

    // ----- Operations ------------------------------------------------------

    /// What each opening of the launcher starts from: no query, page 0, no
    /// highlight, selection, folder, hints, windows list or drag.
    void reset();
    /// Fits the rows into `height` points, within the preferred rows; moves
    /// to the new last page when the current page no longer exists.
    void fitRows(double height);
    /// Shows the page, clamped to the pages there are; a change animates and
    /// clears the highlight.
    void go(int toPage);
    /// A folder opens; for an app, `appActivated` tells the controller,
    /// which launches it and hides the launcher.
    void activate(const Tile& tile);
    /// One step back: selection, folder, search, windows list, else
    /// `hideRequested`.
    void back();
    /// Moves the highlight by `delta` (±1, ±columns) for the game controller.
    void step(int delta);

    /// The launcher keyboard: true when the key was a launcher command.
    bool handleKey(const LauncherKey& key);
    /// The same for a Qt key event (through `LauncherKey::from`).
    bool handleKey(const QKeyEvent& event);
    /// Wheel and trackpad paging: true when the event was used.
    bool handleScroll(const LauncherScroll& scroll);

    /// One step of a page drag by `dx` points at `time` seconds.
    void dragChanged(double dx, double time);
    /// Ends the drag: the strip settles on the page it points to.
    void dragEnded();

    /// The two letters of item `index`'s hint, upper case.
    static QString hint(int index);
    /// The 26 hint letters in order: "asdfghjklqwertyuiopzxcvbnm".
    static const QString& hintAlphabet();

    // ----- The strip animation ---------------------------------------------

    /// True while a page-change spring moves `dragOffset`.
    bool stripMoving() const { return strip_.has_value(); }
    /// Steps the strip spring to the clock's current time (the timer calls
    /// it; tests call it after moving a manual clock).
    void stepStrip();
    /// The timer that steps the strip; active only while it moves.
    QTimer& stripTimer() const { return *stripTimer_; }

signals:
    void presentedChanged();
    void compactChanged();
    void queryChanged();
    void pageChanged();
    void highlightChanged();
    void selectedChanged();
    void openFolderChanged();
    void hintsModeChanged();
    void showWindowsChanged();
    void hintBufferChanged();
    void keepOpenChanged();
    void columnsChanged();
    void rowsChanged();
    void rippleOriginChanged();
    void dragOffsetChanged();
    /// `reset()` ran: services with per-opening state (file results, a
    /// running Ask plan) drop it.
    void didReset();

    // What happened, for the controller to act on (the state itself only
    // changes what is shown).

    /// The app was activated: it is to launch and the launcher to hide.
    void appActivated(const QString& bundleID);
    /// The launcher is to hide.
    void hideRequested();
    /// The settings window was asked for (Ctrl+,).
    void settingsRequested();
    /// The time machine was asked for (Ctrl+Y).
    void timeMachineRequested();
    /// The offered workspace was picked (Ctrl+1 to Ctrl+9).
    void workspaceRequested(const Workspace& workspace);
    /// "All apps" was switched (Ctrl+0).
    void showAllAppsToggled();
    /// The first habit suggestion is to be saved as a workspace (Ctrl+Shift+S).
    void suggestionSaveRequested();
    /// An Ask question was submitted (Return).
    void askSubmitted(const QString& question);
    /// The Ask plan on show is to be saved as a workspace (Ctrl+S).
    void askSaveRequested();
    /// A result is to be copied (the calculator's value, an emoji), with the
    /// symbol of its confirmation.
    void copyRequested(const QString& text, const QString& symbol);
    /// A found file is to open in its default app, and the launcher to hide.
    void fileOpenRequested(const QUrl& file);

private:
    friend class LauncherStateTestAccess;
    /// The three steps of `handleKey`: Ctrl shortcuts (also in hints mode),
    /// letter hints, keys by code.
    bool handleCommandKey(const LauncherKey& key);
    bool handleHintKey(const LauncherKey& key);
    bool handleCodeKey(const LauncherKey& key);
    /// Moves the highlight by `delta` over `count` items; with `edgeFlips`
    /// a step past either end turns the page.
    void move(int delta, int count, bool edgeFlips);
    /// Stores `target` as the page and springs the strip from where it
    /// stands now to rest on it.
    void animatePage(int target, const GridMotion::Spring& spring, double initialVelocity);
    void stopStrip();
    static double nowSeconds();

    bool presented_ = false;
    bool compact_ = false;
    QString query_;
    int page_ = 0;
    std::optional<int> highlight_;
    QSet<QString> selected_;
    std::optional<QUuid> openFolder_;
    bool hintsMode_ = false;
    bool showWindows_ = false;
    QString hintBuffer_;
    bool keepOpen_ = false;
    int columns_ = 7;
    int rows_ = 5;
    GridMotion::Point rippleOrigin_{0.5, 0.5};
    double pageWidth_ = 1000;
    double dragOffset_ = 0;
    double rawDrag_ = 0;
    double dragVelocity_ = 0;
    double lastDragTime_ = 0;
    bool dragging_ = false;
    double scrollAccum_ = 0;
    /// The time of the last wheel notch, in the events' seconds.
    std::optional<double> lastNotch_;
    /// Notches closer than this are one turn of the wheel.
    static constexpr double kNotchGap = 0.1;
    QDateTime scrollCooldown_;

    struct Strip {
        double from = 0; ///< the offset where the spring started
        GridMotion::Spring spring;
        GridMotion::SpringState state;
        double lastTime = 0;
    };
    std::optional<Strip> strip_;
    QTimer* stripTimer_ = nullptr;
};

} // namespace velmora
