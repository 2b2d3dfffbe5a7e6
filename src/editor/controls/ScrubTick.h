#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QOREditor;

namespace qor::ui
{
// The scrub-speed strip: drag up or down to change how fast REW / FF wind.
class ScrubTick : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit ScrubTick (QOREditor& e) : editor (e) {}

    juce::String valueText() const;   // "1.2x"

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;   // up / down step the value
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    QOREditor& editor;
    int dragStartY = 0;
    float dragStartScrub = 1.2f;
};
} // namespace qor::ui
