#pragma once

#include "platform/GameControllers.h"

#include <map>

namespace velmora {

/// `GameControllers` through SDL's game-controller layer, which knows the
/// button layout of the common controllers. SDL's subsystem is started by
/// `start()` and ended with the service.
class SdlGameControllers : public GameControllers {
public:
    SdlGameControllers() = default;
    ~SdlGameControllers() override;
    SdlGameControllers(const SdlGameControllers&) = delete;
    SdlGameControllers& operator=(const SdlGameControllers&) = delete;

    bool start() override;
    void openAttached() override;
    QList<Event> poll() override;
    std::optional<QPointF> direction(int controller) const override;
    int attached() const override { return int(open_.size()); }

private:
    void open(int deviceIndex);
    void close(int instance);

    bool started_ = false;
    std::map<int, void*> open_; ///< instance id -> SDL_GameController*
};

} // namespace velmora
