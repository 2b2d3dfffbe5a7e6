#pragma once

#include "clipbay/TrimMath.h"
#include "editor/ViewColours.h"

#include <vector>

namespace qor
{
// What the clip bay shows at one repaint, read from the processor.
struct ClipBayFrame
{
    juce::Rectangle<int> waveRect, headerRect;
    bool learning = false, hasClip = false;
    double learnSeconds = 0.0, bodySeconds = 0.0, bpm = 120.0, playFrac = 0.0;
    int64_t trimStart = 0, trimEnd = 0;
    BaySpan span;
    const std::vector<float>* overview = nullptr;
};

// Paints the bay: frame, caption, length text, min/max waveform, trimmed-off
// shading, handles and playhead; "listening..." while learning and the
// drop invitation when there is nothing to show. `font` is the bold 12.
void paintClipBay (juce::Graphics& g, const ClipBayFrame& frame, const ViewColours& colours, const juce::Font& font);
} // namespace qor
