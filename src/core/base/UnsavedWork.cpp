#include "core/base/UnsavedWork.h"

#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace velmora {

namespace {

/// Never destroyed: a quit's watch may read it until the process ends.
struct Count {
    std::mutex lock;
    std::condition_variable changed;
    /// The stores' marks set now, by owner and file.
    std::set<std::pair<const void*, int>> marked;
    /// Writes in flight or queued.
    int held = 0;
    /// The stores' looks that their files are there.
    std::map<const void*, std::function<bool()>> looks;

    int unsaved() const { return int(marked.size()) + held; }
};

Count& theCount() {
    static auto* count = new Count;
    return *count;
}

/// Changes the count under its lock and wakes the waiters when it has
/// fallen to zero.
template <typename Change> void change(Change apply) {
    Count& c = theCount();
    bool none = false;
    {
        const std::lock_guard guard(c.lock);
        apply(c);
        none = c.unsaved() == 0;
    }
    if (none)
        c.changed.notify_all();
}

} // namespace

int UnsavedWork::count() {
    Count& c = theCount();
    const std::lock_guard guard(c.lock);
    return c.unsaved();
}

void UnsavedWork::mark(const void* owner, bool unsaved, int what) {
    change([&](Count& c) {
        if (unsaved)
            c.marked.emplace(owner, what);
        else
            c.marked.erase({owner, what});
    });
}

void UnsavedWork::forget(const void* owner) {
    change([owner](Count& c) {
        auto at = c.marked.lower_bound({owner, std::numeric_limits<int>::min()});
        while (at != c.marked.end() && at->first == owner)
            at = c.marked.erase(at);
        c.looks.erase(owner);
    });
}

void UnsavedWork::look(const void* owner, std::function<bool()> allThere) {
    Count& c = theCount();
    const std::lock_guard guard(c.lock);
    c.looks[owner] = std::move(allThere);
}

UnsavedWork::Hold UnsavedWork::hold() {
    change([](Count& c) { ++c.held; });
    return Hold(static_cast<const void*>(&theCount()),
                [](const void*) { change([](Count& c) { --c.held; }); });
}

void UnsavedWork::wake() {
    Count& c = theCount();
    {
        // Taken so that a waiter between its look and its wait sees the wake.
        const std::lock_guard guard(c.lock);
    }
    c.changed.notify_all();
}

bool UnsavedWork::waitOnce(const void* stop, bool (*ask)(const void*)) {
    Count& c = theCount();
    std::unique_lock wait(c.lock);
    c.changed.wait(wait, [&] { return c.unsaved() == 0 || ask(stop); });
    return c.unsaved() == 0;
}

bool UnsavedWork::runIfNone(void* then, void (*run)(void*)) {
    Count& c = theCount();
    const std::lock_guard guard(c.lock);
    if (c.unsaved() != 0)
        return false;
    for (const auto& [owner, allThere] : c.looks)
        if (!allThere())
            return false;
    run(then);
    return true;
}

} // namespace velmora
