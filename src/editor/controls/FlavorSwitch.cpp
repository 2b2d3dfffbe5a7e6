/*
 * Edits and animates the three-position "tapemode" switch. Presses and drags write the position
 * under the pointer through flavorAt, and the up and down keys step it by one. A 30 Hz timer
 * compares the parameter with `shown`, so a change from any source starts the glide. The timer
 * keeps `shown`, `previous` and `slide`. paint uses only those values to place the lever and roll
 * the names between the old and new flavor.
 */
#include "editor/controls/FlavorSwitch.h"

#include "editor/EditorMath.h"
#include "editor/ParamAccess.h"
#include "editor/PluginEditor.h"

namespace qor::ui
{
namespace
{
// Indexed by flavor 0 .. 2, from the top of the switch down.
const char* const kNames[] = { "SMOOTH", "CLASSIC", "MODERN" };
}

FlavorSwitch::FlavorSwitch (QOREditor& e) : editor (e)
{
    // The timer runs for the component's whole life. It only repaints while slide is below 1.
    startTimerHz (30);
}

juce::Colour FlavorSwitch::flavorColour (int flavor, const juce::Colour& amber, const juce::Colour& highlight)
{
    // 0 gives amber, 1 gives highlight, and any other value gives modernLamp.
    return flavor == 0 ? amber : (flavor == 1 ? highlight : fixedColour::modernLamp);
}

void FlavorSwitch::pick (int y)
{
    writeParam (editor.proc.apvts, "tapemode", (float) flavorAt (y, getHeight()));
}

void FlavorSwitch::mouseDown (const juce::MouseEvent& e) { pick (e.y); }
void FlavorSwitch::mouseDrag (const juce::MouseEvent& e) { pick (e.y); }

bool FlavorSwitch::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::upKey && key != juce::KeyPress::downKey)
        return false;
    // Down moves to the next flavor below (+1) and up to the one above (-1). The clamp holds the
    // ends, so down at 2 stays 2 and the key is still consumed.
    const int now = (int) rawParam (editor.proc.apvts, "tapemode");
    writeParam (editor.proc.apvts, "tapemode", (float) juce::jlimit (0, 2, now + (key == juce::KeyPress::downKey ? 1 : -1)));
    return true;
}

void FlavorSwitch::timerCallback()
{
    // Clamped so the animation never indexes names or colours outside 0 .. 2.
    const int now = juce::jlimit (0, 2, (int) rawParam (editor.proc.apvts, "tapemode"));
    if (now != shown)
    {
        // A change that arrives mid-glide restarts from the old target, not from where the lever
        // had got to.
        previous = shown;
        shown = now;
        slide = 0.0f;
    }
    if (slide < 1.0f)
    {
        // Each tick adds 0.18, so slide reaches 1 on the sixth tick (0.9 after five), about 0.2 s
        // at 30 Hz.
        slide = juce::jmin (1.0f, slide + 0.18f);
        repaint();
    }
}

void FlavorSwitch::paint (juce::Graphics& g)
{
    const auto& lnf = editor.lnf;
    const float x = 0.0f, y = 0.0f, w = (float) getWidth(), h = (float) getHeight();

    g.setColour (fixedColour::ledHousing);
    // The lever slot is 12 px wide, inset 2 px at top and bottom.
    g.fillRoundedRectangle (x + 1, y + 2, 12, h - 4, 4.0f);
    g.setColour (lnf.edge);
    g.drawRoundedRectangle (x + 1, y + 2, 12, h - 4, 4.0f, 1.0f);

    g.setColour (lnf.textDim.withAlpha (0.4f));
    // The dots mark the centres of the slot's three equal thirds.
    for (float k : { 0.5f, 1.5f, 2.5f })
        g.fillEllipse (x + 7 - 1, y + 2 + (h - 4) * k / 3 - 1, 2, 2);

    const auto colourOf = [&] (int f) { return flavorColour (f, lnf.amber, lnf.highlight); };
    // The lever centre is interpolated in index units. With previous 0, shown 2 and slide 0.5 the
    // index is 1.5, the centre of the middle third.
    const float ky = y + 2 + ((float) previous + (float) (shown - previous) * slide + 0.5f) * (h - 4) / 3;
    g.setColour (colourOf (shown).withAlpha (0.25f));
    g.fillRoundedRectangle (x + 1, ky - 7, 12, 14, 4.0f);
    g.setColour (colourOf (shown));
    g.fillRoundedRectangle (x + 2.5f, ky - 5, 9, 10, 3.0f);

    // Names read bottom to top in the strip right of the slot and roll through it.
    const auto strip = juce::Rectangle<float> (x + 15, y, juce::jmax (0.0f, w - 15), h);
    // Saving the state scopes the clip and rotation to the names; both are undone when paint
    // returns.
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (strip.toNearestInt());
    // A quarter turn about the strip's centre makes the names read bottom to top.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi,
                                                     strip.getCentreX(), strip.getCentreY()));
    g.setFont (lnf.courier (10.0f, true));
    // The box is h wide and as tall as the strip is wide, so after the turn it covers the strip.
    const auto box = juce::Rectangle<float> (h, strip.getWidth()).withCentre (strip.getCentre());
    // The sign sets the roll direction: toward a higher index the names roll one way, toward a
    // lower index the other.
    const float s = shown >= previous ? 1.0f : -1.0f;
    const auto drawName = [&] (int f, float alpha, float screenShift)
    {
        g.setColour (colourOf (f).withAlpha (alpha));
        // A downward screen shift of d is a shift of -d along the rotated x axis.
        g.drawText (kNames[f], box.translated (-screenShift, 0.0f), juce::Justification::centred, false);
    };
    // The new name starts a full h away and moves to the centre as slide goes from 0 to 1. Its
    // alpha rises from 0.55 to 1.
    drawName (shown, 0.55f + 0.45f * slide, -(1.0f - slide) * h * s);
    if (slide < 1.0f)
        drawName (previous, 0.7f * (1.0f - slide), slide * h * s);
}
} // namespace qor::ui
