/*
 * Tracks the sidechain's peak with a per-sample attack/release one-pole envelope and, once per
 * control step, turns that envelope into a smoothed soft-knee duck amount between 0 and 1. follow
 * has to run on the block's audio before step reads scEnv.
 */
#include "engine/Sidechain.h"

#include <algorithm>
#include <cmath>

namespace qor
{
float softKneeGain (float levelDb, float thresholdDb, float kneeDb) noexcept
{
    // The knee is floored so the division below is never by zero. Inside the knee the curve is a
    // smoothstep: with threshold -20 and knee 10, a level of -20 dB gives x = 0.5 and a gain of
    // 0.5.
    const float knee = std::max (kneeDb, 0.01f);
    const float lower = thresholdDb - knee / 2.0f, upper = thresholdDb + knee / 2.0f;
    if (levelDb <= lower)
        return 0.0f;
    if (levelDb >= upper)
        return 1.0f;
    const float x = (levelDb - lower) / knee;
    return (3.0f - 2.0f * x) * x * x;
}

void SidechainDucker::follow (const float* left, const float* right, int numSamples, int response,
                              float sampleRate) noexcept
{
    static constexpr float attack[] = { 0.001f, 0.005f, 0.02f };
    static constexpr float release[] = { 0.05f, 0.15f, 0.4f };
    // Any response index other than 0 or 1 picks the slowest times.
    const int r = response == 0 || response == 1 ? response : 2;
    const float attackCoef = std::exp (-1.0f / (attack[r] * sampleRate));
    const float releaseCoef = std::exp (-1.0f / (release[r] * sampleRate));

    for (int i = 0; i < numSamples; ++i)
    {
        const float peak = std::max (std::abs (left[i]), std::abs (right[i]));
        const float c = peak > scEnv ? attackCoef : releaseCoef;
        scEnv = scEnv * c + (1.0f - c) * peak;
    }
}

float SidechainDucker::step (float thresholdDb, float kneeDb) noexcept
{
    // Silence and anything quieter than -100 dB both read as -100 dB.
    const float level = scEnv > 0.0f ? std::max (20.0f * std::log10 (scEnv), -100.0f) : -100.0f;
    const float g = softKneeGain (level, thresholdDb, kneeDb);
    scDuck += (g - scDuck) * 0.5f;
    return scDuck;
}
} // namespace qor
