#pragma once

#include "plugin/StateFormat.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace qor
{
// The clip as it is stored with the project: the basis samples bit-exact at
// their own rate, its spot and its trim.
struct StoredClip
{
    double basisRate = 0.0;
    int64_t pinPos = 0;
    bool fromFile = false;
    int64_t filePinPos = 0;
    int64_t trimStart = 0, trimEnd = 0;
    double bodySeconds = 0.0;
    juce::AudioBuffer<float> audio;   // 2 channels
};

inline constexpr juce::uint32 kClipSectionVersion = 1;

juce::MemoryBlock encodeClip (const StoredClip& clip);

// False for anything that is not a complete, intact clip section: wrong
// version, sizes that do not add up, a checksum mismatch, a rate or length
// out of reason. Non-finite samples are read as silence.
bool decodeClip (const juce::MemoryBlock& data, StoredClip& out);
} // namespace qor
