#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qor
{
// The skin colours the clip bay and the lane graph paint with, taken from
// the look and feel's palette when they paint.
struct ViewColours
{
    juce::Colour lcdBg, edge, text, textDim, highlight, accent, amber;
};
} // namespace qor
