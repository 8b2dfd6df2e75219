#pragma once

#include "platform/InputTap.h"

namespace velmora::test {

/// A tap that starts when `allowed` and delivers what the test sends.
class FakeInputTap : public InputTap {
public:
    bool allowed = true;
    Handler handler;
    int starts = 0;
    bool start(Handler h) override {
        ++starts;
        if (!allowed)
            return false;
        handler = std::move(h);
        return true;
    }
    void stop() override { handler = nullptr; }
    void send(const Event& event) {
        if (handler)
            handler(event);
    }
};

} // namespace velmora::test
