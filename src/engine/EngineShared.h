#pragma once

#include <array>
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <limits>

namespace qor
{
inline constexpr int kLaneSize = 256;
using LaneRaster = std::array<std::atomic<float>, kLaneSize>;

// Everything the editor and the engine exchange outside the parameters.
// Every write is a sequentially consistent store or exchange.
struct EngineShared
{
    // Published by the audio thread once per block.
    std::atomic<float> playFrac { 0.0f };
    std::atomic<int> learning { 0 };
    std::atomic<float> learnSeconds { 0.0f };
    std::atomic<float> speedSt { 0.0f };
    std::atomic<float> duckLevel { 0.0f };
    std::atomic<int> transportState { 0 };   // own transport: 0 stopped, 1 playing, 2 scrubbing
    std::atomic<int> hostPlaying { 0 };
    std::atomic<float> hostBpm { 120.0f };

    // Clip facts, written on the message thread.
    std::atomic<int> hasClip { 0 };
    std::atomic<float> clipSeconds { 0.0f };
    std::atomic<float> bodySeconds { 0.0f };
    std::atomic<int> basisGen { 0 };
    std::atomic<int64_t> trimStart { 0 };
    std::atomic<int64_t> trimEnd { 0 };

    // Commands and inputs from the editor.
    std::atomic<int> transportCmd { 0 };   // 1 PLAY, 2 STOP, 3 return to start
    std::atomic<int> scrubDir { 0 };       // -1 REW held, +1 FF held
    std::atomic<int> armed { 0 };          // REC armed
    LaneRaster motionLane {};
    LaneRaster pitchLane {};
    std::atomic<int> exportRequest { 0 };
    std::atomic<int> motionLaneRev { 0 };
    std::atomic<int> pitchLaneRev { 0 };

    // Timeline spot of a clip loaded from a file; min = not pinned yet.
    std::atomic<int64_t> filePinPos { std::numeric_limits<int64_t>::min() };
    // Stale-clip probe: the audio thread posts the clip start here.
    std::atomic<int64_t> silentAtPin { -1 };
};

// The lane reading rule: linear interpolation over 256 entries at p in 0 ... 1.
inline float readLane (const LaneRaster& lane, double p) noexcept
{
    p = p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p);
    const double x = p * 255.0;
    const int k = (int) x;
    const double t = x - k;
    const float a = lane[(size_t) k].load();
    const float b = lane[(size_t) (k < 255 ? k + 1 : 255)].load();
    return (float) (a + (b - a) * t);
}
} // namespace qor
