#include "render/ParamText.h"

namespace qor
{
namespace
{
bool wholeNumber (const juce::String& t, int& out)
{
    if (t.isEmpty() || ! t.containsOnly ("0123456789"))
        return false;
    out = t.getIntValue();
    return true;
}

bool realNumber (const juce::String& t, float& out)
{
    if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE") || ! t.containsAnyOf ("0123456789"))
        return false;
    out = t.getFloatValue();
    return std::isfinite (out);
}
} // namespace

std::optional<float> normalisedFromText (const juce::RangedAudioParameter& param, const juce::String& text,
                                         juce::String& error)
{
    const auto t = text.trim();

    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&param))
    {
        int index = -1;
        const int count = choice->choices.size();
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
        return param.convertTo0to1 ((float) index);
    }

    if (dynamic_cast<const juce::AudioParameterBool*> (&param) != nullptr)
    {
        const auto lower = t.toLowerCase();
        if (lower == "on" || lower == "true" || lower == "1" || lower == "yes")
            return 1.0f;
        if (lower == "off" || lower == "false" || lower == "0" || lower == "no")
            return 0.0f;
        error = param.paramID + " is a switch: on or off, not '" + t + "'";
        return std::nullopt;
    }

    float plain = 0.0f;
    if (! realNumber (t, plain))
    {
        error = param.paramID + " takes a number, not '" + t + "'";
        return std::nullopt;
    }
    const auto& range = param.getNormalisableRange();
    return param.convertTo0to1 (juce::jlimit (range.start, range.end, plain));
}

juce::String describeParameter (int index, const juce::RangedAudioParameter& param)
{
    return juce::String (index) + "\t" + param.paramID + "\t" + param.getName (100) + "\t"
           + param.getText (param.getDefaultValue(), 100) + "\t" + param.getLabel();
}
} // namespace qor
