// The stretcher's fast trigonometry against the C library's, over whole
// turns of angles and many magnitudes, the axes and the origin included.
#include "dsp/stretch/FastTrig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Radians, and units of a unit phasor: under two steps of a float near pi.
constexpr double kTolerance = 4.0e-7;

// The difference of two angles, taken around the circle (pi and -pi agree).
double angleGap (double a, double b)
{
    return std::abs (std::remainder (a - b, 2.0 * M_PI));
}

TEST (FastTrig, Atan2MatchesTheLibraryAllAround)
{
    double worst = 0.0;
    for (float magnitude : { 1.0e-12f, 1.0e-3f, 1.0f, 7.5f, 3.0e4f })
        for (int k = 0; k <= 100000; ++k)
        {
            const double t = -M_PI + 2.0 * M_PI * k / 100000.0;
            const float x = magnitude * (float) std::cos (t), y = magnitude * (float) std::sin (t);
            worst = std::max (worst, angleGap (qor::fastAtan2 (y, x), std::atan2 ((double) y, (double) x)));
        }
    EXPECT_LT (worst, kTolerance) << worst;
}

TEST (FastTrig, Atan2OnTheAxesAndAtTheOrigin)
{
    struct Case { float y, x; double angle; };
    for (const auto& c : { Case { 0.0f, 1.0f, 0.0 }, Case { 1.0f, 0.0f, M_PI / 2 }, Case { 0.0f, -1.0f, M_PI },
                           Case { -1.0f, 0.0f, -M_PI / 2 }, Case { 2.0f, 2.0f, M_PI / 4 },
                           Case { -2.0f, -2.0f, -3 * M_PI / 4 }, Case { 0.0f, 0.0f, 0.0 } })
        EXPECT_LT (angleGap (qor::fastAtan2 (c.y, c.x), c.angle), kTolerance) << c.y << ", " << c.x;
}

TEST (FastTrig, PhasorIsCosineAndSineOverSeveralTurns)
{
    double worst = 0.0;
    for (int k = -400000; k <= 400000; ++k)
    {
        const float t = (float) k * 1.0e-4f;   // -40 ... 40 radians
        const auto z = qor::fastPhasor (t);
        worst = std::max ({ worst, std::abs (z.real() - std::cos ((double) t)), std::abs (z.imag() - std::sin ((double) t)) });
    }
    EXPECT_LT (worst, kTolerance) << worst;
}

TEST (FastTrig, WrapPhaseKeepsTheAngleInsideOneTurn)
{
    for (float x : { 0.0f, 3.0f, -3.0f, 3.2f, -3.2f, 7.0f, -7.0f, 100.0f, -2500.5f, 18000.0f })
    {
        const float w = qor::wrapPhase (x);
        EXPECT_LE (std::abs (w), M_PI + 1.0e-5) << x;
        // Same angle: the gap grows with x only by the float's own spacing.
        EXPECT_LT (angleGap (w, x), 1.0e-6 + 2.0e-7 * std::abs (x)) << x;
    }
}
} // namespace
