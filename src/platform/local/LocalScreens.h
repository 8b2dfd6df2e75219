#pragma once

#include "platform/Screens.h"

namespace velmora {

/// Qt's screens, converted from Qt's top-left-origin desktop coordinates to
/// bottom-left-origin frames measured from the primary screen.
class LocalScreens : public Screens {
public:
    QList<Screen> screens() const override;
    int mainScreen() const override;
    QPointF pointer() const override;
};

} // namespace velmora
