#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qor
{
// A finished export: the audio and the rate it was rendered at.
struct ExportResult
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int generation = 0;   // counts renders started by this processor
};
} // namespace qor
