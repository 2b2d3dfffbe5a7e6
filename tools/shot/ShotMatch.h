#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qor
{
// A screen dump in X's window-dump format (as `xwd -root` writes it, 24 or
// 32 bits per pixel, either byte order), or an invalid image with the reason.
juce::Image readXwd (const juce::MemoryBlock& data, juce::String& error);

// Where a picture sits on a screen and how far the pixels there differ.
struct ShotMatch
{
    juce::Point<int> at;
    double meanDifference = 255.0;   // mean over pixels and channels, 0 ... 255
    double differingShare = 1.0;     // share of pixels with a channel more than 24 apart
};

// Finds the place where the picture matches the screen best (a coarse search
// on sampled pixels, then a full comparison there).
ShotMatch locateOnScreen (const juce::Image& screen, const juce::Image& picture);
} // namespace qor
