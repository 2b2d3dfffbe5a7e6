/*
 * Draws the rotary knobs for the look and feel. Each knob has a gradient body, a track over the
 * full sweep, a value arc and a pointer. The value arc grows from the knob's zero point: the start
 * angle, or the angle of 0 when the range spans it. knobZeroAngle works that angle out from plain
 * numbers, and drawRotarySlider feeds it the slider's range. A slider with a true "hero" property
 * also gets a highlight halo.
 */
#include "editor/QORLookAndFeel.h"

namespace qor
{
float knobZeroAngle (double rangeStart, double rangeEnd, double proportionOfZero,
                     float startAngle, float endAngle) noexcept
{
    // Only a range that strictly straddles 0 moves the origin. For example, -12..12 with
    // proportionOfZero 0.5 and angles -2.4..2.4 gives 0. The clamp keeps a skewed proportion
    // inside the sweep.
    if (rangeStart < 0.0 && rangeEnd > 0.0)
        return startAngle + (float) juce::jlimit (0.0, 1.0, proportionOfZero) * (endAngle - startAngle);
    return startAngle;
}
} // namespace qor

namespace
{
juce::Path arc (float cx, float cy, float radius, float from, float to)
{
    juce::Path p;
    // Angles are radians measured clockwise from 12 o'clock, and each arc starts its own sub-path.
    p.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    return p;
}
} // namespace

void QORLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                       float startAngle, float endAngle, juce::Slider& slider)
{
    const bool hero = (bool) slider.getProperties().getWithDefault ("hero", false);
    // The knob fits a square inset 6 px on every side. jmax holds the diameter at 0 for boxes
    // under 12 px. For example, a 60x80 box gives d = 48 and r = 24.
    const float d = juce::jmax (0.0f, (float) juce::jmin (width - 12, height - 12));
    const float r = d / 2;
    const auto square = juce::Rectangle<float> ((float) x + 6, (float) y + 6, (float) width - 12, (float) height - 12)
                            .withSizeKeepingCentre (d, d);
    const float cx = square.getCentreX(), cy = square.getCentreY();
    const float x0 = square.getX(), y0 = square.getY();

    if (hero)
    {
        g.setColour (highlight.withAlpha (0.16f));
        // The halo reaches 5 px past the square, so it stays inside the 6 px inset.
        g.fillEllipse (x0 - 5, y0 - 5, d + 10, d + 10);
        g.setColour (highlight.withAlpha (0.55f));
        g.drawEllipse (x0 - 3, y0 - 3, d + 6, d + 6, 1.4f);
    }

    const auto body = square.reduced (0.22f * r);
    g.setGradientFill (juce::ColourGradient (knobTop, cx, square.getY(), knobBottom, cx, square.getBottom(), false));
    g.fillEllipse (body);
    g.setColour (edge);
    g.drawEllipse (body, 1.0f);

    g.setColour (text.withAlpha (0.33f));
    // A fixed short arc at 0.72r in the upper left, drawn in the same place whatever the value.
    g.strokePath (arc (cx, cy, 0.72f * r, -2.4f, -0.9f), juce::PathStrokeType (1.4f));

    const juce::PathStrokeType track (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (edge);
    g.strokePath (arc (cx, cy, 0.92f * r, startAngle, endAngle), track);

    const auto range = slider.getRange();
    // The slider is asked for the proportion of 0 only when the range spans it. Otherwise
    // knobZeroAngle ignores the proportion anyway.
    const double zeroProportion = range.getStart() < 0.0 && range.getEnd() > 0.0 ? slider.valueToProportionOfLength (0.0) : 0.0;
    const float zero = qor::knobZeroAngle (range.getStart(), range.getEnd(), zeroProportion, startAngle, endAngle);
    const float angle = startAngle + pos * (endAngle - startAngle);
    // Ordering the two angles lets the arc run either side of zero. When a bipolar knob sits
    // exactly at 0, from equals to and no arc is drawn.
    const float from = juce::jmin (zero, angle), to = juce::jmax (zero, angle);
    if (to > from)
    {
        const auto valueArc = arc (cx, cy, 0.92f * r, from, to);
        g.setColour (accentSoft);
        // A wide soft stroke and then a thin highlight stroke on the same path.
        g.strokePath (valueArc, juce::PathStrokeType (5.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (highlight);
        g.strokePath (valueArc, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (text);
    // sin and -cos turn an angle clockwise from 12 o'clock into screen offsets, with y growing
    // downward. Angle 0 points straight up.
    const float sx = std::sin (angle), sy = -std::cos (angle);
    // From radius 14 up, the pointer is a line from 0.34r to 0.8r, at least 2 px wide. Smaller
    // knobs get a dot of radius 0.09r, centred at 0.62r.
    if (r >= 14.0f)
    {
        juce::Path pointer;
        pointer.startNewSubPath (cx + sx * 0.34f * r, cy + sy * 0.34f * r);
        pointer.lineTo (cx + sx * 0.8f * r, cy + sy * 0.8f * r);
        g.strokePath (pointer, juce::PathStrokeType (juce::jmax (2.0f, 0.075f * r), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
    }
    else
    {
        const float dr = 0.09f * r;
        g.fillEllipse (cx + sx * 0.62f * r - dr, cy + sy * 0.62f * r - dr, 2 * dr, 2 * dr);
    }
}
