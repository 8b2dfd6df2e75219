#include "core/summon/ShakeDetector.h"

#include <algorithm>
#include <cmath>

namespace velmora {

ShakeDetector::Thresholds ShakeDetector::thresholds(Sensitivity sensitivity) {
    switch (sensitivity) {
    case Sensitivity::gentle:
        return {40.0, 0.8, 3};
    case Sensitivity::normal:
        return {70.0, 0.7, 4};
    case Sensitivity::firm:
        return {110.0, 0.65, 5};
    }
    return {70.0, 0.7, 4};
}

bool ShakeDetector::feed(double x, double /*y*/, double time) {
    const Thresholds limits = thresholds(sensitivity);

    // Every sample moves lastX, also one too small to count, so slow creeping
    // never adds up.
    if (!lastX || std::fabs(x - *lastX) < minimumMove) {
        lastX = x;
        return false;
    }
    const double dx = x - *lastX;
    const int d = dx > 0 ? 1 : -1;

    if (direction == 0) {
        direction = d;
        stroke = std::fabs(dx);
        lastX = x;
        return false;
    }
    if (d == direction) {
        stroke += std::fabs(dx);
        back = 0;
        lastX = x;
        return false;
    }

    // A small wobble against the stroke does not end it.
    back += std::fabs(dx);
    if (back < reversalDistance) {
        lastX = x;
        return false;
    }

    // The reversal is confirmed; a short stroke breaks the series.
    if (stroke >= limits.minimumStroke)
        turns.push_back(time);
    else
        turns.clear();
    direction = d;
    stroke = back;
    back = 0;
    std::erase_if(turns, [&](double t) { return time - t > limits.reversalWindow; });

    if (static_cast<int>(turns.size()) >= limits.reversalsNeeded && time - lastFire > coolDown) {
        turns.clear();
        lastFire = time;
        lastX = x;
        return true;
    }
    lastX = x;
    return false;
}

} // namespace velmora
