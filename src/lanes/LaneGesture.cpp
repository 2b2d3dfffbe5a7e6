/*
 * Turns mouse actions on the lane graph into edits of a point list. press decides between grabbing
 * a point, bending a segment and adding a point, and records that choice in dragPt or bendSeg.
 * drag reads that state, and release or removeAt clears it, so press must come before drag. Hit
 * tests are done in pixels through LaneInner, and the bend test reads the played raster instead of
 * the points. The caller re-rasterizes and commits.
 */
#include "lanes/LaneGesture.h"

#include <algorithm>
#include <cmath>

namespace qor
{
// Returns the first point in vector order whose pixel position lies strictly within radius, or -1.
int LaneGesture::hitPoint (const std::vector<LanePt>& pts, const LaneInner& inner, juce::Point<float> mouse,
                           float radius) const
{
    for (size_t i = 0; i < pts.size(); ++i)
        if (mouse.getDistanceFrom ({ inner.xOf (pts[i].x), inner.yOf (pts[i].y) }) < radius)
            return (int) i;
    return -1;
}

bool LaneGesture::press (std::vector<LanePt>& pts, const LaneRaster& raster, const LaneInner& inner,
                         const LaneSnap& snap, juce::Point<float> mouse)
{
    // Clears any earlier gesture, so at most one of dragPt and bendSeg is set after a press.
    dragPt = bendSeg = -1;
    dragPt = hitPoint (pts, inner, mouse, 7.0f);
    // Grabbing an existing point changes nothing yet, so this returns false.
    if (dragPt >= 0)
        return false;

    const float t = inner.tAt (mouse.x);
    if (pts.size() >= 2)
    {
        // Maps the unclamped t to the nearest of the 256 raster entries. The clamp covers presses
        // outside the inner area.
        const int k = std::clamp ((int) std::round (255.0f * t), 0, 255);
        const float curveY = inner.yOf (raster[(size_t) k].load());
        for (size_t i = 0; i + 1 < pts.size(); ++i)
        {
            // The test is strict, so a press exactly at a point's x matches no segment. The loop
            // stops at the first containing segment whether or not the press is near the curve.
            if (! (pts[i].x < t && t < pts[i + 1].x))
                continue;
            if (std::abs (curveY - mouse.y) < 5.0f)
            {
                // Holds the bend and mouse y from the press, so each drag step sets the bend from
                // the total movement instead of accumulating.
                bendSeg = (int) i;
                bendStart = pts[i].bend;
                bendStartY = mouse.y;
            }
            break;
        }
        if (bendSeg >= 0)
            return false;
    }

    float x = std::clamp (t, 0.0f, 1.0f);
    // New points are clamped to the full ±24 semitones, whatever range the view shows.
    float value = std::clamp (inner.valueAt (mouse.y), -24.0f, 24.0f);
    snapLanePoint (x, value, snap.gridIndex, snap.snapIndex, snap.beats);
    // upper_bound keeps the list ordered by x and puts the new point after any point with an equal
    // x.
    const auto at = std::upper_bound (pts.begin(), pts.end(), x, [] (float v, const LanePt& p) { return v < p.x; });
    // The added point becomes the held point, so the drag that follows moves it.
    dragPt = (int) (at - pts.begin());
    pts.insert (at, LanePt { x, value, 0.0f });
    return true;
}

bool LaneGesture::drag (std::vector<LanePt>& pts, const LaneInner& inner, const LaneSnap& snap, juce::Point<float> mouse)
{
    const int n = (int) pts.size();
    // These bounds checks cover a point list that shrank between press and drag.
    if (dragPt >= 0 && dragPt < n)
    {
        float x = std::clamp (inner.tAt (mouse.x), 0.0f, 1.0f);
        float value = std::clamp (inner.valueAt (mouse.y), -24.0f, 24.0f);
        snapLanePoint (x, value, snap.gridIndex, snap.snapIndex, snap.beats);
        // Keeps a 0.002 gap to each neighbour so the order by x holds. The first and last points
        // may reach 0 and 1.
        const float lower = dragPt == 0 ? 0.0f : pts[(size_t) dragPt - 1].x + 0.002f;
        // The max keeps upper at or above lower when the neighbours are closer than 0.004, so the
        // clamp range stays valid.
        const float upper = std::max (lower, dragPt == n - 1 ? 1.0f : pts[(size_t) dragPt + 1].x - 0.002f);
        pts[(size_t) dragPt].x = std::clamp (x, lower, upper);
        pts[(size_t) dragPt].y = value;
        return true;
    }
    if (bendSeg >= 0 && bendSeg < n)
    {
        // Moving up 60 px adds 1 to the bend. For example, a start of 0 and 30 px up gives 0.5.
        // Moving down lowers it, and the result stays within ±1.
        pts[(size_t) bendSeg].bend = std::clamp (bendStart + (bendStartY - mouse.y) / 60.0f, -1.0f, 1.0f);
        return true;
    }
    return false;
}

bool LaneGesture::release() noexcept
{
    // The state is read before it is cleared, so the caller knows whether a gesture ended and
    // needs a commit.
    const bool was = active();
    dragPt = bendSeg = -1;
    return was;
}

bool LaneGesture::removeAt (std::vector<LanePt>& pts, const LaneInner& inner, juce::Point<float> mouse)
{
    // Uses a slightly larger radius than grabbing (8 versus 7 px).
    const int hit = hitPoint (pts, inner, mouse, 8.0f);
    if (hit < 0)
        return false;
    pts.erase (pts.begin() + hit);
    // Erasing shifts indices, so any held point or segment is dropped.
    dragPt = bendSeg = -1;
    return true;
}
} // namespace qor
