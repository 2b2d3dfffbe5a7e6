#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QOREditor;

namespace qor::ui
{
// A small button the editor draws itself: a click released inside it, or
// space or return while it has the focus, presses it.
class EditorButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit EditorButton (QOREditor& e);
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    virtual void press() = 0;

protected:
    QOREditor& editor;
};

// The small disc that opens and closes the motion panel.
class DiscBtn : public EditorButton
{
public:
    using EditorButton::EditorButton;
    void paint (juce::Graphics&) override;
    void press() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

// The settings button in the header.
class MenuBtn : public EditorButton
{
public:
    using EditorButton::EditorButton;
    void paint (juce::Graphics&) override;
    void press() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
} // namespace qor::ui
