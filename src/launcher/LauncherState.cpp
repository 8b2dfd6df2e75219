/*
 * Holds what the launcher shows at the moment: query, page, highlight, open folder, selection and
 * hints, and announces changes through signals. The setters emit only on a real change, and the
 * list of items is worked out from these fields on demand. Page turns and finished drags both go
 * through animatePage(), which switches the page at once and lets a timer-driven spring bring the
 * drag offset back to zero. The drag offset is shared by drags and that spring, so a new drag or a
 * jump has to stop the strip first.
 */
#include "launcher/LauncherState.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Settings.h"
#include "core/ask/AskQuery.h"
#include "core/base/Clock.h"
#include "core/base/Text.h"

#include <QTimer>

#include "launcher/search/FileSearch.h"
#include "launcher/search/SearchHits.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace velmora {

namespace {

// The field is written before the signal goes out, so a slot that reads the state sees the new
// value. Setting an equal value is silent, which lets callers set freely without causing needless
// updates.
template <typename T, typename Signal>
void assign(LauncherState* state, T& field, const T& value, Signal signal) {
    if (field == value)
        return;
    field = value;
    emit(state->*signal)();
}

/// A spring given by its response (seconds for one undamped period) and
/// damping fraction, with mass 1.
GridMotion::Spring responseSpring(double response, double dampingFraction) {
    // For the page turn's 0.45 s and 0.86, omega is about 13.96, which gives a stiffness near 195
    // and a damping near 24.
    const double omega = 2 * std::numbers::pi / response;
    return GridMotion::Spring{1, omega * omega, 2 * dampingFraction * omega};
}

/// Grid items per page; at least 1.
int perPage(int columns, int rows) {
    // Multiplied in 64 bits so that large settings cannot overflow before the clamp. The lower
    // bound of 1 keeps pageCount() from dividing by zero.
    const qint64 per = qint64(columns) * qint64(rows);
    return int(std::clamp<qint64>(per, 1, std::numeric_limits<int>::max()));
}

/// `value` cut towards zero, or `fallback` when it is not a finite number
/// that an int holds.
int truncatedOr(double value, int fallback) {
    // Checked before the cast because converting NaN or an out-of-range double to int is undefined
    // behaviour. In range, 3.9 becomes 3.
    if (!std::isfinite(value) || value >= double(std::numeric_limits<int>::max()) ||
        value <= double(std::numeric_limits<int>::min()))
        return fallback;
    return int(value);
}

} // namespace

// The cooldown starts at the epoch, long past, so the first scroll is not held back.
LauncherState::LauncherState(QObject* parent)
    : QObject(parent), scrollCooldown_(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())),
      stripTimer_(new QTimer(this)) {
    // About 60 ticks a second. stepStrip() measures the time that really passed, so a late tick
    // makes a larger step and does not slow the slide.
    stripTimer_->setInterval(16);
    stripTimer_->setTimerType(Qt::PreciseTimer);
    connect(stripTimer_, &QTimer::timeout, this, &LauncherState::stepStrip);
}

LauncherState::~LauncherState() = default;

// ----- Setters ---------------------------------------------------------------

void LauncherState::setPresented(bool v) {
    assign(this, presented_, v, &LauncherState::presentedChanged);
}
void LauncherState::setCompact(bool v) {
    assign(this, compact_, v, &LauncherState::compactChanged);
}
void LauncherState::setQuery(const QString& v) {
    assign(this, query_, v, &LauncherState::queryChanged);
}
void LauncherState::setPage(int v) {
    assign(this, page_, v, &LauncherState::pageChanged);
}
void LauncherState::setHighlight(const std::optional<int>& v) {
    assign(this, highlight_, v, &LauncherState::highlightChanged);
}
void LauncherState::setSelected(const QSet<QString>& v) {
    assign(this, selected_, v, &LauncherState::selectedChanged);
}
void LauncherState::setOpenFolder(const std::optional<QUuid>& v) {
    assign(this, openFolder_, v, &LauncherState::openFolderChanged);
}
void LauncherState::setHintsMode(bool v) {
    assign(this, hintsMode_, v, &LauncherState::hintsModeChanged);
}
void LauncherState::setShowWindows(bool v) {
    assign(this, showWindows_, v, &LauncherState::showWindowsChanged);
}
void LauncherState::setHintBuffer(const QString& v) {
    assign(this, hintBuffer_, v, &LauncherState::hintBufferChanged);
}
void LauncherState::setKeepOpen(bool v) {
    assign(this, keepOpen_, v, &LauncherState::keepOpenChanged);
}
void LauncherState::setColumns(int v) {
    assign(this, columns_, v, &LauncherState::columnsChanged);
}
void LauncherState::setRows(int v) {
    assign(this, rows_, v, &LauncherState::rowsChanged);
}
void LauncherState::setRippleOrigin(GridMotion::Point v) {
    assign(this, rippleOrigin_, v, &LauncherState::rippleOriginChanged);
}
void LauncherState::setDragOffset(double v) {
    assign(this, dragOffset_, v, &LauncherState::dragOffsetChanged);
}

