#pragma once

#include "core/base/Observers.h"
#include "platform/MotionPreference.h"

namespace velmora::test {

/// Reduce motion as set by the test; off by default.
class FakeMotionPreference : public MotionPreference {
public:
    bool reduce = false;
    Observers<void()> observers;

    bool reduceMotion() const override { return reduce; }
    int observeMotion(std::function<void()> changed) override {
        return observers.add(std::move(changed));
    }
    void removeMotionObserver(int token) override { observers.remove(token); }

    /// Turns the setting on or off and tells the observers, as the desktop
    /// does when the user changes it.
    void set(bool on) {
        reduce = on;
        observers.notify();
    }
};

} // namespace velmora::test
