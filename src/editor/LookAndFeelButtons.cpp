/*
 * Draws the editor's buttons for the custom look and feel. recLampLit decides from the button text
 * and a millisecond clock whether the record lamp is lit; the editor's timer uses the same
 * function to repaint only when the blink phase turns. drawButtonText replaces specific labels
 * with vector glyphs or the record lamp and falls back to centred text for the rest.
 * drawButtonBackground paints a shaded rounded body, and drawToggleButton paints a round lamp.
 */
#include "editor/QORLookAndFeel.h"

namespace qor
{
bool recLampLit (const juce::String& text, juce::uint32 milliseconds) noexcept
{
    if (text == "REC ON")
        return true;
    // Armed blinks 400 ms on, 400 ms off: 900 ms gives 900/400 = 2, even, so lit; 1300 gives 3, so
    // off.
    if (text == "REC ARMED")
        return (milliseconds / 400) % 2 == 0;
    return false;
}
} // namespace qor

namespace
{
void leftTriangle (juce::Path& p, float centreX, float cy)
{
    // The triangle points left; it is 6.4 px wide and 8 px tall around centreX.
    p.addTriangle (centreX - 3.2f, cy, centreX + 3.2f, cy - 4.0f, centreX + 3.2f, cy + 4.0f);
}

void rightTriangle (juce::Path& p, float centreX, float cy)
{
    p.addTriangle (centreX + 3.2f, cy, centreX - 3.2f, cy - 4.0f, centreX - 3.2f, cy + 4.0f);
}

void drawRecLamp (juce::Graphics& g, float cx, float cy, bool lit, bool enabled)
{
    const auto red = qor::fixedColour::recRed;
    // Lit shows a 15 px halo at 30% opacity with a solid 9 px core. Unlit shows a thin ring,
    // dimmer when the button is disabled.
    if (lit)
    {
        g.setColour (red.withAlpha (0.3f));
        g.fillEllipse (cx - 7.5f, cy - 7.5f, 15.0f, 15.0f);
        g.setColour (red);
        g.fillEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
    }
    else
    {
        g.setColour (red.withAlpha (enabled ? 0.85f : 0.4f));
        g.drawEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f, 1.6f);
    }
}
} // namespace

void QORLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                           bool highlighted, bool down)
{
    // The half-pixel inset keeps the 1 px outline on pixel centres. jmax keeps the size
    // non-negative for buttons under 1 px.
    const auto r = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, (float) button.getWidth() - 1.0f),
                                           juce::jmax (0.0f, (float) button.getHeight() - 1.0f));
    auto base = background;
    if (highlighted && ! down)
        base = base.brighter (0.06f);

    juce::Colour top, bottom;
    // Up state: a dark shadow 1 px below and a gentle gradient. Pressed: no shadow and a darker
    // bottom, so the button looks sunk.
    if (! down)
    {
        g.setColour (juce::Colour (0x50000000));
        g.fillRoundedRectangle (r.translated (0.0f, 1.0f), 4.0f);
        top = base.brighter (0.1f);
        bottom = base.darker (0.1f);
    }
    else
    {
        top = base.brighter (0.0f);
        bottom = base.darker (0.22f);
    }
    g.setGradientFill (juce::ColourGradient (top, r.getCentreX(), r.getY(), bottom, r.getCentreX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, 4.0f);
    // The outline uses edgeOn while the button is toggled on.
    g.setColour (button.getToggleState() ? edgeOn : edge);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
}

juce::Font QORLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return courier (12.0f, true);
}

void QORLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId);
    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    // While pressed, the content shifts half a pixel down and right.
    const float cx = (float) button.getWidth() / 2 + (down ? 0.5f : 0.0f);
    const float cy = (float) button.getHeight() / 2 + (down ? 0.5f : 0.0f);
    const auto label = button.getButtonText();

    juce::Path glyph;
    // Labels are matched exactly, so changing a button's text also changes whether it is drawn as
    // a glyph.
    if (label == "PLAY")
        glyph.addTriangle (cx - 3.2f, cy - 4.0f, cx - 3.2f, cy + 4.0f, cx + 3.2f, cy);
    else if (label == "STOP")
        glyph.addRectangle (cx - 4.0f, cy - 4.0f, 8.0f, 8.0f);
    else if (label == "<<")
    {
        // Two triangles whose centres are 7.2 px apart.
        leftTriangle (glyph, cx - 3.6f, cy);
        leftTriangle (glyph, cx + 3.6f, cy);
    }
    else if (label == ">>")
    {
        rightTriangle (glyph, cx - 3.6f, cy);
        rightTriangle (glyph, cx + 3.6f, cy);
    }
    else if (label == "|<")
    {
        glyph.addRectangle (cx - 4.6f, cy - 4.0f, 1.6f, 8.0f);
        // A 1.6 px bar followed by a left-pointing triangle.
        leftTriangle (glyph, cx + 1.8f, cy);
    }
    else if (label.startsWith ("REC"))
    {
        // Any label starting with "REC" draws the lamp and no text; the lit state comes only from
        // the label and the clock.
        drawRecLamp (g, cx, cy, qor::recLampLit (label, juce::Time::getMillisecondCounter()), button.isEnabled());
        return;
    }
    else
    {
        g.setColour (colour);
        g.setFont (getTextButtonFont (button, button.getHeight()));
        // Other labels are drawn as text in the 12 px bold face, with 2 px trimmed from each side.
        g.drawText (label, button.getLocalBounds().withTrimmedLeft (2).withTrimmedRight (2),
                    juce::Justification::centred, false);
        return;
    }
    g.setColour (colour);
    g.fillPath (glyph);
}

void QORLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle, bool, bool)
{
    // The disc is the smaller side minus 10: 30 by 24 gives 14 px.
    const float s = (float) juce::jmin (toggle.getWidth(), toggle.getHeight()) - 10.0f;
    const auto disc = toggle.getLocalBounds().toFloat().withSizeKeepingCentre (s, s);
    if (toggle.getToggleState())
    {
        // When on, a soft 2 px halo sits behind a radial gradient disc; when off, a flat dark disc
        // is drawn.
        g.setColour (accentSoft.withAlpha (0.35f));
        g.fillEllipse (disc.expanded (2.0f));
        g.setGradientFill (juce::ColourGradient (accent.brighter (0.18f), disc.getCentreX(), disc.getCentreY(),
                                                 accent.darker (0.3f), disc.getX(), disc.getY(), true));
        g.fillEllipse (disc);
    }
    else
    {
        g.setColour (panel.darker (0.4f));
        g.fillEllipse (disc);
    }
    g.setColour (edge);
    g.drawEllipse (disc, 1.0f);
}
