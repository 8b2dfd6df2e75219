#pragma once

#include <QString>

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

    /// The cases in picker order.
    static constexpr std::array<Sensitivity, 3> allSensitivities{
        Sensitivity::gentle, Sensitivity::normal, Sensitivity::firm};
    /// The stored form of a sensitivity, equal to its case name.
    static QString rawValue(Sensitivity sensitivity);
    /// The sensitivity with this exact stored form; nullopt for any other text.
    static std::optional<Sensitivity> sensitivityNamed(const QString& rawValue);
    /// The caption shown in the settings.
    static QString title(Sensitivity sensitivity);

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

} // namespace velmora
