#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

class QORProcessor;

namespace qor
{
// Installs audio as a learned clip pinned at a timeline spot, the way a
// project restore does (the processor's current parameters are kept).
// Used by tests and benchmarks to start from a known clip.
bool pinLearnedClip (QORProcessor& processor, const juce::AudioBuffer<float>& audio, int64_t spot, double rate);
} // namespace qor
