#pragma once

#include "lanes/LaneGeometry.h"
#include "lanes/LanePoints.h"

namespace qor
{
// How the lane graph places points: the geometry, the GRID and SNAP choices
// and the beats across the region.
struct LaneSnap
{
    int gridIndex = 3;
    int snapIndex = 0;
    double beats = 16.0;
};

// A press, drag or bend on the points of one lane. Works on the points and
// reads the raster that plays them; the caller re-rasterizes and commits.
class LaneGesture
{
public:
    int dragPt = -1;
    int bendSeg = -1;
    float bendStart = 0.0f;
    float bendStartY = 0.0f;

    bool active() const noexcept { return dragPt >= 0 || bendSeg >= 0; }

    // A press inside the graph: grabs a point within 7 pixels, else bends the
    // segment under the mouse (within 5 pixels of the curve), else adds a
    // point. True when the points changed.
    bool press (std::vector<LanePt>& pts, const LaneRaster& raster, const LaneInner& inner, const LaneSnap& snap,
                juce::Point<float> mouse);

    // Moves the held point (between its neighbours) or bends the held
    // segment. True when something is held.
    bool drag (std::vector<LanePt>& pts, const LaneInner& inner, const LaneSnap& snap, juce::Point<float> mouse);

    // Ends the gesture; true when one was active (the caller commits).
    bool release() noexcept;

    // Removes the first point within 8 pixels. True when one was removed.
    bool removeAt (std::vector<LanePt>& pts, const LaneInner& inner, juce::Point<float> mouse);

private:
    int hitPoint (const std::vector<LanePt>& pts, const LaneInner& inner, juce::Point<float> mouse, float radius) const;
};
} // namespace qor
