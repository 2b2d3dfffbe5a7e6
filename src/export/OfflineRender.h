#pragma once

#include "dsp/EffectChain.h"
#include "engine/ClipHit.h"
#include "engine/EngineShared.h"
#include "engine/Modes.h"

#include <algorithm>
#include <atomic>

namespace qor
{
// Everything a render needs, read once when it starts.
struct RenderSettings
{
    PlayMode mode = PlayMode::varispeed;
    float speed = 0.0f;    // percent
    float pitch = 0.0f;    // semitones, INDEPENDENT only
    bool motion = false;   // MOTION lane on
    bool pitchLaneOn = false;
    double sampleRate = 48000.0;
    const LaneRaster* motionLane = nullptr;
    const LaneRaster* pitchLane = nullptr;
    // Read as the render goes: false stops it early (its output is then
    // unfinished and must be dropped). Null: run to the end.
    const std::atomic<bool>* keepGoing = nullptr;
    // Written as the render goes: the share of the clip done, 0 ... 1. Null: not reported.
    std::atomic<float>* progress = nullptr;
};

inline bool stopped (const std::atomic<bool>* keepGoing) noexcept
{
    return keepGoing != nullptr && ! keepGoing->load (std::memory_order_relaxed);
}

inline void reportProgress (std::atomic<float>* progress, double done) noexcept
{
    if (progress != nullptr)
        progress->store ((float) std::clamp (done, 0.0, 1.0), std::memory_order_relaxed);
}

enum class RenderPath { varispeedLane, independentLane, independentFixed, varispeedFixed };

RenderPath choosePath (const RenderSettings& s) noexcept;

// Output capacity of the lane paths, from the MOTION lane's average speed.
int laneRenderCapacity (const RenderSettings& s, int clipLength) noexcept;

// The clip played at the settings' speed and pitch, before the chain:
// 2 channels, at least one sample.
juce::AudioBuffer<float> renderClip (const ClipHit& clip, const RenderSettings& s);
} // namespace qor
