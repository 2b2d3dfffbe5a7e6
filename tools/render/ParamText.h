#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace qor
{
// The normalised value for a user's text: a number for float parameters
// (with or without the parameter's unit, as --list-params shows it; clamped
// into range with a note in `warning` saying to what), an entry or an index
// for choices, on/off for switches. Empty with a message in `error` when
// the text does not fit.
std::optional<float> normalisedFromText (const juce::RangedAudioParameter& param, const juce::String& text,
                                         juce::String& error, juce::String* warning = nullptr);

// One line for --list-params: index, id, name, then the range with its unit,
// the choices or on/off, and the default (tab separated).
juce::String describeParameter (int index, const juce::RangedAudioParameter& param);
} // namespace qor