// ----- Derived ---------------------------------------------------------------

bool LauncherState::searching() const {
    // A query of nothing but spaces does not count as a search, so the grid stays on show.
    return !Text::trimmedSpaces(query_).isEmpty();
}

// The first source that applies wins: a question gives nothing, then come search hits, the open
// folder and the grid. Highlight and hint indices count into this list, so they hold only as long
// as its sources stay the same.
std::vector<Tile> LauncherState::currentItems() const {
    const Grid& grid = Grid::shared();
    std::vector<Tile> items;
    if (AskQuery::parse(query_))
        return items;
    if (searching()) {
        const SearchHits hits = SearchHits::of(grid, query_);
        items.reserve(size_t(hits.size()));
        // Hits by name come before hits by purpose, so Return without a highlight prefers a name
        // match.
        for (const QStringList* list : {&hits.names, &hits.purposes})
            for (const QString& id : *list)
                items.push_back(Tile::app(id));
        return items;
    }
    if (openFolder_) {
        // If the board no longer has the folder, control falls through to the grid instead of
        // showing an empty list.
        if (const std::optional<Folder> folder = grid.board().folder(*openFolder_)) {
            const auto& apps = AppCatalog::shared().apps();
            for (const QString& id : folder->apps) {
                // A folder can still list apps that are missing from the catalogue or hidden;
                // these are skipped and take up no index.
                if (apps.contains(id) && !grid.board().hidden.contains(id))
                    items.push_back(Tile::app(id));
            }
            return items;
        }
    }
    std::vector<Tile> tiles = grid.visibleTiles();
    if (Settings::shared().prefs().scroll == Prefs::Scroll::vertical)
        return tiles;
    const qint64 per = perPage(columns_, rows_);
    // A page beyond the last is read as the last. With 80 tiles and 35 to a page, page 2 starts at
    // 70 and holds the remaining 10.
    const qint64 p = std::min(page_, pageCount() - 1);
    const qint64 start = std::max<qint64>(p * per, 0);
    // Also covers an empty grid, where the count is 1 page and start and size are both 0.
    if (start >= qint64(tiles.size()))
        return items;
    const qint64 end = std::min<qint64>(start + per, qint64(tiles.size()));
    items.assign(std::make_move_iterator(tiles.begin() + start),
                 std::make_move_iterator(tiles.begin() + end));
    return items;
}

// Never below 1, even with no tiles, so count - 1 is a valid page index. Vertical scrolling and
// search results form one page.
int LauncherState::pageCount() const {
    if (Settings::shared().prefs().scroll == Prefs::Scroll::vertical || searching())
        return 1;
    // Kept in floating point so that a partly filled page counts: 80 / 35 is 2.29, which rounds up
    // to 3.
    const double n = double(Grid::shared().visibleTiles().size());
    const double per = perPage(columns_, rows_);
    return std::max(1, int(std::ceil(n / per)));
}

// ----- Operations ------------------------------------------------------------

void LauncherState::reset() {
    setQuery(QString());
    // Stopping the strip before the page and offset are cleared keeps a pending tick from moving
    // the grid again after the reset.
    stopStrip();
    setPage(0);
    setHighlight(std::nullopt);
    setSelected({});
    setOpenFolder(std::nullopt);
    setHintsMode(false);
    setHintBuffer(QString());
    setKeepOpen(false);
    setShowWindows(false);
    setDragOffset(0);
    dragging_ = false;
    FileSearch::shared().update(QString()); // drops file results left from the last opening
    // Sent last, so listeners find all the fields above already cleared.
    emit didReset();
}

