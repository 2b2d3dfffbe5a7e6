#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qor::ui
{
// A lamp that toggles: a dark housing with a lit or unlit lamp in it.
class LedBtn : public juce::ToggleButton
{
public:
    LedBtn() = default;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
} // namespace qor::ui
