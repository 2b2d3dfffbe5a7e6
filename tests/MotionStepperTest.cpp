// The render's MOTION walk against the per-sample formula it stands in for:
// p += exp2(lane(p / len) / 12) * ratio, the lane read by the reading rule.
#include "export/MotionStepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace
{
struct WalkCase
{
    const char* lane;
    std::function<float (int)> entry;
    int clipLength;
    double ratio;
    double tolerance;   // samples
};

void PrintTo (const WalkCase& c, std::ostream* os)
{
    *os << c.lane << ", " << c.clipLength << " samples at ratio " << c.ratio;
}

class MotionWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P (MotionWalk, StaysOnThePerSampleFormula)
{
    const auto& c = GetParam();
    qor::LaneRaster lane;
    for (int k = 0; k < qor::kLaneSize; ++k)
        lane[(size_t) k].store (c.entry (k));

    qor::MotionStepper walk (&lane, c.clipLength, c.ratio);
    double p = 0.0, worst = 0.0;
    long steps = 0;
    while (p < c.clipLength - 4)
    {
        worst = std::max (worst, std::abs (walk.position() - p));
        p += std::exp2 (qor::readLane (lane, p / c.clipLength) / 12.0) * c.ratio;
        walk.step();
        ++steps;
    }
    EXPECT_LE (worst, c.tolerance) << c.lane;
    EXPECT_GE (walk.position(), c.clipLength - 4) << "the walk ends on the same step (" << steps << ")";
}

float randomEntry (int k)
{
    static const auto table = [] {
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> d (-24.0f, 24.0f);
        std::array<float, qor::kLaneSize> t {};
        for (auto& v : t)
            v = d (rng);
        return t;
    }();
    return table[(size_t) k];
}

// Long clips take the series inside each segment; short ones and steep
// segments take the formula on every sample. The tolerance covers the
// reader's rounding of the lane value to float, which the walk does not do.
INSTANTIATE_TEST_SUITE_P (
    Lanes, MotionWalk,
    ::testing::Values (
        WalkCase { "flat at 0 is exact", [] (int) { return 0.0f; }, 480000, 1.2, 0.0 },
        WalkCase { "flat at +12", [] (int) { return 12.0f; }, 48000, 0.5, 1e-6 },
        WalkCase { "gentle sine", [] (int k) { return 4.0f * std::sin (k * 0.05f); }, 480000, 1.2, 1e-4 },
        WalkCase { "ramp -24 to +24", [] (int k) { return -24.0f + 48.0f * k / 255.0f; }, 480000, 1.0, 1e-3 },
        WalkCase { "random entries, slow", randomEntry, 480000, 0.25, 0.02 },
        WalkCase { "random entries, fast", randomEntry, 480000, 4.0, 0.02 },
        WalkCase { "short clip, sine", [] (int k) { return 4.0f * std::sin (k * 0.05f); }, 37, 1.0, 1e-6 },
        WalkCase { "tiny clip", [] (int k) { return k < 128 ? -12.0f : 12.0f; }, 5, 0.25, 1e-6 }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST (MotionWalkNoLane, ReadsAsFlat)
{
    qor::MotionStepper walk (nullptr, 1000, 1.5);
    for (int i = 1; i <= 100; ++i)
    {
        walk.step();
        EXPECT_DOUBLE_EQ (walk.position(), 1.5 * i);
    }
}

TEST (MotionWalkSnapshot, ALaneRedrawnMidWalkIsNotRead)
{
    qor::LaneRaster lane;
    for (auto& v : lane)
        v.store (0.0f);
    qor::MotionStepper walk (&lane, 256000, 1.0);
    for (auto& v : lane)
        v.store (12.0f);
    for (int i = 0; i < 20000; ++i)
        walk.step();
    EXPECT_DOUBLE_EQ (walk.position(), 20000.0);
}
} // namespace
