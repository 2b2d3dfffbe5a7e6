#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qor::ui
{
// The raw (denormalised) value of a parameter, 0 for an unknown id.
inline float rawParam (const juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* v = state.getRawParameterValue (id))
        return v->load();
    return 0.0f;
}

// Writes a parameter in its own units, telling the host.
inline void writeParam (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* p = state.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace qor::ui
