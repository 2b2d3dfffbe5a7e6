#include "dsp/tape/ToTape9Stage.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
constexpr double kSatLimit = 2.305929007734908;

template <int N>
double stage (double (&buf)[N], double x, int pos) noexcept
{
    buf[pos % N] = x;
    double sum = 0.0;
    for (double v : buf)
        sum += v;
    return sum / N;
}
} // namespace

void ToTape9Stage::prepare (double hostRate)
{
    sampleRate = hostRate > 1000.0 ? hostRate : 48000.0;
    reset();
}

void ToTape9Stage::reset() noexcept
{
    tape.reset (0x4168756Du, 0x15589u);
    for (int c = 0; c < 2; ++c)
    {
        hysteresis[c] = prevAverage[c] = 0.0;
        clipper[c] = Tape9Clipper {};
        first[c] = Cascade {};
        second[c] = Cascade {};
    }
    avgPos = 0;
}

double ToTape9Stage::saturate (double z) noexcept
{
    z = std::clamp (z, -kSatLimit, kSatLimit);
    const double z2 = z * z, z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2, z11 = z9 * z2;
    return z - z3 / 6.0 + z5 / 69.0 - z7 / 2530.08 + z9 / 224985.6 - z11 / 9979200.0;
}

double ToTape9Stage::Cascade::run (double x, int depth, int pos) noexcept
{
    if (depth >= 32)
        x = stage (b32, x, pos);
    if (depth >= 16)
        x = stage (b16, x, pos);
    if (depth >= 8)
        x = stage (b8, x, pos);
    if (depth >= 4)
        x = stage (b4, x, pos);
    return stage (b2, x, pos);
}

double ToTape9Stage::knee (int c) const noexcept
{
    return 1.0 - 0.076 * (double) tape.noise[c] / 4294967295.0;
}

void ToTape9Stage::process (float* left, float* right, int numSamples) noexcept
{
    const auto k = ToTapeCoefficients::from (params, sampleRate);
    const int spacing = std::clamp ((int) std::floor (k.os), 1, 16);
    const int depth = (int) std::floor (2.0 * k.os);

    for (int i = 0; i < numSamples; ++i)
    {
        double x[2] = { left[i], right != nullptr ? right[i] : left[i] };
        tape.front (x, k);

        if (avgPos >= 32)
            avgPos = 0;
        for (int c = 0; c < 2; ++c)
        {
            double h = std::clamp (hysteresis[c] + x[c] * std::abs (x[c]), -0.011449, 0.011449) * 0.999;
            hysteresis[c] = h;
            const double a = 1.0 - std::abs (x[c]);
            const double y = x[c] + h * a * a * 0.012;

            const double a1 = first[c].run (y, depth, avgPos);
            const double s = std::min (std::abs (prevAverage[c] - y) * 0.12 * k.os, 1.0);
            prevAverage[c] = a1;
            const double z = std::clamp (y * (1.0 - 2.0 * s) + a1 * 2.0 * s, -kSatLimit, kSatLimit);
            const double sat = saturate (z);
            const double a2 = second[c].run (sat, depth, avgPos);
            const double final = sat * (1.0 - 2.0 * s) + a2 * 2.0 * s;

            const double bump = k.headBumpMix > 0.0 ? tape.headBump (c, final, k) : 0.0;
            x[c] = tape.back (c, final + bump * k.headBumpMix, k);
        }
        ++avgPos;

        left[i] = (float) clipper[0].run (x[0], knee (0), spacing);
        const float r = (float) clipper[1].run (x[1], knee (1), spacing);
        if (right != nullptr)
            right[i] = r;
    }
}
} // namespace qor
