#pragma once

#include "dsp/EffectChain.h"
#include "engine/Modes.h"

#include <cmath>
#include <cstdint>

namespace qor
{
// Everything the engine reads from the parameters for one block, taken
// once at the block's start by the host frame.
struct BlockParams
{
    PlayMode mode = PlayMode::varispeed;
    float speed = 0.0f;        // percent
    float pitch = 0.0f;        // semitones
    bool input = true;         // the track sounds outside the clip
    float glide = 0.0f;
    bool motion = false;       // MOTION lane on
    bool plane = false;        // PITCH lane on
    bool rev = false;          // clip reversed
    float outDb = 0.0f;
    float mixPercent = 100.0f;
    float scrub = 1.0f;        // scrub speed factor of the own transport
    int learnlen = 0;          // learn length choice (0: until the host stops)
    int learnq = 0;            // end quantize choice (0: off)
    LearnSource source = LearnSource::main;

    // Sidechain
    ScDrive scdrive = ScDrive::off;
    float scamount = 0.0f;     // percent
    float scthresh = 0.0f;     // dB
    float scknee = 0.0f;       // dB
    int scresp = 0;            // response choice

    ChainSettings chain;       // filter strip and tape
};

// Linear output gain for `out` in dB; -100 dB and below is silence.
inline float outputGainFor (float outDb) noexcept
{
    return outDb <= -100.0f ? 0.0f : std::pow (10.0f, outDb / 20.0f);
}

// What the wet renderers did this block; the final mix follows it.
struct WetReport
{
    int syncFrom = 0, syncTo = 0;   // samples where host-synced reading ran
    int handBackFrom = 1 << 30;     // from here on the mix hands back to the track
    bool clipPinned = false;        // clip present with a known timeline start
    int64_t clipStart = 0;          // timeline start of the clip
    bool ownTransportWrote = false;
    bool livePathWrote = false;

    void markSynced (int from, int to) noexcept
    {
        if (syncTo <= syncFrom)
            syncFrom = from;
        syncTo = to;
    }
};
} // namespace qor
