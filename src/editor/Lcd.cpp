/*
 * Handles the transport display's input. The constructor sets up a hidden type-in field. resized
 * splits the bounds into cells, and the mouse handlers hit-test against those cells. A click
 * toggles mode or unit, steps the speed, or starts a vertical drag measured from the press point.
 * A double click opens the type-in field, which commitEntry either applies or discards. The
 * accessibility handler exposes the speed as a slider.
 */
#include "editor/Lcd.h"

#include "editor/EditorMath.h"
#include "editor/ParamAccess.h"
#include "editor/PluginEditor.h"

namespace qor::ui
{
Lcd::Lcd (QOREditor& e) : editor (e)
{
    entry.setJustification (juce::Justification::centred);
    // The field accepts at most 12 characters, drawn only from kNumericChars.
    entry.setInputRestrictions (12, kNumericChars);
    entry.setSelectAllWhenFocused (true);
    entry.onReturnKey = [this] { commitEntry (true); };
    // Losing focus applies the text just as Return does; only Escape discards it.
    entry.onFocusLost = [this] { commitEntry (true); };
    entry.onEscapeKey = [this] { commitEntry (false); };
    entry.setTitle ("Type a speed");
    addChildComponent (entry);
    setWantsKeyboardFocus (true);
}

bool Lcd::Shown::operator== (const Shown& o) const
{
    // Hover flags are compared too, so moving the pointer onto or off a key repaints the display.
    return time == o.time && timeSub == o.timeSub && mode == o.mode && value == o.value && unit == o.unit
           && tempo == o.tempo && tempoSub == o.tempoSub && meterSub == o.meterSub
           && hoverMinus == o.hoverMinus && hoverPlus == o.hoverPlus;
}

void Lcd::resized()
{
    auto inner = getLocalBounds().reduced (2);
    const int h = inner.getHeight();
    // The time cell takes up to 100 px on the left, the meter up to 62 px on the right and the
    // tempo up to 104 px left of it; the speed cell gets the rest. For example, 404 px wide
    // reduces to 400 inner, which leaves 134 px for speed.
    cell.time = inner.removeFromLeft (juce::jmin (100, inner.getWidth()));
    cell.meter = inner.removeFromRight (juce::jmin (62, inner.getWidth()));
    cell.tempo = inner.removeFromRight (juce::jmin (104, inner.getWidth()));
    cell.speed = inner;
    auto speed = cell.speed;
    // Mode takes the top h/2. In the lower part, minus takes 26 px on the left, plus 26 px on the
    // right, unit the next 26 px inward, and value the middle.
    cell.mode = speed.removeFromTop (h / 2);
    cell.minus = speed.removeFromLeft (26);
    cell.plus = speed.removeFromRight (26);
    cell.unit = speed.removeFromRight (26);
    cell.value = speed;
    const auto lower = cell.speed.withTrimmedTop (h / 2);
    // The type-in field covers the lower speed row, inset 6 px on each side and 2 px top and
    // bottom, over the value, unit and keys.
    cell.entry = { cell.speed.getX() + 6, lower.getY() + 2, cell.speed.getWidth() - 12, lower.getHeight() - 4 };
    entry.setBounds (cell.entry);
}

void Lcd::commitEntry (bool apply)
{
    // Both Return and the focus loss that follows it call this, so the early return keeps a typed
    // value from being applied twice.
    if (! entry.isVisible())
        return;
    entry.setVisible (false);
    if (apply)
        editor.applyTypedText (entry.getText());
}

void Lcd::mouseDown (const juce::MouseEvent& e)
{
    // Clicks are ignored while the field is open, so it can't be toggled or dragged underneath.
    if (entry.isVisible())
        return;
    auto& state = editor.proc.apvts;
    const auto p = e.getPosition();
    if (cell.mode.contains (p))
        writeParam (state, "mode", 1.0f - (float) (int) rawParam (state, "mode"));
    else if (cell.unit.contains (p))
        writeParam (state, "unit", 1.0f - (float) (int) rawParam (state, "unit"));
    else if (cell.minus.contains (p))
        editor.nudgeSpeed (-1);
    else if (cell.plus.contains (p))
        editor.nudgeSpeed (+1);
    else if (cell.value.contains (p))
    {
        dragging = true;
        dragStartY = e.y;
        // The drag anchor is stored here; mouseDrag measures from it and never from the previous
        // event.
        dragStartSpeed = rawParam (state, "speed");
    }
}

void Lcd::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    // draggedSpeed works from the anchor and the total vertical distance, so one long drag and
    // many small ones end at the same speed. Shift is passed on to it.
    writeParam (editor.proc.apvts, "speed",
                (float) draggedSpeed (dragStartSpeed, dragStartY, e.y, e.mods.isShiftDown()));
    repaint();
}

bool Lcd::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        // Returning true consumes up and down; every other key is passed on.
        editor.nudgeSpeed (key == juce::KeyPress::upKey ? 1 : -1);
        return true;
    }
    return false;
}

void Lcd::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! (cell.value.contains (e.getPosition()) || cell.unit.contains (e.getPosition())))
        return;
    const auto& state = editor.proc.apvts;
    const double speed = rawParam (state, "speed");
    const bool st = (int) rawParam (state, "unit") == 1;
    entry.setFont (editor.lnf.courier (15.0f, true));
    // Semitone units show 2 decimals and percent shows 1. For example, a speed of 12.34 opens as
    // "12.3".
    entry.setText (st ? juce::String (speedToSemitones (speed), 2) : juce::String (speed, 1), false);
    entry.setVisible (true);
    entry.toFront (false);
    // Focus is grabbed only while the display is showing.
    if (isShowing())
        entry.grabKeyboardFocus();
}
} // namespace qor::ui

#include "editor/controls/AccessibleValue.h"

namespace qor::ui
{
// Screen readers get the speed as shown (with its unit) and the mode, and
// can set the speed in percent.
std::unique_ptr<juce::AccessibilityHandler> Lcd::createAccessibilityHandler()
{
    auto& state = editor.proc.apvts;
    auto value = std::make_unique<AccessibleNumber> (
        [&state] { return (double) rawParam (state, "speed"); },
        [&state] (double v) { writeParam (state, "speed", (float) clampSpeed (v)); },
        juce::AccessibilityValueInterface::AccessibleValueRange ({ kSpeedMin, kSpeedMax }, 1.0),
        [this] {
            const auto s = shown();
            // The read-out is value, unit, mode and tempo, the same strings the display paints.
            return s.value + " " + s.unit + ", " + s.mode + ", " + s.tempo + " BPM";
        });
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider,
                                                         juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::move (value) });
}
} // namespace qor::ui
