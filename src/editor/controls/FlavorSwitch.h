#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QOREditor;

namespace qor::ui
{
// The three-position tape flavor switch (SMOOTH, CLASSIC, MODERN from the
// top). Its lever glides and the names roll like a drum when it changes.
class FlavorSwitch : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    explicit FlavorSwitch (QOREditor& e);
    ~FlavorSwitch() override { stopTimer(); }

    static juce::Colour flavorColour (int flavor, const juce::Colour& amber, const juce::Colour& highlight);

    int shownFlavor() const noexcept { return shown; }
    float slidePosition() const noexcept { return slide; }
    void step() { timerCallback(); }   // one animation tick

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;   // up / down step the value
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void timerCallback() override;
    void pick (int y);

    QOREditor& editor;
    int shown = 0, previous = 0;
    float slide = 1.0f;
};
} // namespace qor::ui
