/*
 * Decodes an audio file into a two-channel float buffer for use as a clip, using a reader from the
 * framework's basic format registry. The file is refused when no reader opens it, when it has no
 * channels or samples, when its header overstates the data, when the read fails, or when the kept
 * part is under 0.2 s.
 */
#include "engine/ClipFile.h"

#include "engine/AudioFileCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qor
{
bool readClipFile (const juce::File& file, double fallbackRate, juce::AudioBuffer<float>& audio, double& fileRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0)
        return false;

    // Uncompressed files whose header promises more audio than the file
    // holds are damaged: refuse them rather than play a padded clip.
    if (headerClaimsMoreThanFile (*reader, file.getSize()))
        return false;

    // A stated rate of 1000 Hz or less counts as no rate, so fallbackRate is used.
    const double sourceRate = reader->sampleRate > 1000.0 ? reader->sampleRate : fallbackRate;
    // Caps the clip at 120 s of source samples, e.g. 5760000 at 48000 Hz.
    const int64_t length = std::min<int64_t> (reader->lengthInSamples, (int64_t) (120.0 * sourceRate));
    if (length < (int64_t) (0.2 * sourceRate))
        return false;

    juce::AudioBuffer<float> buffer (2, (int) length);
    buffer.clear();
    if (! reader->read (&buffer, 0, (int) length, 0, true, true))
        return false;
    // A mono file's channel 0 is copied into channel 1.
    if (reader->numChannels < 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, (int) length);

    // The outputs are written only here, so every refusal leaves audio and fileRate unchanged.
    audio = std::move (buffer);
    fileRate = sourceRate;
    return true;
}
} // namespace qor
