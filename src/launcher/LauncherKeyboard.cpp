// The launcher keyboard and the wheel and trackpad paging of LauncherState.

#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/ask/AskQuery.h"
#include "core/base/Clock.h"
#include "core/search/Calculator.h"
#include "core/search/EmojiSearch.h"
#include "launcher/LauncherInput.h"
#include "launcher/LauncherState.h"
#include "launcher/search/FileSearch.h"
#include "platform/MotionPreference.h"
#include "platform/Platform.h"
#include "smart/AskEngine.h"
#include "smart/HabitCenter.h"

#include <QKeyEvent>

#include <cmath>

namespace velmora {

bool LauncherState::handleKey(const QKeyEvent& event) {
    return handleKey(LauncherKey::from(event));
}

// Returns whether the key was used. The order matters: in hints mode Escape has to leave the hints
// before handleCodeKey could turn it into back().
bool LauncherState::handleKey(const LauncherKey& key) {
    // 1. Command (Ctrl here) shortcuts work everywhere, also in hints mode.
    if (key.command)
        return handleCommandKey(key);
    // 2. Letter hints.
    if (hintsMode_)
        return handleHintKey(key);
    // 3. Keys by code.
    return handleCodeKey(key);
}

// Matches on characters alone, so Ctrl with a named key such as Return, whose characters are
// empty, ends in false.
bool LauncherState::handleCommandKey(const LauncherKey& key) {
    const QString& chars = key.characters;
    if (chars == QLatin1String(",")) {
        emit settingsRequested();
        return true;
    }
    bool isNumber = false;
    const int n = chars.toInt(&isNumber, 10);
    // With three workspaces shown, Ctrl+3 asks for index 2, while Ctrl+4 matches nothing further
    // down and returns false. Zero is kept out of the range because it has its own shortcut below.
    if (isNumber && n >= 1 && n <= 9) {
        const QList<Workspace> shown = WorkspaceLibrary::shared().shownWorkspaces();
        if (shown.size() >= n) {
            emit workspaceRequested(shown.at(n - 1));
            return true;
        }
    }
    // Shift makes the character "S", hence the lower-casing. The letter shortcuts below compare
    // without it and so answer only to the unshifted key. If neither branch has anything to save,
    // the key is reported as unused.
    if (chars.toLower() == QLatin1String("s")) {
        if (key.shift && !HabitCenter::shared().suggestions().isEmpty()) {
            emit suggestionSaveRequested();
            return true;
        }
        // A plan on show in the Ask panel is saved.
        if (!key.shift && AskQuery::parse(query_) && AskEngine::shared().phase().plan()) {
            emit askSaveRequested();
            return true;
        }
    }
    if (chars == QLatin1String("y")) {
        emit timeMachineRequested();
        return true;
    }
    if (chars == QLatin1String("0")) {
        emit showAllAppsToggled();
        if (page_ != 0) {
            // This jumps to the first page without a slide. A running strip has to stop first, or
            // its next tick would overwrite the zero offset.
            stopStrip();
            setDragOffset(0);
            setPage(0);
        }
        return true;
    }
    if (chars == QLatin1String("w") || chars == QLatin1String("q")) {
        emit hideRequested();
        return true;
    }
    return false;
}

// Returns true on every path, so while hints are on no key without Ctrl gets past this method, not
// even a letter that fits no hint.
bool LauncherState::handleHintKey(const LauncherKey& key) {
    const QString& chars = key.characters;
    if (key.code == LauncherKey::escape || key.code == LauncherKey::tab) {
        setHintsMode(false);
        setHintBuffer(QString());
        return true;
    }
    if (key.code == LauncherKey::deleteKey) {
        // On an empty buffer the length stays at 0, and the setter then sees no change and emits
        // nothing.
        setHintBuffer(hintBuffer_.left(std::max<qsizetype>(0, hintBuffer_.size() - 1)));
        return true;
    }
    if (chars.isEmpty())
        return true;
    const QChar letter = chars.at(0).toLower();
    if (!hintAlphabet().contains(letter))
        return true;
    // Compared in lower case but stored in upper case, because hint() returns upper-case pairs and
    // the match below is exact.
    setHintBuffer(hintBuffer_ + letter.toUpper());
    if (hintBuffer_.size() >= 2) {
        // The items are fetched when the pair is complete, so the labels are matched against what
        // is current at that moment. "AS" picks index 1 and "SA" index 26. Beyond 676 items the
        // labels repeat, and the lowest index wins.
        const std::vector<Tile> items = currentItems();
        for (size_t i = 0; i < items.size(); ++i) {
            if (hint(int(i)) == hintBuffer_) {
                // Hints are closed before the tile is activated, so whatever reacts to the
                // activation already sees the mode off.
                setHintsMode(false);
                setHintBuffer(QString());
                activate(items[i]);
                return true;
            }
        }
        // A pair that fits no item is thrown away, but hints mode stays on for another try.
        setHintBuffer(QString());
    }
    return true;
}

bool LauncherState::handleCodeKey(const LauncherKey& key) {
    switch (key.code) {
    case LauncherKey::tab:
        // With hints turned off in the settings, Tab is left to the caller.
        if (!Settings::shared().prefs().hints)
            return false;
        setHintsMode(true);
        setHintBuffer(QString());
        return true;
    case LauncherKey::escape:
        back();
        return true;
    case LauncherKey::returnKey:
    case LauncherKey::enter: {
        // A question takes Return before any other use of the text; currentItems() is empty for
        // such a query anyway.
        if (const std::optional<QString> question = AskQuery::parse(query_)) {
            // Planning is the Ask engine's, which hears of the question.
            emit askSubmitted(*question);
            return true;
        }
        const std::vector<Tile> items = currentItems();
        // Without a highlight, Return opens the first item. An index past the end, left from a
        // longer list, fails the range check and falls through to the answers below.
        const int i = highlight_.value_or(0);
        if (i >= 0 && size_t(i) < items.size()) {
            activate(items[size_t(i)]);
            return true;
        }
        // Reached only when no tile was activated, so an app match beats a calculation, which in
        // turn beats emoji and files.
        if (searching()) {
            if (const std::optional<double> value = Calculator::evaluate(query_)) {
                emit copyRequested(Calculator::format(*value), QStringLiteral("equal.circle"));
                return true;
            }
        }
        if (query_.startsWith(QLatin1Char(':'))) {
            const std::vector<EmojiSearch::Hit> hits = EmojiSearch::search(query_, 24);
            if (!hits.empty()) {
                emit copyRequested(hits.front().emoji, QStringLiteral("face.smiling"));
                return true;
            }
        }
        // The first file found for the text as it stands now: a list still
        // answering an older text is never opened.
        if (searching()) {
            const QList<QUrl> files = FileSearch::shared().resultsFor(query_);
            if (!files.isEmpty()) {
                emit fileOpenRequested(files.first());
                return true;
            }
        }
        // Return counts as used even when nothing was found to open or copy.
        return true;
    }
    case LauncherKey::left:
    case LauncherKey::right: {
        const int delta = key.code == LauncherKey::left ? -1 : 1;
        // On the plain grid with nothing highlighted, the arrows turn pages instead of starting a
        // highlight.
        if (!highlight_ && !searching() && !openFolder_) {
            go(page_ + delta);
            return true;
        }
        // While typing with no highlight, left and right stay unused here so that the caller can
        // have them.
        if (!highlight_ && searching())
            return false;
        // Running off the edge turns the page only on the plain grid; in a folder or in search
        // results move() stops at the first or last item.
        move(delta, int(currentItems().size()), !searching() && !openFolder_);
        return true;
    }
    case LauncherKey::down:
    case LauncherKey::up: {
        // The first press of either key only places the highlight on the first item; moving by
        // rows starts with the second.
        if (!highlight_) {
            setHighlight(0);
            return true;
        }
        // One row is `columns_` items: with 7 columns, Down takes index 9 to 16. Past the end,
        // move() clamps to the last item.
        const int delta = key.code == LauncherKey::down ? columns_ : -columns_;
        move(delta, int(currentItems().size()), false);
        return true;
    }
    default:
        return false;
    }
}

// Returns false where paging does not apply, leaving the scroll to the caller. Otherwise the
// scroll is used up, even when it turns no page.
bool LauncherState::handleScroll(const LauncherScroll& scroll) {
    const Prefs& prefs = Settings::shared().prefs();
    if (prefs.scroll == Prefs::Scroll::vertical || searching() || openFolder_)
        return false;

    // A live drag follows precise deltas, unless the desktop asks to reduce
    // motion: pages then change a step at a time.
    if (prefs.moraMotion && !desktopReducesMotion() && scroll.precise) {
        // Momentum is swallowed: dragEnded() already settles the strip with the drag's own
        // velocity, and coasting deltas would disturb that.
        if (scroll.momentumPhase != LauncherScroll::noPhase)
            return true;
        const double d = std::fabs(scroll.dy) > std::fabs(scroll.dx) ? scroll.dy : scroll.dx;
        if (scroll.phase & LauncherScroll::began) {
            stopStrip();
            dragging_ = true;
            // Starting from the offset on screen lets a drag catch a strip in mid-slide without a
            // jump.
            rawDrag_ = dragOffset_;
            dragVelocity_ = 0;
            lastDragTime_ = scroll.time;
        }
        // Phases are bit flags and the tests are independent, so an event marked both began and
        // changed sets up the drag and then applies its own delta.
        if (scroll.phase & LauncherScroll::changed)
            dragChanged(d, scroll.time);
        if (scroll.phase & (LauncherScroll::ended | LauncherScroll::cancelled))
            dragEnded();
        return true;
    }

    const double d = std::fabs(scroll.dy) >= std::fabs(scroll.dx) ? scroll.dy : scroll.dx;
    const bool classic = scroll.phase == LauncherScroll::noPhase &&
                         scroll.momentumPhase == LauncherScroll::noPhase && !scroll.precise;
    const QDateTime now = Clock::current().now();
    if (classic) {
        // A mouse wheel here reports one line a notch, without the
        // acceleration that makes one quick turn a single long event
        // elsewhere: the first notch of a run turns one page, and the
        // notches that follow it within 0.1 s belong to the same turn.
        const bool freshTurn =
            !lastNotch_ || scroll.time < *lastNotch_ || scroll.time - *lastNotch_ > kNotchGap;
        // Recorded for dropped notches too, so the gap is measured from the previous notch and not
        // from the one that turned the page. Notches at 0, 0.08 and 0.16 s are therefore one turn.
        // A time stamp that runs backwards starts a fresh turn.
        lastNotch_ = scroll.time;
        if (!freshTurn || d == 0)
            return true;
        go(d < 0 ? page_ + 1 : page_ - 1);
        scrollAccum_ = 0;
        // This cooldown holds back the precise steps below; classic notches do not consult it.
        scrollCooldown_ = now.addMSecs(450);
        return true;
    }
    if (scroll.phase & LauncherScroll::began)
        scrollAccum_ = 0;
    // Deltas that arrive during the cooldown are dropped and not saved up, so the tail of one
    // swipe cannot turn a second page as soon as the wait is over.
    if (now <= scrollCooldown_)
        return true;
    // The sign flips because a negative delta moves the content left or up, towards the next page.
    // Three deltas of -20 bring the sum to 60, which passes 50 and goes one page forward; exactly
    // 50 is not enough.
    scrollAccum_ -= d;
    if (std::fabs(scrollAccum_) <= 50)
        return true;
    go(scrollAccum_ > 0 ? page_ + 1 : page_ - 1);
    scrollAccum_ = 0;
    scrollCooldown_ = now.addMSecs(450);
    return true;
}

} // namespace velmora
