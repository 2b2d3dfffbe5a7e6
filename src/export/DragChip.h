#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The export card in the editor's header, from which the rendered clip is
// dragged onto a track. For now it only holds its place in the layout.
class DragChip : public juce::Component, public juce::SettableTooltipClient
{
public:
    DragChip() = default;
};
