#pragma once

#include "platform/MotionPreference.h"

#include <map>

namespace velmora::test {

/// Reduce motion as set by the test; off by default.
class FakeMotionPreference : public MotionPreference {
public:
    bool reduce = false;
    std::map<int, std::function<void()>> observers;

    bool reduceMotion() const override { return reduce; }
    int observeMotion(std::function<void()> changed) override {
        observers[next] = std::move(changed);
        return next++;
    }
    void removeMotionObserver(int token) override { observers.erase(token); }

    /// Turns the setting on or off and tells the observers, as the desktop
    /// does when the user changes it.
    void set(bool on) {
        reduce = on;
        const auto copy = observers;
        for (const auto& [token, changed] : copy)
            changed();
    }

private:
    int next = 1;
};

} // namespace velmora::test
