#pragma once

#include "editor/PluginEditor.h"

// The values the editor paints itself, grouped by the area they are drawn
// in. The timer compares them with what was last asked to be painted and
// repaints only the areas that differ.
struct QOREditor::Shown
{
    juce::String captions[5];                 // speed, pitch, glide, mix, out
    juce::String sat, comp;
    bool tapeOn = false;
    juce::String lowCut, highCut, tone;
    bool eqOn = false;
    float lowCutHz = 0, highCutHz = 0;          // the cut slider's handles
    juce::uint32 scWordColour = 0;
    juce::String amount, thresh, knee;
    bool scOff = true;
    bool dragOver = false;
};
