#pragma once

#include "lanes/LanePoints.h"

#include <juce_data_structures/juce_data_structures.h>

class QORProcessor;

namespace qor
{
// The editable lanes as the editor keeps them: points, the shown lane, the
// vertical ranges, and the revision bookkeeping. Works on a processor's
// rasters and state tree; the editor's members delegate to it.
class LaneModel
{
public:
    enum { motionLaneIndex = 0, pitchLaneIndex = 1 };

    explicit LaneModel (QORProcessor& processor);

    std::vector<LanePt> motPts, pitPts;
    int laneView = 0;
    int laneRange[2] = { 3, 3 };
    bool skipLaneReload = false;
    int laneRevSeen = 0;

    void rasterizeLane (int lane);
    void savePts (int lane);
    void loadPts();
    void loadRanges();
    void setRange (int lane, int index);

    // The editor's own edit is done: re-raster, store and tell others.
    void commitEdit (int lane);
    // Called on the editor's timer: reloads points when another party moved
    // the revisions. True when a reload happened.
    bool pollRevisions();

    LaneRaster& raster (int lane) noexcept;
    const LaneRaster& raster (int lane) const noexcept;
    std::vector<LanePt>& points (int lane) noexcept { return lane == pitchLaneIndex ? pitPts : motPts; }
    const std::vector<LanePt>& points (int lane) const noexcept { return lane == pitchLaneIndex ? pitPts : motPts; }

private:
    int revisionKey() const noexcept;

    QORProcessor& proc;
};
} // namespace qor
