#pragma once

#include <juce_core/juce_core.h>

// Editor settings kept on the processor's state tree, read with their clamps.
namespace qor::ui
{
inline constexpr double kZoomMin = 0.75, kZoomMax = 1.5;
inline constexpr double kZoomFactors[] = { 0.75, 0.9, 1.0, 1.25, 1.5 };

inline double clampedScale (const juce::var& stored)
{
    return juce::jlimit (kZoomMin, kZoomMax, (double) stored);
}

// A stored choice index clamped to 0 .. count - 1.
inline int clampedIndex (const juce::var& stored, int count)
{
    return juce::jlimit (0, count - 1, (int) stored);
}
} // namespace qor::ui
