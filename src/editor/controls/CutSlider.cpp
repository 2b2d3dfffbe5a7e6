/*
 * Drives the two-handle cut control. On a press the handle nearer the pointer is chosen, and drags
 * write "locut" or "hicut" from the pointer's x through cutFreq and the clamp helpers. paint reads
 * both parameters back to draw the track, the band between them and the two triangle handles.
 * `active` carries the chosen handle from mouseDown to mouseDrag, and mouseUp clears it to 0.
 */
#include "editor/controls/CutSlider.h"

#include "editor/EditorMath.h"
#include "editor/ParamAccess.h"
#include "editor/PluginEditor.h"

#include <cmath>

namespace qor::ui
{
void CutSlider::mouseDown (const juce::MouseEvent& e)
{
    const auto& state = editor.proc.apvts;
    const float xl = cutX (rawParam (state, "locut"), getWidth());
    const float xh = cutX (rawParam (state, "hicut"), getWidth());
    // On a tie the low cut wins. For example, with handles at x 40 and 120, a click at 80 is 40
    // from each, so it picks 1.
    active = std::abs ((float) e.x - xl) <= std::abs ((float) e.x - xh) ? 1 : 2;
    // Running the drag at once makes a plain click move the chosen handle to the click point.
    mouseDrag (e);
}

void CutSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Without a handle chosen by mouseDown, a drag does nothing.
    if (active == 0)
        return;
    auto& state = editor.proc.apvts;
    const double f = cutFreq ((float) e.x, getWidth());
    if (active == 1)
        writeParam (state, "locut", (float) clampLowCut (f, rawParam (state, "hicut")));
    else
        writeParam (state, "hicut", (float) clampHighCut (f, rawParam (state, "locut")));
    repaint();
}

void CutSlider::paint (juce::Graphics& g)
{
    const auto& lnf = editor.lnf;
    const auto& state = editor.proc.apvts;
    // A value above 0.5 counts as on; when off, the band and handles are drawn dimmed.
    const bool on = rawParam (state, "eq") > 0.5f;
    const float w = (float) getWidth(), h = (float) getHeight();

    // The track is inset 8 px at the sides and 9 px at top and bottom. A 200 x 30 control gives
    // 184 x 12 at (8, 9).
    const auto track = juce::Rectangle<float> (8, 9, w - 16, h - 18);
    g.setColour (lnf.lcdBg.withAlpha (0.9f));
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (lnf.edge);
    g.drawRoundedRectangle (track, 3.0f, 1.0f);

    const float xl = cutX (rawParam (state, "locut"), getWidth());
    const float xh = cutX (rawParam (state, "hicut"), getWidth());
    g.setColour (on ? lnf.highlight.withAlpha (0.85f) : lnf.textDim.withAlpha (0.35f));
    // The band is at least 2 px wide, so it stays visible when the handles meet.
    g.fillRoundedRectangle (xl, track.getCentreY() - 3.5f, juce::jmax (2.0f, xh - xl), 7.0f, 2.0f);

    juce::Path handles;
    // The low handle points up from the bottom edge and the high handle points down from the top,
    // so both can sit at one x without overlapping.
    handles.addTriangle (xl - 4, h - 1, xl + 4, h - 1, xl, h - 8);
    handles.addTriangle (xh - 4, 1, xh + 4, 1, xh, 8);
    g.setColour (on ? lnf.text : lnf.textDim);
    g.fillPath (handles);
}
} // namespace qor::ui
