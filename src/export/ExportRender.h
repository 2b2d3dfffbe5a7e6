#pragma once

#include "dsp/EffectChain.h"
#include "engine/ClipHit.h"
#include "engine/EngineShared.h"
#include "engine/Modes.h"

#include <atomic>

namespace qor
{
// The settings an export plays a clip with: everything that shapes what is
// heard, taken when the export is asked for.
struct ExportSettings
{
    PlayMode mode = PlayMode::varispeed;
    float speed = 0.0f;         // percent
    float pitch = 0.0f;         // semitones, INDEPENDENT only
    bool motion = false;        // MOTION lane on
    bool pitchLane = false;     // PITCH lane on (INDEPENDENT only)
    double sampleRate = 48000.0;
    ChainSettings chain;
    float mixPercent = 100.0f;
    bool reversed = false;
    bool input = true;
    float outDb = 0.0f;
};

// One drawing of both lanes, copied so that a render reads the lanes as they
// were when it was asked for, even if the user redraws while it runs.
struct LaneSnapshot
{
    LaneRaster motion;
    LaneRaster pitch;

    void copyFrom (const LaneRaster& motionLane, const LaneRaster& pitchLane) noexcept;
};

// The clip as the export renders it: played at the settings' speed and pitch,
// then mixed, filtered, taped and gained as playback does. keepGoing, when
// given, is read as the render goes: false stops it early (the output is
// then unfinished and must be dropped).
juce::AudioBuffer<float> renderExport (const ClipHit& clip, const ExportSettings& settings, const LaneSnapshot& lanes,
                                       const std::atomic<bool>* keepGoing = nullptr,
                                       std::atomic<float>* progress = nullptr);
} // namespace qor
