#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qor::ui
{
// A rotary knob that opens a small type-in field on a double click and snaps
// dragged values through an optional step rule (STEP LOCK).
class TypeInKnob : public juce::Slider
{
public:
    TypeInKnob();

    std::function<void (double)> onTypedValue;   // replaces setting the value when set
    std::function<double (double)> stepRule;     // empty: continuous

    void setEntryFont (const juce::Font& font) { entry.setFont (font); }
    bool entryOpen() const { return entry.isVisible(); }
    juce::TextEditor& entryField() { return entry; }

    // Closes the field; with apply, reads its number into the knob.
    void commit (bool apply);

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;
    double snapValue (double value, juce::Slider::DragMode) override;

private:
    juce::TextEditor entry;
};
} // namespace qor::ui
