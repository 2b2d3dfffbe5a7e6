#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QOREditor;

namespace qor::ui
{
// The small disc that opens and closes the motion panel.
class DiscBtn : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit DiscBtn (QOREditor& e);
    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;   // space or return presses it
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    QOREditor& editor;
};

// The settings button in the header.
class MenuBtn : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit MenuBtn (QOREditor& e);
    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;   // space or return presses it
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    QOREditor& editor;
};
} // namespace qor::ui
