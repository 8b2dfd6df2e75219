#pragma once

#include "core/base/Enumeration.h"

#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace velmora {

/// Turns a stream of pointer samples (x position and time) into shake events:
/// quick strokes from side to side with enough reversals inside a short
/// window. Plain value; constant work per ordinary sample.
struct ShakeDetector {
    enum class Sensitivity { gentle, normal, firm };

    /// The three thresholds a sensitivity chooses.
    struct Thresholds {
        double minimumStroke;  // points
        double reversalWindow; // seconds
        int reversalsNeeded;
    };
    static Thresholds thresholds(Sensitivity sensitivity);

    /// A sample must move at least this far horizontally to count (points).
    static constexpr double minimumMove = 0.5;
    /// Movement against the stroke that confirms a reversal (points).
    static constexpr double reversalDistance = 8.0;
    /// After a reported shake the next one needs more than this (seconds).
    static constexpr double coolDown = 1.0;

    explicit ShakeDetector(Sensitivity sensitivity = Sensitivity::normal)
        : sensitivity(sensitivity) {}

    /// Takes one sample (points, and seconds on a clock that only moves
    /// forward); true exactly when this sample completes a shake. Only
    /// horizontal movement counts: `y` is ignored.
    bool feed(double x, double y, double time);

    Sensitivity sensitivity;
    std::optional<double> lastX;
    int direction = 0;
    double stroke = 0;
    double back = 0;
    std::vector<double> turns;
    double lastFire = -std::numeric_limits<double>::infinity();
};

/// Stored names and picker titles, in picker order.
template <> struct EnumCases<ShakeDetector::Sensitivity> {
    static constexpr std::array<EnumCase<ShakeDetector::Sensitivity>, 3> cases{{
        {ShakeDetector::Sensitivity::gentle, "gentle", "Gentle"},
        {ShakeDetector::Sensitivity::normal, "normal", "Normal"},
        {ShakeDetector::Sensitivity::firm, "firm", "Firm"},
    }};
};

} // namespace velmora
