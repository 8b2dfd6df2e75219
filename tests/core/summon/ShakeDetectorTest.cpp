#include "core/summon/ShakeDetector.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora;
using Sensitivity = ShakeDetector::Sensitivity;

namespace {

struct Sample {
    double x;
    double time;
};

/// Alternating strokes: `runs` runs of `perRun` samples moving by `step`
/// points each, the first run growing x, one sample every `dt` seconds; the
/// k-th sample (k from 1) is at time k × dt.
std::vector<Sample> strokes(int runs, int perRun, double step, double dt, double startX = 500) {
    std::vector<Sample> samples;
    double x = startX;
    int k = 1;
    for (int run = 0; run < runs; ++run) {
        const double sign = run % 2 == 0 ? 1.0 : -1.0;
        for (int i = 0; i < perRun; ++i, ++k) {
            x += sign * step;
            samples.push_back({x, k * dt});
        }
    }
    return samples;
}

/// The 1-based positions of the samples that reported a shake.
std::vector<int> fires(ShakeDetector& detector, const std::vector<Sample>& samples) {
    std::vector<int> result;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (detector.feed(samples[i].x, 0, samples[i].time))
            result.push_back(static_cast<int>(i) + 1);
    }
    return result;
}

} // namespace

TEST(ShakeDetectorTest, SensitivitiesOnAlternatingStrokes) {
    // Sixty samples at 120 per second, runs of ten moves of 12 points.
    const auto samples = strokes(6, 10, 12, 1.0 / 120);
    struct Row {
        Sensitivity sensitivity;
        bool leadingSample; // a sample at x 500, time 0, before the strokes
        std::vector<int> expected;
    };
    const Row rows[] = {
        {Sensitivity::normal, false, {41}},
        {Sensitivity::gentle, false, {31}},
        // The first stroke covers only 108 points: below firm's 110.
        {Sensitivity::firm, false, {}},
        {Sensitivity::firm, true, {51}},
        {Sensitivity::normal, true, {41}},
    };
    for (const Row& row : rows) {
        ShakeDetector detector(row.sensitivity);
        std::vector<Sample> input = samples;
        if (row.leadingSample)
            input.insert(input.begin(), Sample{500, 0});
        std::vector<int> got = fires(detector, input);
        if (row.leadingSample) {
            for (int& index : got)
                --index; // count positions within the strokes
        }
        EXPECT_EQ(got, row.expected) << Enumeration::rawValue(row.sensitivity).toStdString();
    }
}

TEST(ShakeDetectorTest, MovementThatNeverCounts) {
    // Creeping by less than half a point, however far it adds up.
    ShakeDetector creeping(Sensitivity::gentle);
    const auto creep = strokes(20, 400, 0.4, 0.001);
    EXPECT_TRUE(fires(creeping, creep).empty());
    EXPECT_EQ(creeping.direction, 0);
    EXPECT_EQ(creeping.stroke, 0);

    // Vertical shaking: x never changes.
    ShakeDetector vertical(Sensitivity::gentle);
    for (int k = 0; k < 200; ++k)
        EXPECT_FALSE(vertical.feed(300, (k % 20 < 10 ? k % 20 : 20 - k % 20) * 15.0, k * 0.005));
    EXPECT_EQ(vertical.direction, 0);
}

TEST(ShakeDetectorTest, SmallReturnDoesNotEndTheStroke) {
    ShakeDetector detector(Sensitivity::gentle); // minimum stroke 40
    double t = 0;
    for (double x : {100.0, 112.0, 124.0, 136.0, 148.0})
        detector.feed(x, 0, t += 0.01);
    EXPECT_EQ(detector.stroke, 48);
    detector.feed(141, 0, t += 0.01); // 7 points back: a wobble
    EXPECT_EQ(detector.back, 7);
    EXPECT_EQ(detector.direction, 1);
    detector.feed(153, 0, t += 0.01); // on again: the wobble is forgotten
    EXPECT_EQ(detector.direction, 1);
    EXPECT_EQ(detector.stroke, 60);
    EXPECT_EQ(detector.back, 0);
    EXPECT_TRUE(detector.turns.empty());
    detector.feed(145, 0, t += 0.01); // 8 points back: a confirmed reversal
    EXPECT_EQ(detector.direction, -1);
    EXPECT_EQ(detector.stroke, 8);
    EXPECT_EQ(detector.turns, std::vector<double>{t});
}

