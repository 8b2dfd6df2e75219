#pragma once

#include <functional>
#include <memory>

namespace velmora {

/// How much of what the quit saves is not on the disk yet, for the whole
/// process: a store marks what it holds as unsaved while its file lacks a
/// change (a delayed save pending) and as saved once written; a write on a
/// writer or in flight holds the count up until it has landed. A quit whose
/// main thread is held up may end the process from another thread only
/// while nothing is unsaved: nothing would be lost. Any thread.
class UnsavedWork {
public:
    /// What is unsaved now, across every store.
    static int count();
    /// Marks what `owner` keeps as unsaved, or as saved; `what` tells apart
    /// the files of one owner.
    static void mark(const void* owner, bool unsaved, int what = 0);
    /// Forgets the marks and the look of `owner`, which is ending.
    static void forget(const void* owner);
    /// A look that `owner`'s files are all there (a file gone since is
    /// written again at the quit): asked by `whileNone`, on its thread.
    static void look(const void* owner, std::function<bool()> allThere);

    /// Counts as unsaved while any copy lives: a write in flight.
    using Hold = std::shared_ptr<const void>;
    static Hold hold();
    /// `work`, counted as unsaved until it has run or is dropped unrun: a
    /// write queued on a writer.
    template <typename Work> static auto counted(Work work) {
        return [work = std::move(work), held = hold()]() mutable { work(); };
    }

    /// Waits until nothing is unsaved or `stop` returns true; `stop` is asked
    /// again whenever the count falls to zero or `wake` is called. True when
    /// nothing is unsaved.
    template <typename Stop> static bool waitUntilNone(Stop stop);
    /// Wakes every `waitUntilNone` to ask its `stop` again.
    static void wake();
    /// Runs `then` while nothing is unsaved, with nothing marked or held
    /// meanwhile (a mark waits until it returns); false, without running it,
    /// when something is unsaved. `then` may end the process.
    template <typename Then> static bool whileNone(Then then);

private:
    static bool waitOnce(const void* stop, bool (*ask)(const void*));
    static bool runIfNone(void* then, void (*run)(void*));
};

template <typename Stop> bool UnsavedWork::waitUntilNone(Stop stop) {
    return waitOnce(&stop, [](const void* s) { return (*static_cast<const Stop*>(s))(); });
}

template <typename Then> bool UnsavedWork::whileNone(Then then) {
    return runIfNone(&then, [](void* t) { (*static_cast<Then*>(t))(); });
}

} // namespace velmora