void LauncherState::fitRows(double height) {
    const Prefs& prefs = Settings::shared().prefs();
    const bool compactMode = prefs.mode == Prefs::Mode::compact;
    const double icon = compactMode ? prefs.compactIconSize : prefs.iconSize;
    const int limit = compactMode ? prefs.compactRows : prefs.rows;
    const double gap = prefs.showLabels ? 26 : 18;
    const double label = prefs.showLabels ? 25 : 0;
    // The sizes may come from a damaged or imported setting: a zero or
    // negative divisor, or a quotient no int holds, fits one row.
    const double divisor = gap + label + icon;
    // The gap is added to the height because n rows have only n - 1 gaps between them. With height
    // 600, icon 64 and labels on, 626 / 115 is 5.44, so 5 rows fit; a limit of 4 would then cut
    // that to 4.
    const int fit = divisor > 0 ? truncatedOr((height + gap) / divisor, 1) : 1;
    // The outer maximum guards against a limit of zero or less in the settings.
    const int n = std::max(1, std::min(fit, limit));
    if (n == rows_)
        return;
    setRows(n);
    // Counted after setRows(), since pageCount() reads the new row number. More rows mean fewer
    // pages, and the current page may have gone.
    const int count = pageCount();
    if (page_ >= count) {
        stopStrip();
        setDragOffset(0);
        setPage(count - 1);
    }
}

// Out-of-range requests stop at the ends, so callers can pass page_ - 1 from page 0. When the page
// does not change, the highlight survives, and move() depends on that.
void LauncherState::go(int toPage) {
    const int target = std::max(0, std::min(toPage, pageCount() - 1));
    if (target == page_)
        return;
    animatePage(target, responseSpring(0.45, 0.86), 0);
    // The highlight is an index within the page and would point at an unrelated tile on the new
    // one.
    setHighlight(std::nullopt);
}

void LauncherState::activate(const Tile& tile) {
    if (const QString* app = tile.asApp()) {
        emit appActivated(*app);
    } else if (const Folder* folder = tile.asFolder()) {
        setOpenFolder(folder->id);
    }
}

// Undoes one layer per call, in this order: selection, folder, query, windows view. Only when none
// is left does it ask to hide, so Escape during a search clears the text first.
void LauncherState::back() {
    if (!selected_.isEmpty()) {
        setSelected({});
    } else if (openFolder_) {
        setOpenFolder(std::nullopt);
        setHighlight(std::nullopt);
    } else if (searching()) {
        setQuery(QString());
        setHighlight(std::nullopt);
    } else if (showWindows_) {
        setShowWindows(false);
    } else {
        emit hideRequested();
    }
}

void LauncherState::step(int delta) {
    const int count = int(currentItems().size());
    if (count == 0)
        return;
    if (!highlight_) {
        setHighlight(0);
        return;
    }
    // Only single steps may turn the page; a larger delta is clamped within the current items.
    move(delta, count, !searching() && !openFolder_ && (delta == 1 || delta == -1));
}

void LauncherState::move(int delta, int count, bool edgeFlips) {
    if (count < 1)
        return;
    // With no highlight, a step of 1 lands on index 0 and a step of -1 on the last item, count -
    // 1. The sum is taken in 64 bits so that it cannot overflow.
    const qint64 target = highlight_   ? qint64(*highlight_) + delta
                          : delta >= 1 ? qint64(delta) - 1
                                       : qint64(count) + delta;
    if (edgeFlips && (target < 0 || target >= count)) {
        const int old = page_;
        go(target >= count ? page_ + 1 : page_ - 1);
        // At the first or last page go() changes nothing, so the highlight stays on the edge item.
        if (page_ == old)
            return;
        // Has to follow go(), which clears the highlight. The page has already switched, so
        // currentItems() gives the new page and a step to the left lands on its last item.
        setHighlight(target < 0 ? int(currentItems().size()) - 1 : 0);
        return;
    }
    setHighlight(int(std::clamp<qint64>(target, 0, count - 1)));
}

// ----- Drag ------------------------------------------------------------------

