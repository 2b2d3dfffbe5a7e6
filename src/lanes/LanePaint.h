#pragma once

#include "editor/ViewColours.h"
#include "lanes/LaneGesture.h"

namespace qor
{
// What the lane graph shows at one repaint.
struct LaneFrame
{
    juce::Rectangle<int> laneRect;
    int laneView = 0;          // 0 MOTION, 1 PITCH
    int rangeIndex = 3;
    int gridIndex = 3, snapIndex = 0;
    double beats = 16.0;
    bool lit = false;          // the edited lane's power
    bool independent = false;  // INDEPENDENT mode: the other lane shows as a ghost
    bool powered = false;      // either lane on: the playhead shows
    double playFrac = 0.0;
    const LaneRaster* shown = nullptr;   // the raster being edited
    const LaneRaster* other = nullptr;   // the raster not shown
    const std::vector<LanePt>* points = nullptr;
};

// Paints the graph: frame, time grid, semitone lines, centre lines, edge
// labels, ghost curve, the curve as it plays, points and playhead.
// `labelFont` is the regular 9.
void paintLaneGraph (juce::Graphics& g, const LaneFrame& frame, const ViewColours& colours, const juce::Font& labelFont);

// The path through raster entries first ... last (all 256 by default) as drawn.
juce::Path lanePath (const LaneRaster& raster, const LaneInner& inner, int first = 0, int last = kLaneSize - 1);
} // namespace qor
