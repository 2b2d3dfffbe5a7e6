#pragma once

#include "engine/EngineShared.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qor
{
// Walks a read position through a clip at the MOTION rate: from p the next
// position is p + exp2(lane(p / len) / 12) * ratio, the lane read by linear
// interpolation between its 256 entries.
//
// Taken literally that is one exp2 per sample on a chain where each sample
// waits for the previous one, and the render spends most of its time there.
// Inside one lane segment the lane is linear in p, so the rate obeys
//     rate(p + rate) = rate * 2^(g * rate),   g = slope * 255 / len / 12,
// and while g * rate is small (it is below 1e-5 for clips of seconds) a short
// series gives 2^(g * rate) to double precision. The rate is recomputed from
// the lane whenever p enters a new segment, so rounding never accumulates past
// one segment; a segment too steep for the series (very short clips) takes the
// exact rate on every sample.
//
// Against the per-sample formula in double the walk stays within 2e-6 samples
// over a 60 s clip. The lane reader rounds the interpolated value to float,
// which the walk does not: against that form the two part by less than 0.03
// samples over 60 s with random +-24 st entries, ~1e-5 with smooth lanes.
//
// The lane is copied into doubles with its slopes when the stepper is made;
// no lane reads as a flat one.
class MotionStepper
{
public:
    MotionStepper (const LaneRaster* lane, int clipLength, double speedRatio) noexcept
        : toLane (255.0 / std::max (clipLength, 1)), ratio (speedRatio)
    {
        for (int k = 0; k < kLaneSize && lane != nullptr; ++k)
            base[k] = (*lane)[(size_t) k].load();
        for (int k = 0; k + 1 < kLaneSize; ++k)
            slope[k] = base[k + 1] - base[k];
        slope[kLaneSize - 1] = 0.0;
        enter();
    }

    double position() const noexcept { return p; }

    void step() noexcept
    {
        const double w = g * r;   // ln of the rate's growth over this step
        p += r;
        if (steep || p * toLane >= edge)
        {
            enter();
            return;
        }
        // r * (e^w - 1) to fourth order; |w| <= kSmall leaves < 1e-17 of r out
        r += r * (w + w * w * (0.5 + w * (1.0 / 6.0 + w * (1.0 / 24.0))));
    }

private:
    static constexpr double kSmall = 1.0e-3;

    // The rate at p by the per-sample formula, and the segment p is in.
    void enter() noexcept
    {
        const double x = std::min (p * toLane, 255.0);
        const int k = (int) x;
        r = std::exp2 ((base[k] + slope[k] * (x - k)) / 12.0) * ratio;
        edge = k + 1 < kLaneSize - 1 ? k + 1.0 : std::numeric_limits<double>::infinity();
        g = slope[k] * toLane / 12.0 * 0.69314718055994530942;   // ln 2
        const double fastest = std::exp2 (std::max (base[k], base[std::min (k + 1, kLaneSize - 1)]) / 12.0) * ratio;
        steep = std::abs (g) * fastest > kSmall;
    }

    double base[kLaneSize] {};
    double slope[kLaneSize] {};
    double toLane, ratio;
    double p = 0.0, r = 0.0, edge = 0.0, g = 0.0;
    bool steep = false;
};
} // namespace qor
