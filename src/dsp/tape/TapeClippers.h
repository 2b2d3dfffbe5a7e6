#pragma once

#include "dsp/tape/TapeMath.h"

namespace qor
{
// CLASSIC's soft clipper on one channel: returns the held sample, so the
// signal comes out one sample late.
struct Tape8Clipper
{
    double lastSample = 0.0;
    bool wasPosClip = false, wasNegClip = false;

    double run (double x) noexcept
    {
        double L = lastSample;
        if (wasPosClip)
            L = L > x ? 0.7058208 + 0.2609148 * x : 0.2491717 + 0.7390851 * L;
        wasPosClip = x > 0.9549925859;
        if (wasPosClip)
            x = 0.7058208 + 0.2609148 * L;
        if (wasNegClip)
            L = x > L ? -0.7058208 + 0.2609148 * x : -0.2491717 + 0.7390851 * L;
        wasNegClip = x < -0.9549925859;
        if (wasNegClip)
            x = -0.7058208 + 0.2609148 * L;
        lastSample = x;
        return L;
    }
};

// MODERN's soft clipper on one channel: a knee k (0.924 ... 1) from the noise
// generator, a ceiling that falls with the slew, one sample late.
struct Tape9Clipper
{
    double held = 0.0;
    bool wasPosClip = false, wasNegClip = false;

    double run (double x, double k, int spacing) noexcept
    {
        double H = held;
        if (wasPosClip)
            H = x < H ? 0.9085097 * k + (1.0 - k) * x : 0.94;
        wasPosClip = x > 0.9085097;
        if (wasPosClip)
            x = 0.9085097 * k + (1.0 - k) * H;
        if (wasNegClip)
            H = x > H ? -0.9085097 * k + (1.0 - k) * x : -0.94;
        wasNegClip = x < -0.9085097;
        if (wasNegClip)
            x = -0.9085097 * k + (1.0 - k) * H;
        const double slew = H > x ? H - x : x - H;
        held = (wasPosClip || wasNegClip) ? x * (spacing + 1) / spacing : x;
        const double ceiling = 0.94 / (1.0 + 1.3986013 * slew);
        return tapemath::clampSym (H, ceiling);
    }
};
} // namespace qor
