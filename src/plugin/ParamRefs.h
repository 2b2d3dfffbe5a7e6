#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/BlockParams.h"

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

inline int choiceIndex (float raw) noexcept { return (int) raw; }
inline bool switchOn (float raw) noexcept { return raw > 0.5f; }

// A block's parameter snapshot. Choices are truncated to their index,
// switches are on above 0.5.
BlockParams readBlockParams (const ParamRefs& refs) noexcept;

// The chain's settings; a section's own parameters are read only when it is on.
ChainSettings readChainSettings (const ParamRefs& refs) noexcept;
} // namespace qor
