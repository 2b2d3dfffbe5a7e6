#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace qor
{
// The normalised value for a user's text: a number for float parameters
// (clamped into range), an entry or an index for choices, on/off for
// switches. Empty with a message in `error` when the text does not fit.
std::optional<float> normalisedFromText (const juce::RangedAudioParameter& param, const juce::String& text,
                                         juce::String& error);

// One line for --list-params: index, id, name, default, label (tab separated).
juce::String describeParameter (int index, const juce::RangedAudioParameter& param);
} // namespace qor
