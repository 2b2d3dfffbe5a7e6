/*
 * Paints a toggle button as a lamp in a dark housing. When on, the lamp gets a glow and a
 * pale-to-highlight gradient; when off, a dark gradient with an outline. A faint white wash over
 * the housing shows hover. The lit colour comes from the look and feel when it is a
 * QORLookAndFeel, otherwise from palette 0.
 */
#include "editor/controls/LedBtn.h"

#include "editor/QORLookAndFeel.h"

namespace qor::ui
{
void LedBtn::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto b = getLocalBounds().toFloat();
    const auto housing = b.reduced (1.0f);
    g.setColour (fixedColour::ledHousing);
    g.fillRoundedRectangle (housing, 4.0f);

    // The lamp is inset 4 px from the bounds, which is 3 px inside the housing.
    const auto lamp = b.reduced (4.0f);
    if (getToggleState())
    {
        auto* look = dynamic_cast<QORLookAndFeel*> (&getLookAndFeel());
        // The fallback lets the button paint under any look and feel.
        const auto highlight = look != nullptr ? look->highlight : paletteFor (0).highlight;
        g.setColour (highlight.withAlpha (0.3f));
        // The glow is 2.5 px wider than the lamp and drawn first, so the lamp covers its centre.
        g.fillRoundedRectangle (lamp.expanded (2.5f), 5.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe9f4ff), 0.0f, lamp.getY(),
                                                 highlight, 0.0f, lamp.getBottom(), false));
        g.fillRoundedRectangle (lamp, 3.0f);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff35393f), 0.0f, lamp.getY(),
                                                 juce::Colour (0xff222529), 0.0f, lamp.getBottom(), false));
        g.fillRoundedRectangle (lamp, 3.0f);
        g.setColour (juce::Colour (0xff141619));
        g.drawRoundedRectangle (lamp, 3.0f, 1.0f);
    }
    // The pressed flag is ignored; only hover changes the look.
    if (highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRoundedRectangle (housing, 4.0f);
    }
}
} // namespace qor::ui
