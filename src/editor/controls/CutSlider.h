#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QOREditor;

namespace qor::ui
{
// The low / high cut slider: two handles on one logarithmic 20 Hz .. 20 kHz track.
class CutSlider : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit CutSlider (QOREditor& e) : editor (e) {}

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override { active = 0; }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    QOREditor& editor;
    int active = 0;   // 0 none, 1 low cut, 2 high cut
};
} // namespace qor::ui
