#pragma once

#include "platform/Screens.h"

#include <map>

namespace velmora::test {

/// Screens and pointer set by the test.
class FakeScreens : public Screens {
public:
    QList<Screen> list;
    int main = 0;
    QPointF mouse;
    std::map<int, std::function<void()>> observers;

    QList<Screen> screens() const override { return list; }
    int mainScreen() const override { return list.isEmpty() ? -1 : main; }
    QPointF pointer() const override { return mouse; }
    int observeScreens(std::function<void()> changed) override {
        observers[next] = std::move(changed);
        return next++;
    }
    void removeScreensObserver(int token) override { observers.erase(token); }

    /// Replaces the screens and tells the observers, as connecting or
    /// disconnecting a display does.
    void change(QList<Screen> screens) {
        list = std::move(screens);
        const auto copy = observers;
        for (const auto& [token, changed] : copy)
            changed();
    }

private:
    int next = 1;
};

} // namespace velmora::test
