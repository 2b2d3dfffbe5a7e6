#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qor
{
// The editor's 19 named colours. Two skins: 0 "Gunmetal", 1 "Brightfen".
struct Palette
{
    juce::Colour bgTop, bgBottom, glow, edge, panel, text, textDim, highlight, accent, accentSoft,
                 lcdBg, amber, knobTop, knobBottom, edgeOn, panelFill, panelEdge, rule, caption;
};

// Skin 0 for values below 1, else skin 1.
int skinIndex (int requested) noexcept;
Palette paletteFor (int skin);

// Fixed colours shared by both skins.
namespace fixedColour
{
inline const juce::Colour recRed { 0xffd6453e };
inline const juce::Colour panelCaption { 0xff6a707a };
inline const juce::Colour modernLamp { 0xffe8eaec };
inline const juce::Colour ledHousing { 0xff0b0d10 };
} // namespace fixedColour
} // namespace qor
