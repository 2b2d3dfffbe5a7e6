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

    // The peak follower over samples as they arrive.
    void follow (const float* left, const float* right, int numSamples, int response, float sampleRate) noexcept;
    // One control step: the duck moves half way to the soft-knee gain of the
    // envelope so far; returns scDuck.
    float step (float thresholdDb, float kneeDb) noexcept;
};
} // namespace qor
