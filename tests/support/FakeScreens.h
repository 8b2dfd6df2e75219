#pragma once

#include "core/base/Observers.h"
#include "platform/Screens.h"

namespace velmora::test {

/// Screens and pointer set by the test.
class FakeScreens : public Screens {
public:
    QList<Screen> list;
    int main = 0;
    QPointF mouse;
    Observers<void()> observers;

    QList<Screen> screens() const override { return list; }
    int mainScreen() const override { return list.isEmpty() ? -1 : main; }
    QPointF pointer() const override { return mouse; }
    int observeScreens(std::function<void()> changed) override {
        return observers.add(std::move(changed));
    }
    void removeScreensObserver(int token) override { observers.remove(token); }

    /// Replaces the screens and tells the observers, as connecting or
    /// disconnecting a display does.
    void change(QList<Screen> screens) {
        list = std::move(screens);
        observers.notify();
    }
};

} // namespace velmora::test
