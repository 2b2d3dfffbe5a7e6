#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qor
{
// GRID steps in beats by GRID index ("GRID OFF", "1 BAR", "1/2", "1/4", "1/8", "1/16").
inline constexpr float kLaneGridBeats[] = { 0.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f };
float laneGridBeats (int gridIndex) noexcept;   // index above 5 counts as 5

// The graph's inner area and its value scale: R semitones at the top edge.
struct LaneInner
{
    float ix = 0, iy = 0, iw = 0, ih = 0, hh = 0, cy = 0, range = 24;

    static LaneInner of (juce::Rectangle<int> laneRect, float range) noexcept;
    float yOf (float value) const noexcept;                      // value clamped to +-R
    float xOf (float t) const noexcept { return ix + t * iw; }
    float tAt (float x) const noexcept;                          // not clamped
    float valueAt (float y) const noexcept;                      // not clamped
};

// Seconds of clip the lanes span (the trimmed region); 0 without a clip.
double laneRegionSeconds (double clipSeconds, double sampleRate, int64_t trimStart, int64_t trimEnd) noexcept;

// Beats across the region at the host tempo (clamped 30 ... 300), or 16 when
// that is not above 0.01.
double laneRegionBeats (double regionSeconds, double bpm) noexcept;

// SNAP: 0 off, 1 beat + pitch, 2 beat only. Moves a point's x to the GRID
// and, with beat + pitch, its value to whole semitones.
void snapLanePoint (float& x, float& value, int gridIndex, int snapIndex, double beats) noexcept;

// One vertical grid line: x (whole pixels), alpha of the edge colour, and
// whether it runs the full height (bar lines).
struct GridLine
{
    int x;
    float alpha;
    bool bar;
};
std::vector<GridLine> laneGridLines (const LaneInner& inner, int gridIndex, double beats);

// Semitones between the pitch lines for this many pixels per semitone.
int semitoneLineStep (float pixelsPerSemitone) noexcept;

// The top and bottom labels of the graph: semitones for the PITCH view,
// speed change in percent for MOTION.
std::pair<juce::String, juce::String> laneEdgeLabels (int laneView, int range);
} // namespace qor
