#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace qor
{
// Reads an audio file dropped as a clip: at most 120 s, stereo (a mono
// file is doubled), at the file's own rate (fallbackRate when the file
// states none). False for anything unreadable, shorter than 0.2 s, or an
// uncompressed file whose header promises more than the file holds.
bool readClipFile (const juce::File& file, double fallbackRate, juce::AudioBuffer<float>& audio, double& fileRate);
} // namespace qor
