/*
 * Defines the plug-in's parameter layout and the value mappings it needs. The speed parameter maps
 * knob position to tape speed through semitones, using a NormalisableRange built from three
 * functions that must stay inverse to each other. The other float parameters use plain start, end,
 * step and skew ranges. makeLayout adds the parameters in the same order as kParamIds, and
 * setPlainValue writes a value in a parameter's own units by normalising it through that
 * parameter's range.
 */
#include "plugin/Parameters.h"

#include <cmath>

namespace qor
{
float speedFromNormalised (float normalised)
{
    // Example: 0 gives -24 st and (2^-2 - 1) x 100 = -75 %; 0.5 gives 0 st and 0 %; 0.75 gives +12
    // st and 100 %; 1 gives +24 st and 300 %.
    const float semitones = normalised * 48.0f - 24.0f;
    return (float) ((std::pow (2.0, (double) semitones / 12.0) - 1.0) * 100.0);
}

float snapSpeed (float speedPercent)
{
    // This only clamps to the range and applies no step, so any value from -75 to 300 is legal.
    return juce::jlimit (-75.0f, 300.0f, speedPercent);
}

float normalisedFromSpeed (float speedPercent)
{
    // Clamping first keeps the log2 argument at 0.25 or more, so the result stays within 0 ... 1;
    // 100 % gives (1 x 12 + 24) / 48 = 0.75.
    const float clamped = snapSpeed (speedPercent);
    return (float) ((std::log2 ((double) clamped / 100.0 + 1.0) * 12.0 + 24.0) / 48.0);
}

juce::NormalisableRange<float> speedRange()
{
    // The three lambdas ignore the range's own start and end arguments and simply call the
    // mappings above.
    return { -75.0f, 300.0f,
             [] (float, float, float n) { return speedFromNormalised (n); },
             [] (float, float, float v) { return normalisedFromSpeed (v); },
             [] (float, float, float v) { return snapSpeed (v); } };
}

juce::StringArray learnQuantizeChoices()
{
    // Choice parameters store their index, so reordering entries changes what a saved index means
    // and what choiceIndex hands to the engine.
    return { "Off", "1 Beat", "1 Bar", "2 Bars", "4 Bars", "8 Bars", "16 Bars", "32 Bars", "1/2",
             "1/8", "1/16", "1/32", "1/64", "1/128", "1/2.", "1/4.", "1/8.", "1/16.", "3/4",
             "1.5 Bars", "3 Bars", "1/2T", "1/4T", "1/8T", "1/16T" };
}

juce::StringArray learnLengthChoices()
{
    return { "Free", "1 Beat", "2 Beats", "1 Bar", "1.5 Bars", "2 Bars", "3 Bars",
             "4 Bars", "6 Bars", "8 Bars", "12 Bars", "16 Bars", "24 Bars", "32 Bars" };
}

juce::StringArray trimSnapChoices()
{
    return { "Off", "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "Bar", "2 Bars",
             "4 Bars", "8 Bars", "1/16.", "1/8.", "1/4.", "1/2.", "1/16T", "1/8T", "1/4T", "1/2T" };
}

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Every parameter carries the same version hint, kParamVersionHint.
juce::ParameterID pid (const char* id) { return { id, kParamVersionHint }; }

void addFloat (Layout& layout, const char* id, const char* name, juce::NormalisableRange<float> range,
               float def, const char* label)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        pid (id), name, range, def, juce::AudioParameterFloatAttributes().withLabel (label)));
}

void addFloat (Layout& layout, const char* id, const char* name, float start, float end, float step,
               float skew, float def, const char* label)
{
    // A skew below 1 gives the low end more knob travel, as for glide (0.5) and low cut (0.35).
    addFloat (layout, id, name, juce::NormalisableRange<float> (start, end, step, skew), def, label);
}

void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& entries, int def)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid (id), name, entries, def));
}

