#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace qor
{
struct LoadedAudio
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

// Opens an audio file for reading (any format the framework decodes here):
// null with a message when it is missing, undecodable, empty, truncated
// (a header that promises more than the file holds) or has more than two
// channels. Nothing is allocated for the audio.
std::unique_ptr<juce::AudioFormatReader> openAudioFile (const juce::File& file, juce::String& error);

// Reads a whole audio file, checked as above.
bool readAudioFile (const juce::File& file, LoadedAudio& out, juce::String& error);

// The file's audio read on demand for a timeline host (silence outside it;
// a mono file on both channels).
std::function<void (int64_t, int, float* const*, int)> readerSource (std::shared_ptr<juce::AudioFormatReader> reader);

// Resamples with the framework's Lagrange interpolator (as clips are).
juce::AudioBuffer<float> resampled (const juce::AudioBuffer<float>& in, double fromRate, double toRate);

// Writes 32-bit float WAV.
bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                   juce::String& error);
} // namespace qor
