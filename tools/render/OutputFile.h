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

// An output written block by block: under a temporary name beside the
// target, renamed into place by finish(); dropped if never finished. A float
// WAV gets a complete header (fmt with its extension size, fact chunk);
// 16 and 24-bit output is dithered.
class StreamingAudioFile
{
public:
    ~StreamingAudioFile();
    bool start (const juce::File& file, double sampleRate, int numChannels, OutputBits bits, juce::String& error);
    bool write (const juce::AudioBuffer<float>& audio, int numSamples, juce::String& error);
    bool finish (juce::String& error);

private:
    bool fail (juce::String& error);

    juce::File target, temp;
    int channels = 2, depth = 32;
    double sampleRate = 48000.0;
    bool open = false;
    juce::uint64 frames = 0;
    std::unique_ptr<juce::FileOutputStream> stream;      // 32-bit float WAV
    std::unique_ptr<juce::AudioFormatWriter> writer;     // everything else
    juce::AudioBuffer<float> scratch;
    std::vector<float> interleaved;
    juce::Random dither { 0x51a7 };
};
} // namespace qor