void addBool (Layout& layout, const char* id, const char* name, bool def)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (pid (id), name, def));
}
} // namespace

Layout makeLayout()
{
    const juce::StringArray slopes { "6 dB", "12 dB", "24 dB", "36 dB", "48 dB" };
    Layout p;
    // A choice default is an index: mode 1 is Varispeed, slope 1 is 12 dB, ips 1 is 15 ips and
    // scresp 1 is Med.
    addChoice (p, "mode", "Mode", { "Independent", "Varispeed" }, 1);
    addFloat (p, "speed", "Speed", speedRange(), 0.0f, "%");
    addFloat (p, "pitch", "Pitch Trim", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, "st");
    addChoice (p, "unit", "Display", { "Percentage", "Detune" }, 0);
    addChoice (p, "learnq", "Learn End Quantize", learnQuantizeChoices(), 0);
    addChoice (p, "learnlen", "Learn Length", learnLengthChoices(), 0);
    addFloat (p, "glide", "Glide", 0.0f, 4.0f, 0.01f, 0.5f, 0.0f, "s");
    addFloat (p, "scrub", "Scrub Speed", 0.25f, 8.0f, 0.01f, 0.4f, 1.2f, "x");
    addFloat (p, "mix", "Mix", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f, "%");
    addBool (p, "rev", "Reverse", false);
    addChoice (p, "source", "Learn Source", { "Main In", "Sidechain" }, 0);
    addChoice (p, "trimq", "Trim Snap", trimSnapChoices(), 0);
    addBool (p, "motion", "Motion", false);
    addBool (p, "plane", "Pitch Lane", false);
    addBool (p, "eq", "Filter", false);
    addFloat (p, "locut", "Low Cut", 20.0f, 2000.0f, 1.0f, 0.35f, 20.0f, "Hz");
    addFloat (p, "hicut", "High Cut", 1000.0f, 20000.0f, 1.0f, 0.5f, 20000.0f, "Hz");
    addChoice (p, "loslope", "Low Cut Slope", slopes, 1);
    addChoice (p, "hislope", "High Cut Slope", slopes, 1);
    addFloat (p, "tone", "Tone", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%");
    addChoice (p, "tonemode", "Tone Mode", { "Tilt", "Shelf" }, 0);
    addBool (p, "tape", "Tape", false);
    addChoice (p, "tapemode", "Tape Flavor", { "Smooth", "Classic", "Modern" }, 0);
    addChoice (p, "ips", "Tape Speed", { "30 ips", "15 ips", "7.5 ips" }, 1);
    addFloat (p, "sat", "Saturation", 0.0f, 100.0f, 0.1f, 1.0f, 35.0f, "%");
    addFloat (p, "comp", "Compression", 0.0f, 100.0f, 0.1f, 1.0f, 25.0f, "%");
    addBool (p, "input", "Input", true);
    addFloat (p, "out", "Out", -24.0f, 12.0f, 0.1f, 1.0f, 0.0f, "");
    addChoice (p, "scdrive", "Sidechain Drives", { "Off", "Speed", "Pitch", "Filter" }, 0);
    addFloat (p, "scamount", "Sidechain Amount", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f, "%");
    addFloat (p, "scthresh", "Sidechain Threshold", -60.0f, 0.0f, 0.1f, 1.0f, -18.0f, "dB");
    addFloat (p, "scknee", "Sidechain Knee", 0.0f, 24.0f, 0.1f, 1.0f, 6.0f, "dB");
    addChoice (p, "scresp", "Sidechain Response", { "Fast", "Med", "Slow" }, 1);
    return p;
}

void setPlainValue (juce::AudioProcessorValueTreeState& state, const char* id, float plain)
{
    auto* p = state.getParameter (id);
    // The id must name an existing parameter because the pointer is used unchecked; setPlainValue
    // (state, "speed", 100) sends 0.75 to the host.
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}
} // namespace qor
