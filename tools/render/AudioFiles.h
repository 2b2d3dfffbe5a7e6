#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace qor
{
struct LoadedAudio
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

// Reads a whole audio file (any format the framework decodes here). False
// with a message when the file is missing, unreadable or empty.
bool readAudioFile (const juce::File& file, LoadedAudio& out, juce::String& error);

// Resamples with the framework's Lagrange interpolator (as clips are).
juce::AudioBuffer<float> resampled (const juce::AudioBuffer<float>& in, double fromRate, double toRate);

// Writes 32-bit float WAV.
bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                   juce::String& error);
} // namespace qor
