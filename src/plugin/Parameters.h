#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/Modes.h"

namespace qor
{
// The 33 parameter ids in the order the host sees them.
inline constexpr const char* kParamIds[] = {
    "mode",   "speed",    "pitch",   "unit",    "learnq",   "learnlen", "glide",    "scrub",  "mix",
    "rev",    "source",   "trimq",   "motion",  "plane",    "eq",       "locut",    "hicut",  "loslope",
    "hislope", "tone",    "tonemode", "tape",   "tapemode", "ips",      "sat",      "comp",   "input",
    "out",    "scdrive",  "scamount", "scthresh", "scknee", "scresp"
};
inline constexpr int kNumParams = (int) (sizeof (kParamIds) / sizeof (kParamIds[0]));
inline constexpr int kParamVersionHint = 1;

// `speed`: knob travel is linear in semitones of tape pitch, -24 ... +24 st,
// which is -75 % ... +300 % of tape speed.
float speedFromNormalised (float normalised);
float normalisedFromSpeed (float speedPercent);
float snapSpeed (float speedPercent);
juce::NormalisableRange<float> speedRange();

juce::StringArray learnQuantizeChoices();
juce::StringArray learnLengthChoices();
juce::StringArray trimSnapChoices();

juce::AudioProcessorValueTreeState::ParameterLayout makeLayout();

// Sets parameter `id` to a plain value (in its own units), notifying the host.
void setPlainValue (juce::AudioProcessorValueTreeState& state, const char* id, float plain);
} // namespace qor
