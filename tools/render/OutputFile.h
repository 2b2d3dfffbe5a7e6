#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace qor
{
// Sample formats an output can be written in: 16 or 24-bit integers
// (dithered) or 32-bit float. 0 picks the format's own default.
enum class OutputBits { fileDefault = 0, int16 = 16, int24 = 24, float32 = 32 };

// What an output path will be written as: WAV (32-bit float by default),
// AIFF or FLAC (24-bit by default; neither takes float). Empty when the
// path can be written, else why not: a directory, a missing folder, an
// extension that is none of .wav, .aif, .aiff, .flac, a sample format the
// file type cannot hold. Checked before anything is rendered.
juce::String checkOutputTarget (const juce::File& file, OutputBits bits);

// Writes the audio beside the target under a temporary name and renames it
// into place when complete, so a failure leaves whatever was at the target
// as it was; the error says why (with the system's reason where there is one).
bool writeAudioFileSafely (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                           OutputBits bits, juce::String& error);

// A complete IEEE-float WAV (fmt with its extension size, fact chunk).
bool writeFloatWav (juce::OutputStream& out, const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace qor
