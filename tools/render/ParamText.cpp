/*
 * Turns text typed for a plugin parameter into its normalised 0 to 1 value, and formats one
 * tab-separated line per parameter for listings. Choice, switch and ranged parameters are parsed
 * each their own way. Numbers may carry the parameter's unit and are clamped to the range, with an
 * optional warning.
 */
#include "render/ParamText.h"

namespace qor
{
namespace
{
bool wholeNumber (const juce::String& t, int& out)
{
    // Digits only, so "-1" is not a whole number and is matched against the choice names instead.
    if (t.isEmpty() || ! t.containsOnly ("0123456789"))
        return false;
    out = t.getIntValue();
    return true;
}

bool realNumber (const juce::String& t, float& out)
{
    // Needs at least one digit, so "e" or "." alone fails; the finiteness test refuses overflow
    // such as "1e99".
    if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE") || ! t.containsAnyOf ("0123456789"))
        return false;
    out = t.getFloatValue();
    return std::isfinite (out);
}
} // namespace

std::optional<float> normalisedFromText (const juce::RangedAudioParameter& param, const juce::String& text,
                                         juce::String& error, juce::String* warning)
{
    const auto t = text.trim();

    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&param))
    {
        int index = -1;
        const int count = choice->choices.size();
        // Text is taken as an index first, else as a name ignoring case; if two names match, the
        // later one wins.
        if (! wholeNumber (t, index))
            for (int k = 0; k < count; ++k)
                if (choice->choices[k].equalsIgnoreCase (t))
                    index = k;
        if (index < 0 || index >= count)
        {
            error = "'" + t + "' is not a choice of " + param.paramID + " (" + choice->choices.joinIntoString (", ")
                    + ", or 0 to " + juce::String (count - 1) + ")";
            return std::nullopt;
        }
        // Maps the index into 0 to 1: with 3 choices, index 2 gives 1.0.
        return param.convertTo0to1 ((float) index);
    }

    if (dynamic_cast<const juce::AudioParameterBool*> (&param) != nullptr)
    {
        const auto lower = t.toLowerCase();
        // A fixed set of words, compared in lower case.
        if (lower == "on" || lower == "true" || lower == "1" || lower == "yes")
            return 1.0f;
        if (lower == "off" || lower == "false" || lower == "0" || lower == "no")
            return 0.0f;
        error = param.paramID + " is a switch: on or off, not '" + t + "'";
        return std::nullopt;
    }

    // The unit as the list shows it may follow the number ("50%", "-6 dB").
    auto number = t;
    const auto unit = param.getLabel().trim();
    // "-6 dB" with label "dB" leaves "-6"; the label must end the text, ignoring case.
    if (unit.isNotEmpty() && number.endsWithIgnoreCase (unit))
        number = number.dropLastCharacters (unit.length()).trim();

    float plain = 0.0f;
    if (! realNumber (number, plain))
    {
        error = param.paramID + " takes a number" + (unit.isNotEmpty() ? " (in " + unit + ")" : juce::String())
                + ", not '" + t + "'";
        return std::nullopt;
    }
    const auto& range = param.getNormalisableRange();
    const float clamped = juce::jlimit (range.start, range.end, plain);
    // Clamping is not an error: with range 0 to 100, "150" gives 100, and the warning is written
    // only when asked for.
    if (clamped != plain && warning != nullptr)
        *warning = param.paramID + "=" + t + " is outside " + juce::String (range.start) + " ... " + juce::String (range.end)
                   + (unit.isNotEmpty() ? " " + unit : juce::String()) + ": using " + juce::String (clamped);
    return param.convertTo0to1 (clamped);
}

juce::String describeParameter (int index, const juce::RangedAudioParameter& param)
{
    juce::String values;
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&param))
        values = "one of: " + choice->choices.joinIntoString (", ");
    else if (dynamic_cast<const juce::AudioParameterBool*> (&param) != nullptr)
        values = "on or off";
    else
    {
        const auto& range = param.getNormalisableRange();
        const auto unit = param.getLabel().trim();
        values = juce::String (range.start) + " ... " + juce::String (range.end) + (unit.isNotEmpty() ? " " + unit : juce::String());
    }
    juce::String fallback = param.getText (param.getDefaultValue(), 100);
    // Float parameters show the plain default value with its unit instead of the parameter's
    // display text.
    if (dynamic_cast<const juce::AudioParameterFloat*> (&param) != nullptr)
    {
        const auto unit = param.getLabel().trim();
        fallback = juce::String (param.convertFrom0to1 (param.getDefaultValue())) + (unit.isNotEmpty() ? " " + unit : juce::String());
    }
    // Fields in order: index, ID, name, allowed values, default.
    return juce::String (index) + "\t" + param.paramID + "\t" + param.getName (100) + "\t" + values + "\tdefault " + fallback;
}
} // namespace qor
