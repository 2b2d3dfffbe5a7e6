/*
 * Draws the clip bay in one of three states: a "listening" readout while learning, the loaded
 * clip, or a drop invitation. Each state sits over a shared rounded frame and caption. The clip
 * state layers the length text, the waveform, the trim shading and handles, then the playhead, in
 * that order, so later layers sit on top. The helpers take everything from a ClipBayFrame and map
 * samples to x through its BaySpan.
 */
#include "clipbay/ClipBayPaint.h"

#include <cmath>

namespace qor
{
namespace
{
// A vertical line of the given thickness, as a rectangle: the same pixels as
// a drawn line, without building a path for it.
void verticalLine (juce::Graphics& g, float x, float top, float bottom, float thickness)
{
    g.fillRect (juce::Rectangle<float> (x - thickness * 0.5f, top, thickness, bottom - top));
}

void paintWaveform (juce::Graphics& g, const ClipBayFrame& f, juce::Colour colour)
{
    const auto& ov = *f.overview;
    const auto& r = f.waveRect;
    const int columns = (int) ov.size() / 2;
    // Leaves a 5-pixel margin above and below. A height of 60 gives hh 25 and cy at y + 30; a
    // height of 10 or less flattens the waveform to the centre line.
    const float hh = r.getHeight() > 10 ? (float) (r.getHeight() - 10) * 0.5f : 0.0f;
    const float cy = (float) r.getY() + 5.0f + hh;
    // Columns is at least 1 here, because paintClipBay only calls this with two or more overview
    // values.
    const float step = f.span.iw / (float) columns;
    // Only the columns inside the area being repainted (a playhead's strip, say).
    const auto clip = g.getClipBounds();
    // One extra column on each side catches lines whose centre lies just outside the clip. With
    // step 1, ix 106 and a clip from x 200 to 210, the columns drawn are 93 to 104.
    const int first = std::max (0, (int) std::floor (((float) clip.getX() - f.span.ix) / step) - 1);
    const int last = std::min (columns, (int) std::ceil (((float) clip.getRight() - f.span.ix) / step) + 1);
    g.setColour (colour);
    for (int i = first; i < last; ++i)
    {
        const float x = ((float) i + 0.5f) * step + f.span.ix;
        // Index 2i+1 is the column's upper value and 2i its lower one. The 0.5 bounds keep a
        // silent column visible as a 1-pixel line through the centre.
        const float top = std::min (cy - 0.5f, cy - ov[(size_t) (2 * i + 1)] * hh);
        const float bottom = std::max (cy + 0.5f, cy - ov[(size_t) (2 * i)] * hh);
        verticalLine (g, x, top, bottom, 1.0f);
    }
}

void paintTrim (juce::Graphics& g, const ClipBayFrame& f, juce::Colour handleColour)
{
    const auto r = f.waveRect.toFloat();
    const float xi = trimHandleX (f.span, false, f.trimStart, f.trimEnd);
    const float xo = trimHandleX (f.span, true, f.trimStart, f.trimEnd);
    // A translucent dark shade over the trimmed-off parts, drawn before the handles so the handles
    // stay on top.
    g.setColour (juce::Colour (0x99101215));
    // Shades a side only when its handle sits more than half a pixel inside the inner strip, so an
    // untrimmed end gets no sliver.
    if (xi > f.span.ix + 0.5f)
        g.fillRect (r.getX() + 1.0f, r.getY() + 1.0f, xi - r.getX() - 1.0f, r.getHeight() - 2.0f);
    if (xo < f.span.ix + f.span.iw - 0.5f)
        g.fillRect (xo, r.getY() + 1.0f, r.getRight() - 1.0f - xo, r.getHeight() - 2.0f);

    g.setColour (handleColour);
    // Each handle is a 2-pixel line with a 6 x 5 tab at the top and the bottom, centred on its x.
    for (float hx : { xi, xo })
    {
        verticalLine (g, hx, r.getY() + 1.0f, r.getBottom() - 1.0f, 2.0f);
        g.fillRect (hx - 3.0f, r.getY() + 1.0f, 6.0f, 5.0f);
        g.fillRect (hx - 3.0f, r.getBottom() - 6.0f, 6.0f, 5.0f);
    }
}
} // namespace

void paintClipBay (juce::Graphics& g, const ClipBayFrame& f, const ViewColours& c, const juce::Font& font)
{
    const auto r = f.waveRect.toFloat();
    g.setColour (c.lcdBg.withAlpha (0.75f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (c.edge);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);

    g.setFont (font);
    g.setColour (c.textDim);
    g.drawText ("CLIP", f.headerRect, juce::Justification::centredLeft, false);

    // Learning wins even if a clip exists: nothing of the clip is drawn until it ends.
    if (f.learning)
    {
        g.setColour (c.highlight);
        g.drawText ("listening... " + juce::String (f.learnSeconds, 1) + "s", f.waveRect, juce::Justification::centred, false);
        return;
    }
    if (f.hasClip && f.overview != nullptr && f.overview->size() >= 2)
    {
        g.setColour (c.textDim);
        g.drawText (clipLengthText (f.bodySeconds, f.bpm),
                    f.headerRect.withWidth (std::max (f.headerRect.getWidth(), 46) - 46),
                    juce::Justification::centredRight, false);
        paintWaveform (g, f, c.accent);
        paintTrim (g, f, c.text.withAlpha (0.85f));
        // Only a fraction in (0, 1] draws a playhead, so 0 shows none.
        if (f.playFrac > 0.0 && f.playFrac <= 1.0)
        {
            // Maps the fraction across the inner strip: 0.5 with ix 106 and iw 288 puts it at x
            // 250.
            const float px = (float) f.playFrac * f.span.iw + f.span.ix;
            g.setColour (c.amber);
            verticalLine (g, px, r.getY() + 2.0f, r.getBottom() - 2.0f, 1.6f);
        }
        return;
    }
    g.setColour (c.textDim.withAlpha (0.82f));
    g.drawText ("drop audio here " + juce::String::fromUTF8 ("\xc2\xb7") + " or press REC, then play in your DAW", f.waveRect,
                juce::Justification::centred, false);
}
} // namespace qor
