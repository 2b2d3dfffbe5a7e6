/*
 * Maps between lane values and pixels inside a lane rectangle, turns clip length and tempo into
 * beats, snaps points to the beat grid, and works out the grid lines, semitone line spacing and
 * edge labels that the painter draws. LaneInner::of is built once per layout and then passed to
 * the other functions. Its yOf/valueAt and xOf/tAt pairs are inverses, so a point drawn at a value
 * reads back as the same value under the mouse.
 */
#include "lanes/LaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace qor
{
float laneGridBeats (int gridIndex) noexcept
{
    // A negative index clamps to 0, which gives the 0-beat "GRID OFF" entry.
    return kLaneGridBeats[std::clamp (gridIndex, 0, 5)];
}

LaneInner LaneInner::of (juce::Rectangle<int> r, float range) noexcept
{
    LaneInner l;
    // Insets 6 px on the left and right and 4 px on the top and bottom. For example, a rect at
    // (10, 20) of size 112 x 58 gives ix 16, iy 24, iw 100, ih 50, hh 25, cy 49.
    l.ix = (float) r.getX() + 6.0f;
    l.iy = (float) r.getY() + 4.0f;
    // Sizes below the insets collapse to 0 instead of going negative.
    l.iw = (float) std::max (r.getWidth() - 12, 0);
    l.ih = (float) std::max (r.getHeight() - 8, 0);
    l.hh = l.ih * 0.5f;
    l.cy = l.iy + l.hh;
    l.range = range;
    return l;
}

float LaneInner::yOf (float value) const noexcept
{
    // +range lands on the top inner edge and -range on the bottom one. With range 12 and hh 25, a
    // value of 6 sits 12.5 px above cy.
    return cy - std::clamp (value, -range, range) / range * hh;
}

float LaneInner::tAt (float x) const noexcept
{
    // The width floor of 1 px avoids a division by zero when the lane collapses.
    return (x - ix) / std::max (iw, 1.0f);
}

float LaneInner::valueAt (float y) const noexcept
{
    // This is the inverse of yOf without its clamp. A zero-height lane reads as 0.
    return hh > 0.0f ? range * (cy - y) / hh : 0.0f;
}

double laneRegionSeconds (double clipSeconds, double sampleRate, int64_t trimStart, int64_t trimEnd) noexcept
{
    // n is the clip length in samples. The negated comparisons also reject NaN.
    const double n = clipSeconds * sampleRate;
    if (! (n > 0.0) || ! (sampleRate > 0.0))
        return 0.0;
    // A trimEnd of 0 means the region is untrimmed and runs to the clip's end. For example, a 2 s
    // clip at 48000 Hz with trimStart 24000 gives (96000 - 24000) / 48000 = 1.5 s.
    const double end = trimEnd > 0 ? (double) trimEnd : n;
    return std::max (end - (double) trimStart, 0.0) / sampleRate;
}

double laneRegionBeats (double regionSeconds, double bpm) noexcept
{
    // At 120 bpm an 8 s region spans 16 beats. An empty region (0 s) falls back to 16.
    const double beats = std::clamp (bpm, 30.0, 300.0) * regionSeconds / 60.0;
    return beats > 0.01 ? beats : 16.0;
}

void snapLanePoint (float& x, float& value, int gridIndex, int snapIndex, double beats) noexcept
{
    // Snap is off, so both x and value are left as they are.
    if (snapIndex < 1)
        return;
    if (gridIndex >= 1)
    {
        const double g = laneGridBeats (gridIndex);
        // Rounds to the nearest grid step in beats, then maps back to 0...1. For example, with 16
        // beats and 1/4 (g = 1), x 0.53 becomes 8.48 beats, rounds to 8 and gives 0.5.
        x = (float) std::clamp (std::round ((double) x * beats / g) * g / beats, 0.0, 1.0);
    }
    // Only "beat + pitch" rounds the value. Index 2 snaps x alone.
    if (snapIndex == 1)
        value = std::round (value);
}

std::vector<GridLine> laneGridLines (const LaneInner& inner, int gridIndex, double beats)
{
    std::vector<GridLine> lines;
    if (gridIndex < 1)
        return lines;
    // d is pixels per beat. For example, iw 400 over 16 beats gives 25.
    const double d = inner.iw / beats;
    const double g = laneGridBeats (gridIndex);
    auto at = [&] (double k) { return (int) (inner.ix + d * k); };
    // Each layer is added only when its lines would be at least 4 px apart. At 25 px per beat,
    // 1/16 spacing is 6.25 px and still shows. Loops start at one step and stop before beats, so
    // no line falls on either edge.
    if (g * d >= 4.0)
        for (double k = g; k < beats; k += g)
            lines.push_back ({ at (k), 0.22f, false });
    // Beat lines come after the grid layer and bar lines come last. Where x values coincide, the
    // later and stronger line is painted over the earlier one.
    if (d >= 4.0)
        for (double k = 1; k < beats; k += 1)
            lines.push_back ({ at (k), 0.45f, false });
    // Bars are taken as every 4 beats and are drawn only when the region is longer than one bar.
    if (beats > 4.0)
        for (double k = 4; k < beats; k += 4)
            lines.push_back ({ at (k), 0.8f, true });
    return lines;
}

int semitoneLineStep (float p) noexcept
{
    // Picks the smallest step that keeps pitch lines at least 7 px apart. For example, at 3 px per
    // semitone, steps 1 and 2 give 3 and 6 px, so the result is 3 (9 px).
    for (int m : { 1, 2, 3, 6 })
        if ((float) m * p >= 7.0f)
            return m;
    // Below about 1.17 px per semitone, only octave lines remain.
    return 12;
}

std::pair<juce::String, juce::String> laneEdgeLabels (int laneView, int range)
{
    // The PITCH view labels the edges with the semitone range itself.
    if (laneView == 1)
        return { "+" + juce::String (range), "-" + juce::String (range) };
    // In the MOTION view, the range in semitones converts to a speed ratio of 2^(range/12). With
    // range 12 this gives +100% at the top and -50% at the bottom.
    const auto percent = [range] (int sign) { return (int) std::round ((std::pow (2.0, sign * range / 12.0) - 1.0) * 100.0); };
    // No "+" is added to the bottom label, because percent (-1) is negative and already carries
    // its sign.
    return { "+" + juce::String (percent (1)) + "%", juce::String (percent (-1)) + "%" };
}
} // namespace qor
