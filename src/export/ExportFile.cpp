/*
 * Names, writes and prunes the WAV files an export leaves for the host. A job asks newExportFile
 * for a free name built by exportFileStem, and writeFloatWav fills it through a temporary file.
 * removeOldExports deletes only files whose names start with the same stem prefix and end in .wav.
 */
#include "export/ExportFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qor
{
namespace
{
constexpr const char* kStemStart = "QO-R clip";

juce::String signedNumber (float v, const char* unit)
{
    // Rounds to the nearest whole number and adds "+" only above zero: 7.4 with "st" gives "+7st",
    // -25.4 with "%" gives "-25%", and 0.3 gives "0%".
    const auto rounded = juce::roundToInt (v);
    return (rounded > 0 ? "+" : "") + juce::String (rounded) + unit;
}
} // namespace

juce::File exportFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("QO-R exports");
}

juce::String exportFileStem (const ExportSettings& s)
{
    juce::String stem (kStemStart);
    stem << (s.mode == PlayMode::varispeed ? " VARISPEED " : " INDEPENDENT ") << signedNumber (s.speed, "%");
    // A pitch that rounds to 0 is left out of the name, as is any pitch in VARISPEED.
    if (s.mode == PlayMode::independent && juce::roundToInt (s.pitch) != 0)
        stem << " " << signedNumber (s.pitch, "st");
    if (s.motion)
        stem << " MOTION";
    if (s.mode == PlayMode::independent && s.pitchLane)
        stem << " PITCH";
    if (s.reversed)
        stem << " REV";
    return stem;
}

juce::File newExportFile (const juce::File& folder, const ExportSettings& settings)
{
    folder.createDirectory();
    return folder.getNonexistentChildFile (exportFileStem (settings), ".wav", false);
}

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // Only stereo audio with at least one sample is written.
    if (audio.getNumChannels() != 2 || audio.getNumSamples() < 1)
        return false;
    juce::TemporaryFile temp (file);
    {
        std::unique_ptr<juce::OutputStream> stream = temp.getFile().createOutputStream();
        if (stream == nullptr)
            return false;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release();   // the writer owns it now
        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

void removeOldExports (const juce::File& folder, juce::Time olderThan)
{
    // Not recursive: the pattern matches only names that start with kStemStart and end in .wav.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, juce::String (kStemStart) + "*.wav"))
        if (f.getLastModificationTime() < olderThan)
            f.deleteFile();
}
} // namespace qor
