#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "export/ExportRender.h"

namespace qor
{
// Our folder for rendered clips handed to the host by drag and drop.
juce::File exportFolder();

// A file name that says what the file holds, e.g. "QO-R clip VARISPEED -25%"
// or "QO-R clip INDEPENDENT +50% +7st MOTION" (without the extension).
juce::String exportFileStem (const ExportSettings& settings);

// A new file in the folder for those settings (the folder is created; an
// existing name gets a number, nothing is overwritten).
juce::File newExportFile (const juce::File& folder, const ExportSettings& settings);

// Writes the audio as a 2-channel 32-bit float WAV, through a temporary file
// renamed into place, so that a half-written file never carries the name.
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// Deletes our rendered WAVs in the folder last modified before `olderThan`.
void removeOldExports (const juce::File& folder, juce::Time olderThan);
} // namespace qor
