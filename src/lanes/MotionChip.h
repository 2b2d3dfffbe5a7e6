#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The SAVE / MOVES chip of the lane row. For now it only holds its place in
// the layout.
class MotionChip : public juce::Component, public juce::SettableTooltipClient
{
public:
    MotionChip() = default;
};
