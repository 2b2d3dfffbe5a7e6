#pragma once

namespace qor
{
// Soft-knee gain 0 ... 1 of a level (dB) against a threshold and knee (dB).
float softKneeGain (float levelDb, float thresholdDb, float kneeDb) noexcept;

// The sidechain's peak follower and its smoothed soft-knee duck.
struct SidechainDucker
{
    float scEnv = 0.0f;
    float scDuck = 0.0f;

    void reset() noexcept { scEnv = scDuck = 0.0f; }

    // Runs the follower over a block and steps the duck once; returns scDuck.
    float process (const float* left, const float* right, int numSamples, int response, float thresholdDb,
                   float kneeDb, float sampleRate) noexcept;
};
} // namespace qor
