/*
 * Paints the lane graph from a LaneFrame snapshot. paintLaneGraph builds a LaneInner from the
 * rectangle and range index, then draws, in order: the frame, the guides, the edge labels, the
 * ghost curve, the edited curve, the points and the playhead, so later items sit on top. Curves
 * are stroked as paths through the 256 raster entries, limited by strokeLane to the entries under
 * the current clip region.
 */
#include "lanes/LanePaint.h"

#include <cmath>

namespace qor
{
juce::Path lanePath (const LaneRaster& raster, const LaneInner& inner, int first, int last)
{
    juce::Path p;
    // first and last are clamped into 0...255, so callers may pass indices outside the raster.
    // When first is past last the path is empty.
    const int from = std::max (first, 0);
    for (int i = from; i <= std::min (last, kLaneSize - 1); ++i)
    {
        // Entry i sits at i/255 of the inner width, so entry 255 lands on the right inner edge.
        const juce::Point<float> at { inner.ix + (float) i * inner.iw / 255.0f, inner.yOf (raster[(size_t) i].load()) };
        if (i == from)
            p.startNewSubPath (at);
        else
            p.lineTo (at);
    }
    return p;
}

namespace
{
// Strokes the part of the curve inside the area being repainted (with a
// margin of a few entries, so the joints and ends there look as in the
// whole stroke).
void strokeLane (juce::Graphics& g, const LaneRaster& raster, const LaneInner& inner, float thickness)
{
    const auto clip = g.getClipBounds();
    // step is pixels per raster entry.
    const float step = inner.iw / 255.0f;
    int first = 0, last = kLaneSize - 1;
    // With a zero-width lane, step is 0 and the whole raster is used instead of dividing by it.
    if (step > 0.0f)
    {
        // For example, with ix 16, iw 400 (step about 1.569) and a clip of x 100 to 150: first =
        // floor(84 / 1.569) - 3 = 50 and last = ceil(134 / 1.569) + 3 = 89.
        first = (int) std::floor (((float) clip.getX() - inner.ix) / step) - 3;
        last = (int) std::ceil (((float) clip.getRight() - inner.ix) / step) + 3;
    }
    // The clip lies wholly outside the raster's span, so nothing is stroked.
    if (last < 0 || first > kLaneSize - 1)
        return;
    g.strokePath (lanePath (raster, inner, first, last),
                  juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

bool holdsCurve (const LaneRaster& raster)
{
    // Uses the same 0.01 flatness threshold as fitPtsFromRaster.
    for (const auto& v : raster)
        if (std::abs (v.load()) > 0.01f)
            return true;
    return false;
}

void paintGuides (juce::Graphics& g, const LaneFrame& f, const LaneInner& in, const ViewColours& c)
{
    const auto r = f.laneRect.toFloat();
    for (const auto& line : laneGridLines (in, f.gridIndex, f.beats))
    {
        g.setColour (c.edge.withAlpha (line.alpha));
        // Bar lines run the frame's height less 2 px at each end. Other grid lines stay within the
        // inner area.
        if (line.bar)
            g.drawVerticalLine (line.x, r.getY() + 2.0f, r.getBottom() - 2.0f);
        else
            g.drawVerticalLine (line.x, in.iy, in.iy + in.ih);
    }
    // Semitone lines show only with SNAP "beat + pitch", where values round to whole semitones.
    if (f.snapIndex == 1)
    {
        // p is pixels per semitone. For example, hh 25 and range 12 give p of about 2.08, so the
        // step is 6 and lines fall at ±6 and ±12.
        const float p = in.hh / std::max (in.range, 1.0f);
        const int m = semitoneLineStep (p);
        g.setColour (c.edge.withAlpha (0.18f));
        // Lines are placed symmetrically above and below the centre, up to the range's top and
        // bottom edges.
        for (int n = m; n <= (int) in.range; n += m)
            for (float y : { in.cy - (float) n * p, in.cy + (float) n * p })
                g.drawHorizontalLine ((int) y, in.ix, in.ix + in.iw);
    }
    // The zero line is drawn strongest, and the half-range lines at ±hh/2 are fainter.
    g.setColour (c.edge.withAlpha (0.7f));
    g.drawHorizontalLine ((int) in.cy, in.ix, in.ix + in.iw);
    g.setColour (c.edge.withAlpha (0.3f));
    g.drawHorizontalLine ((int) (in.cy - in.hh * 0.5f), in.ix, in.ix + in.iw);
    g.drawHorizontalLine ((int) (in.cy + in.hh * 0.5f), in.ix, in.ix + in.iw);
}
} // namespace

void paintLaneGraph (juce::Graphics& g, const LaneFrame& f, const ViewColours& c, const juce::Font& labelFont)
{
    // Skips painting a rectangle of zero size.
    if (f.laneRect.getWidth() < 1 || f.laneRect.getHeight() < 1)
        return;
    // The frame's range index is clamped before indexing kLaneRanges.
    const int range = kLaneRanges[clampRangeIndex (f.rangeIndex)];
    const auto in = LaneInner::of (f.laneRect, (float) range);
    // PITCH draws in the highlight colour and MOTION in amber. The ghost takes the other colour.
    const auto laneColour = f.laneView == 1 ? c.highlight : c.amber;
    const auto otherColour = f.laneView == 1 ? c.amber : c.highlight;
    const auto r = f.laneRect.toFloat();

    g.setColour (c.lcdBg.withAlpha (0.75f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (f.lit ? laneColour.withAlpha (0.5f) : c.edge);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);

    // Guides go under the labels and curves.
    paintGuides (g, f, in, c);

    const auto [top, bottom] = laneEdgeLabels (f.laneView, range);
    g.setFont (labelFont);
    g.setColour (c.textDim.withAlpha (0.8f));
    // Both labels sit in 34 x 10 boxes at the inner top-left and bottom-left.
    g.drawText (top, (int) (in.ix + 2.0f), (int) (in.iy - 1.0f), 34, 10, juce::Justification::centredLeft, false);
    g.drawText (bottom, (int) (in.ix + 2.0f), (int) (in.iy + in.ih - 9.0f), 34, 10, juce::Justification::centredLeft, false);

    // The ghost is drawn only in independent mode and only when the other raster holds a curve.
    if (f.independent && f.other != nullptr && holdsCurve (*f.other))
    {
        g.setColour (otherColour.withAlpha (0.28f));
        strokeLane (g, *f.other, in, 1.2f);
    }
    // The edited curve is stroked thicker than the ghost and on top of it.
    if (f.shown != nullptr)
    {
        g.setColour (f.lit ? laneColour : c.textDim.withAlpha (0.6f));
        strokeLane (g, *f.shown, in, 1.8f);
    }
    if (f.points != nullptr)
        for (const auto& pt : *f.points)
        {
            const juce::Point<float> at { in.xOf (pt.x), in.yOf (pt.y) };
            g.setColour (c.lcdBg);
            // A 7 px disc in the background colour hides the curve under each point before the 6
            // px ring is drawn.
            g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (at));
            g.setColour (f.lit ? laneColour : c.textDim);
            g.drawEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (at), 1.4f);
        }
    // The playhead shows only for fractions in (0, 1], so a position of exactly 0 hides it.
    if (f.powered && f.playFrac > 0.0 && f.playFrac <= 1.0)
    {
        const float x = in.ix + in.iw * (float) f.playFrac;
        g.setColour (laneColour.withAlpha (0.8f));
        g.fillRect (juce::Rectangle<float> (x - 0.6f, r.getY() + 2.0f, 1.2f, r.getHeight() - 4.0f));
    }
}
} // namespace qor
