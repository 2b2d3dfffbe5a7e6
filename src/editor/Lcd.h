#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QOREditor;

namespace qor::ui
{
// The transport window: clip time and length, the speed as a large number
// with its mode and unit, the resulting tempo and the meter. The number can
// be dragged, nudged with the minus / plus keys or typed after a double click.
class Lcd : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Lcd (QOREditor& e);

    // What the display shows; the editor's timer repaints it only when this changes.
    struct Shown
    {
        juce::String time, timeSub, mode, value, unit, tempo, tempoSub, meterSub;
        bool hoverMinus = false, hoverPlus = false;
        bool operator== (const Shown& o) const;
        bool operator!= (const Shown& o) const { return ! (*this == o); }
    };
    Shown shown() const;

    struct Cells
    {
        juce::Rectangle<int> time, speed, tempo, meter, mode, minus, value, unit, plus, entry;
    };
    const Cells& cells() const noexcept { return cell; }
    bool entryOpen() const { return entry.isVisible(); }
    juce::TextEditor& entryField() { return entry; }
    bool isDragging() const noexcept { return dragging; }

    // Closes the type-in field; with apply, its text sets the speed.
    void commitEntry (bool apply);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override { dragging = false; }
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;   // up / down step the value
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    bool keyHovered (juce::Rectangle<int> key) const;

    QOREditor& editor;
    Cells cell;
    juce::TextEditor entry;
    bool dragging = false;
    int dragStartY = 0;
    float dragStartSpeed = 0.0f;
};
} // namespace qor::ui
