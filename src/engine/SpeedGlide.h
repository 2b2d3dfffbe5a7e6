#pragma once

#include <cmath>

namespace qor
{
// Tape-motor inertia of the playback speed: a one-pole glide of the ratio
// towards its target with time constant glide / 3 seconds, at least 20 ms.
struct SpeedGlide
{
    double ratioTarget = 1.0;
    double ratioNow = 1.0;
    double glideCoef = 0.0;
    bool snapRatio = true;

    static double coefficientFor (double glideSeconds, double sampleRate) noexcept
    {
        const double tau = glideSeconds / 3.0 > 0.02 ? glideSeconds / 3.0 : 0.02;
        return std::exp (-1.0 / (tau * sampleRate));
    }

    // Once per block: new target and coefficient; snaps after a reset.
    void setTarget (double ratio, double glideSeconds, double sampleRate) noexcept
    {
        ratioTarget = ratio;
        glideCoef = coefficientFor (glideSeconds, sampleRate);
        if (snapRatio)
        {
            ratioNow = ratio;
            snapRatio = false;
        }
    }

    // One sample towards target.
    double step (double target) noexcept
    {
        ratioNow = target + (ratioNow - target) * glideCoef;
        return ratioNow;
    }

    // k samples at once, in closed form.
    void advance (double target, int k) noexcept
    {
        if (k > 0)
            ratioNow = target + (ratioNow - target) * std::pow (glideCoef, (double) k);
    }

    // The glided ratio in semitones, as published for the editor.
    double semitonesNow() const noexcept
    {
        return 12.0 * std::log2 (ratioNow > 0.000001 ? ratioNow : 0.000001);
    }
};
} // namespace qor
