#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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

// Choice indices the engine compares against.
namespace modes { inline constexpr int independent = 0, varispeed = 1; }
namespace scDrives { inline constexpr int off = 0, speed = 1, pitch = 2, filter = 3; }

// `speed`: knob travel is linear in semitones of tape pitch, -24 ... +24 st,
// which is -75 % ... +300 % of tape speed.
float speedFromNormalised (float normalised);
float normalisedFromSpeed (float speedPercent);
float snapSpeed (float speedPercent);
juce::NormalisableRange<float> speedRange();

// Speed percentage <-> playback ratio (1.0 = normal speed).
inline double ratioFromSpeed (double speedPercent) { return speedPercent / 100.0 + 1.0; }

juce::StringArray learnQuantizeChoices();
juce::StringArray learnLengthChoices();
juce::StringArray trimSnapChoices();

juce::AudioProcessorValueTreeState::ParameterLayout makeLayout();

// Sets parameter `id` to a plain value (in its own units), notifying the host.
void setPlainValue (juce::AudioProcessorValueTreeState& state, const char* id, float plain);
} // namespace qor
