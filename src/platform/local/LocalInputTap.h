#pragma once

#include "platform/InputTap.h"

namespace velmora {

/// An X11 client cannot read another program's trackpad gestures, and a
/// system-wide pinch is delivered to no ordinary program: the tap never
/// starts, so the caller tells the user.
class LocalInputTap : public InputTap {
public:
    bool start(Handler) override { return false; }
    void stop() override {}
};

} // namespace velmora
