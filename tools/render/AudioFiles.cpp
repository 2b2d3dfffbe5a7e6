/*
 * Loads audio for the tools through the framework's basic formats. openAudioFile refuses unusable
 * files with a message. readAudioFile decodes a whole file after those checks, while readerSource
 * streams from a shared reader on demand. resampled and writeWavFile adapt the rate and hand
 * output to the temporary-file writer.
 */
#include "render/AudioFiles.h"

#include "engine/AudioFileCheck.h"
#include "engine/ClipHit.h"
#include "render/OutputFile.h"

namespace qor
{
std::unique_ptr<juce::AudioFormatReader> openAudioFile (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName() + ": no such file";
        return nullptr;
    }
    juce::AudioFormatManager formats;
    // Only the formats registerBasicFormats adds can be decoded here.
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels == 0
        || reader->sampleRate <= 0.0)
    {
        error = "cannot read " + file.getFullPathName() + ": not an audio file this tool can decode";
        return nullptr;
    }
    // Checked before any reading, so a cut-off file is reported rather than decoded short.
    if (headerClaimsMoreThanFile (*reader, file.getSize()))
    {
        error = "cannot read " + file.getFullPathName() + ": the file is truncated (its header promises "
                + juce::String (reader->lengthInSamples) + " frames, the file holds at most "
                + juce::String (framesTheFileCanHold (*reader, file.getSize())) + ")";
        return nullptr;
    }
    // Lengths above INT_MAX / 2 are refused; the buffer size and read counts below are int.
    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
    {
        error = "cannot read " + file.getFullPathName() + ": too long";
        return nullptr;
    }
    if (reader->numChannels > 2)
    {
        error = "cannot read " + file.getFullPathName() + ": it has " + juce::String (reader->numChannels)
                + " channels; QO-R takes mono or stereo (mix it down first)";
        return nullptr;
    }
    return reader;
}

bool readAudioFile (const juce::File& file, LoadedAudio& out, juce::String& error)
{
    auto reader = openAudioFile (file, error);
    if (reader == nullptr)
        return false;
    const int channels = (int) reader->numChannels;
    out.audio.setSize (channels, (int) reader->lengthInSamples);
    out.sampleRate = reader->sampleRate;
    // Reads the left channel, and the right only for stereo, so a mono file fills its single
    // channel.
    if (! reader->read (&out.audio, 0, (int) reader->lengthInSamples, 0, true, channels > 1))
    {
        error = "cannot read " + file.getFullPathName() + ": decoding failed";
        return false;
    }
    return true;
}

std::function<void (int64_t, int, float* const*, int)> readerSource (std::shared_ptr<juce::AudioFormatReader> reader)
{
    return [reader] (int64_t start, int n, float* const* dst, int channels)
    {
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::clear (dst[c], n);
        // Clips the request to the file: start -10 with n 100 gives from 0, to 90, offset 10, so
        // the first 10 samples stay silent.
        const int64_t from = std::max<int64_t> (start, 0), to = std::min<int64_t> (start + n, reader->lengthInSamples);
        if (to <= from || channels == 0)
            return;
        const int offset = (int) (from - start);
        float* at[2] = { dst[0] + offset, channels > 1 ? dst[1] + offset : nullptr };
        // A mono file is read into channel 0 only, then copied to channel 1 below.
        reader->read (at, reader->numChannels > 1 ? std::min (channels, 2) : 1, from, (int) (to - from));
        if (reader->numChannels == 1 && channels > 1)
            juce::FloatVectorOperations::copy (dst[1] + offset, dst[0] + offset, (int) (to - from));
    };
}

juce::AudioBuffer<float> resampled (const juce::AudioBuffer<float>& in, double fromRate, double toRate)
{
    if (fromRate == toRate)
        return in;
    const double ratio = fromRate / toRate;
    // Output length is ceil(input / ratio): 44100 samples from 44100 to 48000 Hz gives ratio
    // 0.91875 and 48000 samples out.
    return lagrangeResample (in, ratio, (int) std::ceil (in.getNumSamples() / ratio));
}

bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                   juce::String& error)
{
    // Goes through the temporary-file writer, so a name without .wav is refused for float output.
    return writeAudioFileSafely (file, audio, sampleRate, OutputBits::float32, error);
}
} // namespace qor
