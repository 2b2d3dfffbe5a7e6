/*
 * Shows and edits the "scrub" parameter as text. A vertical drag maps the total travel from the
 * press point through draggedScrub, starting from the value captured at mouseDown. The arrow keys
 * reuse the same mapping as a 10-unit drag, and a double click writes 1.2. Every edit writes the
 * parameter and repaints.
 */
#include "editor/controls/ScrubTick.h"

#include "editor/EditorMath.h"
#include "editor/ParamAccess.h"
#include "editor/PluginEditor.h"

namespace qor::ui
{
juce::String ScrubTick::valueText() const
{
    // One decimal place plus "x", so 2 shows as "2.0x".
    return juce::String (rawParam (editor.proc.apvts, "scrub"), 1) + "x";
}

void ScrubTick::paint (juce::Graphics& g)
{
    const auto& lnf = editor.lnf;
    g.setFont (lnf.courier (11.0f, true));
    g.setColour (lnf.textDim);
    // The label is right-aligned within at most the first 44 px; the value starts at x 48.
    g.drawText ("scrub", 0, 0, juce::jmin (getWidth(), 44), getHeight(), juce::Justification::centredRight, false);
    g.setColour (lnf.text);
    g.drawText (valueText(), 48, 0, juce::jmax (0, getWidth() - 48), getHeight(), juce::Justification::centredLeft, false);
}

void ScrubTick::mouseDown (const juce::MouseEvent& e)
{
    dragStartY = e.y;
    // Drags map the whole travel from this start point, not per-event steps, so the result does
    // not depend on how many drag events arrive.
    dragStartScrub = rawParam (editor.proc.apvts, "scrub");
}

void ScrubTick::mouseDrag (const juce::MouseEvent& e)
{
    writeParam (editor.proc.apvts, "scrub", (float) draggedScrub (dragStartScrub, dragStartY, e.y));
    repaint();
}

bool ScrubTick::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::upKey && key != juce::KeyPress::downKey)
        return false;
    // A key step is a 10-unit drag.
    const float now = rawParam (editor.proc.apvts, "scrub");
    // Up counts as a pointer moving from y 0 to -10, and down as one moving to +10.
    writeParam (editor.proc.apvts, "scrub", (float) draggedScrub (now, 0, key == juce::KeyPress::upKey ? -10 : 10));
    repaint();
    return true;
}

void ScrubTick::mouseDoubleClick (const juce::MouseEvent&)
{
    // Writes 1.2, the same value dragStartScrub starts with.
    writeParam (editor.proc.apvts, "scrub", 1.2f);
    repaint();
}
} // namespace qor::ui
