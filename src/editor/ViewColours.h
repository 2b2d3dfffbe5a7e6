#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace qor
{
// The skin colours the clip bay, the lane graph and the chips paint with,
// taken from the look and feel's palette when they paint.
struct ViewColours
{
    juce::Colour lcdBg, edge, text, textDim, highlight, accent, amber, panel;
};

// The first skin's colours, for components painted before the editor hands
// them its palette (and for tests).
inline ViewColours defaultViewColours()
{
    return { juce::Colour (0xff0e1116), juce::Colour (0xff484d54), juce::Colour (0xffe8eaec), juce::Colour (0xff8f959c),
             juce::Colour (0xff9fc0dd), juce::Colour (0xff566b7e), juce::Colour (0xfff0a850), juce::Colour (0xff1a1c20) };
}

// Where a component gets its colours and its fonts (height, bold) from.
struct ViewLook
{
    std::function<ViewColours()> colours = [] { return defaultViewColours(); };
    std::function<juce::Font (float, bool)> font = [] (float h, bool bold)
    { return juce::Font (h, bold ? juce::Font::bold : juce::Font::plain); };
};
} // namespace qor