void LauncherState::dragChanged(double dx, double time) {
    // Covers a change that arrives without a start, with the same setup handleScroll() does for
    // one.
    if (!dragging_) {
        // A drag caught during a settle starts where the strip stands.
        stopStrip();
        dragging_ = true;
        rawDrag_ = dragOffset_;
        dragVelocity_ = 0;
        lastDragTime_ = time;
    }
    // The raw drag and the offset to draw come back as separate values. The raw one feeds the next
    // step, while only the drawn one reaches the view.
    const GridMotion::DragStep next = GridMotion::dragStep(
        {rawDrag_, dragVelocity_, lastDragTime_}, dx, time, page_, pageCount(), pageWidth_);
    rawDrag_ = next.state.rawDrag;
    dragVelocity_ = next.state.velocity;
    lastDragTime_ = next.state.lastTime;
    setDragOffset(next.offset);
}

void LauncherState::dragEnded() {
    // An end without a drag, or a second end, must not start another settle.
    if (!dragging_)
        return;
    dragging_ = false;
    const GridMotion::Settle settle =
        GridMotion::settle(page_, dragOffset_, dragVelocity_, pageWidth_, pageCount());
    // Saved first because animatePage() changes page_. A drag that springs back to the same page
    // keeps its highlight.
    const int old = page_;
    animatePage(settle.target, GridMotion::kSettleSpring, settle.initialVelocity);
    if (settle.target != old)
        setHighlight(std::nullopt);
    rawDrag_ = 0;
}

// ----- Strip animation -------------------------------------------------------

double LauncherState::nowSeconds() {
    return double(Clock::current().now().toMSecsSinceEpoch()) / 1000.0;
}

void LauncherState::animatePage(int target, const GridMotion::Spring& spring,
                                double initialVelocity) {
    // Where the strip stands now, in the coordinates of the target page: the
    // drawn position (offset - page * width) stays put when the page changes.
    const double from = dragOffset_ + double(target - page_) * pageWidth_;
    setPage(target);
    // With less than half a point to go there is nothing to animate. The negated test also catches
    // a NaN width along with zero and negative ones.
    if (std::fabs(from) < 0.5 || !(pageWidth_ > 0)) {
        stopStrip();
        setDragOffset(0);
        return;
    }
    // Replaces any slide under way; its progress starts at 0 and runs towards 1.
    strip_ = Strip{from, spring, {0, initialVelocity}, nowSeconds()};
    setDragOffset(from);
    stripTimer_->start();
}

void LauncherState::stepStrip() {
    if (!strip_)
        return;
    const double now = nowSeconds();
    // The time comes from the wall clock, which can be set back; a negative step is treated as no
    // time passed.
    const double dt = std::max(0.0, now - strip_->lastTime);
    strip_->lastTime = now;
    strip_->state = GridMotion::springStep(strip_->state, dt, strip_->spring);
    // At rest: within half a point of the target, slower than 5 points/s.
    const double left = std::fabs(strip_->from * (1 - strip_->state.progress));
    const double speed = std::fabs(strip_->from * strip_->state.velocity);
    // Both conditions are needed: a spring that overshoots passes the target at speed, and
    // distance alone would cut it off there.
    if (left <= 0.5 && speed <= 5) {
        stopStrip();
        setDragOffset(0);
        return;
    }
    // From 700, a progress of 0.75 leaves 175. Overshoot takes the progress above 1 and the offset
    // to the other side of zero.
    setDragOffset(strip_->from * (1 - strip_->state.progress));
}

// Leaves the drag offset where it is, so a drag can pick it up from there. A caller that jumps to
// a page has to zero it as well.
void LauncherState::stopStrip() {
    strip_.reset();
    stripTimer_->stop();
}

// ----- Hints -----------------------------------------------------------------

const QString& LauncherState::hintAlphabet() {
    // hint() divides by 26, so the number of letters here has to stay in step with it.
    static const QString alphabet = QStringLiteral("asdfghjklqwertyuiopzxcvbnm");
    return alphabet;
}

QString LauncherState::hint(int index) {
    const QString& a = hintAlphabet();
    const int i = std::max(0, index);
    // The first letter changes once every 26 items: index 1 is "AS", 26 is "SA" and 27 is "SS".
    // Index 676 wraps round to "AA", and negative indices count as 0.
    return (QString(a.at((i / 26) % 26)) + a.at(i % 26)).toUpper();
}

} // namespace velmora
