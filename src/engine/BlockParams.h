#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/EffectChain.h"

#include <atomic>

namespace qor
{
// The raw parameter values the engine reads, looked up once by id.
struct ParamRefs
{
    std::atomic<float>* mode = nullptr;
    std::atomic<float>* speed = nullptr;
    std::atomic<float>* pitch = nullptr;
    std::atomic<float>* input = nullptr;
    std::atomic<float>* glide = nullptr;
    std::atomic<float>* motion = nullptr;
    std::atomic<float>* plane = nullptr;
    std::atomic<float>* scdrive = nullptr;
    std::atomic<float>* out = nullptr;
    std::atomic<float>* mix = nullptr;
    std::atomic<float>* learnlen = nullptr;
    std::atomic<float>* source = nullptr;
    std::atomic<float>* eq = nullptr;
    std::atomic<float>* tape = nullptr;
    std::atomic<float>* learnq = nullptr;
    std::atomic<float>* rev = nullptr;
    std::atomic<float>* locut = nullptr;
    std::atomic<float>* hicut = nullptr;
    std::atomic<float>* loslope = nullptr;
    std::atomic<float>* hislope = nullptr;
    std::atomic<float>* tone = nullptr;
    std::atomic<float>* tonemode = nullptr;
    std::atomic<float>* tapemode = nullptr;
    std::atomic<float>* ips = nullptr;
    std::atomic<float>* sat = nullptr;
    std::atomic<float>* comp = nullptr;
    std::atomic<float>* scrub = nullptr;
    std::atomic<float>* scamount = nullptr;
    std::atomic<float>* scthresh = nullptr;
    std::atomic<float>* scknee = nullptr;
    std::atomic<float>* scresp = nullptr;

    void bind (const juce::AudioProcessorValueTreeState& state);
};

// A block's parameter snapshot. Choices are truncated to their index,
// switches are on above 0.5.
struct BlockParams
{
    int mode = 1;
    float speed = 0.0f;
    float pitch = 0.0f;
    bool input = true;
    float glide = 0.0f;
    bool motion = false;
    bool plane = false;
    int scdrive = 0;
    float outDb = 0.0f;
    float mixPercent = 100.0f;
    int learnlen = 0;
    int source = 0;

    static BlockParams read (const ParamRefs& refs) noexcept;
};

inline int choiceIndex (float raw) noexcept { return (int) raw; }
inline bool switchOn (float raw) noexcept { return raw > 0.5f; }

// The chain's settings; a section's own parameters are read only when it is on.
ChainSettings readChainSettings (const ParamRefs& refs) noexcept;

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
