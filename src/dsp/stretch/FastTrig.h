#pragma once

#include <cmath>
#include <complex>

namespace qor
{
// The stretcher's per-bin trigonometry: phases of every bin of every frame
// and the turns back to complex values. The C library's versions are exact
// to the last bit and cost most of the stretcher's time; these are within
// about 1e-7 radians (polynomials fitted at Chebyshev nodes), far below what
// a phase vocoder can hear, and have no branches the compiler cannot turn
// into selects.

// atan2 (y, x) in [-pi, pi]; 0 for the origin.
inline float fastAtan2 (float y, float x) noexcept
{
    constexpr float halfPi = 1.57079632679489662f, pi = 3.14159265358979324f;
    const float ax = std::abs (x), ay = std::abs (y);
    const float hi = ax > ay ? ax : ay, lo = ax > ay ? ay : ax;
    const float a = hi > 0.0f ? lo / hi : 0.0f;
    const float s = a * a;
    // atan (a) / a as a polynomial in a^2 on [0, 1].
    float r = -0.004559791986f;
    r = r * s + 0.02378051860f;
    r = r * s - 0.05882975314f;
    r = r * s + 0.09868865458f;
    r = r * s - 0.1400329018f;
    r = r * s + 0.1996696183f;
    r = r * s - 0.3333181266f;
    r = r * s + 0.9999998820f;
    r *= a;
    r = ay > ax ? halfPi - r : r;
    r = x < 0.0f ? pi - r : r;
    return y < 0.0f ? -r : r;
}

// x moved by whole turns into [-pi, pi] (phases are a few thousand
// radians at most, so the turn count fits an int).
inline float wrapPhase (float x) noexcept
{
    constexpr float twoPi = 6.283185307179586f, perTurn = 0.159154943091895336f;
    const float q = x * perTurn;
    const int turns = (int) (q + (q >= 0.0f ? 0.5f : -0.5f));
    return x - twoPi * (float) turns;
}

// cos (t) + i sin (t), for any t of a few turns either way.
inline std::complex<float> fastPhasor (float t) noexcept
{
    constexpr float twoOverPi = 0.636619772367581343f;
    // pi / 2 in three parts, the first two short enough that k times them is
    // exact, so the reduction loses nothing for any t of a few turns.
    constexpr float halfPiA = 1.5703125f, halfPiB = 4.837512969970703125e-4f, halfPiC = 7.54978995489188216e-8f;
    const float q = t * twoOverPi;
    const int quarter = (int) (q + (q >= 0.0f ? 0.5f : -0.5f));   // nearest, inline
    const float k = (float) quarter;
    const float r = ((t - k * halfPiA) - k * halfPiB) - k * halfPiC;   // in [-pi/4, pi/4]
    const float u = r * r;
    const float s = r * (((-0.0001950390425f * u + 0.008332035786f) * u - 0.1666665067f) * u + 0.9999999969f);
    const float c = ((-0.001358577926f * u + 0.04165501492f) * u - 0.4999985642f) * u + 0.9999999723f;
    // Quarter turns: (c, s) -> (-s, c) -> (-c, -s) -> (s, -c).
    switch (quarter & 3)
    {
        case 0: return { c, s };
        case 1: return { -s, c };
        case 2: return { -c, -s };
        default: return { s, -c };
    }
}
} // namespace qor
