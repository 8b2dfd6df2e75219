#pragma once

#include "platform/Screens.h"

namespace velmora::test {

/// Screens and pointer set by the test.
class FakeScreens : public Screens {
public:
    QList<Screen> list;
    int main = 0;
    QPointF mouse;

    QList<Screen> screens() const override { return list; }
    int mainScreen() const override { return list.isEmpty() ? -1 : main; }
    QPointF pointer() const override { return mouse; }
};

} // namespace velmora::test