TEST(ShakeDetectorTest, ShortStrokeBreaksTheSeries) {
    // normal: strokes of 100 points, 10 samples each, except that the fourth
    // is `fourth` samples long. With a full fourth stroke the fourth
    // reversal completes the shake; a 60-point stroke (below 70) clears the
    // series, and four more good reversals are needed.
    const auto run = [](int fourth) {
        ShakeDetector detector(Sensitivity::normal);
        double x = 500;
        double t = 0;
        int position = 0;
        std::vector<int> fired;
        std::vector<size_t> turnsAfterFifthStart;
        const int lengths[] = {10, 10, 10, fourth, 10, 10, 10, 10, 10};
        detector.feed(x, 0, t);
        for (int r = 0; r < 9; ++r) {
            for (int i = 0; i < lengths[r]; ++i) {
                ++position;
                x += r % 2 == 0 ? 10 : -10;
                if (detector.feed(x, 0, t += 0.005))
                    fired.push_back(position);
                if (r == 4 && i == 0)
                    turnsAfterFifthStart.push_back(detector.turns.size());
            }
        }
        return std::make_pair(fired, turnsAfterFifthStart);
    };
    const auto [fullFired, fullTurns] = run(10);
    EXPECT_EQ(fullFired, std::vector<int>{41});
    const auto [shortFired, shortTurns] = run(6);
    EXPECT_EQ(shortTurns, std::vector<size_t>{0});
    EXPECT_EQ(shortFired, std::vector<int>{77}); // the first sample of the ninth stroke
}

TEST(ShakeDetectorTest, ReversalsOutsideTheWindowDoNotAddUp) {
    // A reversal every 0.3 s: normal (4 within 0.7 s) never fires, gentle
    // (3 within 0.8 s) does.
    const auto slow = strokes(30, 10, 12, 0.03);
    ShakeDetector normal(Sensitivity::normal);
    EXPECT_TRUE(fires(normal, slow).empty());
    EXPECT_LE(normal.turns.size(), 3u);
    ShakeDetector gentle(Sensitivity::gentle);
    EXPECT_FALSE(fires(gentle, slow).empty());

    // An entry exactly one window old stays (strictly older ones go).
    ASSERT_EQ(0.95 - 0.25, 0.7);
    ShakeDetector edge(Sensitivity::normal);
    edge.direction = 1;
    edge.stroke = 100;
    edge.lastX = 0;
    edge.turns = {0.2, 0.25, 0.5};
    edge.feed(-8, 0, 0.95);
    EXPECT_EQ(edge.turns, (std::vector<double>{0.25, 0.5, 0.95}));
}

TEST(ShakeDetectorTest, CoolDownAfterAShake) {
    // A reversal every 0.13 s. After the shake at sample 41 the series starts
    // empty; the next shake waits until more than 1.0 s has passed.
    const auto samples = strokes(20, 10, 12, 0.013);
    ShakeDetector detector(Sensitivity::normal);
    std::vector<int> got;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (detector.feed(samples[i].x, 0, samples[i].time)) {
            got.push_back(static_cast<int>(i) + 1);
            EXPECT_TRUE(detector.turns.empty());
            EXPECT_EQ(detector.lastFire, samples[i].time);
        }
    }
    EXPECT_EQ(got, (std::vector<int>{41, 121}));
}

TEST(ShakeDetectorTest, SensitivityNamesAndThresholds) {
    EXPECT_EQ(Enumeration::fromRawValue<Sensitivity>(QStringLiteral("gentle")),
              Sensitivity::gentle);
    EXPECT_EQ(Enumeration::fromRawValue<Sensitivity>(QStringLiteral("firm")), Sensitivity::firm);
    EXPECT_EQ(Enumeration::fromRawValue<Sensitivity>(QStringLiteral("Normal")), std::nullopt);
    EXPECT_EQ(Enumeration::fromRawValue<Sensitivity>(QString()), std::nullopt);
    for (const Sensitivity s : Enumeration::allCases<Sensitivity>())
        EXPECT_EQ(Enumeration::fromRawValue<Sensitivity>(Enumeration::rawValue(s)), s);
    EXPECT_EQ(ShakeDetector::thresholds(Sensitivity::firm).minimumStroke, 110);
    EXPECT_EQ(ShakeDetector::thresholds(Sensitivity::gentle).reversalsNeeded, 3);
    EXPECT_EQ(Enumeration::title(Sensitivity::normal), QStringLiteral("Normal"));
}
