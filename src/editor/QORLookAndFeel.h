#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/Palette.h"

// The editor's face: the palette of the active skin, Courier Prime in two
// weights and the drawing of knobs, buttons, toggles, combo boxes, menus and
// tooltips. Every child of the editor inherits it.
class QORLookAndFeel : public juce::LookAndFeel_V4, public qor::Palette
{
public:
    QORLookAndFeel();

    // Skin 0 for values below 1, else skin 1; loads the palette and the
    // framework colour ids that follow it.
    void setSkin (int skin);
    bool secondSkin() const noexcept { return second; }
    const qor::Palette& palette() const noexcept { return *this; }

    // Courier Prime at the given height.
    juce::Font courier (float height, bool bold = false) const;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float pos,
                           float startAngle, float endAngle, juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> mouse,
                                           juce::Rectangle<int> area) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    juce::TextLayout tooltipLayout (const juce::String& text, float width) const;

    bool second = false;
    juce::Typeface::Ptr faces[2];
};

namespace qor
{
// Whether the REC lamp is lit for a button text at a millisecond count:
// "REC ON" always, "REC ARMED" in the even 400 ms halves of an 800 ms blink.
bool recLampLit (const juce::String& text, juce::uint32 milliseconds) noexcept;

// The angle the value arc of a rotary knob starts from: the start angle, or
// for a range that spans 0 the angle of the value 0.
float knobZeroAngle (double rangeStart, double rangeEnd, double proportionOfZero,
                     float startAngle, float endAngle) noexcept;
} // namespace qor
