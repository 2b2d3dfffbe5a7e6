/*
 * Keeps the editor's copy of both lanes' points and links it to the processor's rasters, revision
 * counters and state tree. An edit goes through commitEdit: rasterize, store the text, set
 * skipLaneReload, then bump the lane's revision. pollRevisions, run on a timer, folds both
 * counters into one key and reloads points from the state only when the change did not come from
 * the editor's own commit.
 */
#include "lanes/LaneModel.h"

#include "plugin/PluginProcessor.h"

namespace qor
{
LaneModel::LaneModel (QORProcessor& processor) : proc (processor)
{
    // Points are loaded before the revision key is recorded, so the first poll does not reload
    // them again.
    loadPts();
    loadRanges();
    laneRevSeen = revisionKey();
}

LaneRaster& LaneModel::raster (int lane) noexcept
{
    // Any lane index other than pitch maps to the motion raster.
    return lane == pitchLaneIndex ? proc.pitchLane : proc.motionLane;
}

const LaneRaster& LaneModel::raster (int lane) const noexcept
{
    return lane == pitchLaneIndex ? proc.pitchLane : proc.motionLane;
}

int LaneModel::revisionKey() const noexcept
{
    // Folds both revision counters into one int, so a single comparison notices a bump of either.
    return proc.motionLaneRev.load() * 10007 + proc.pitchLaneRev.load();
}

void LaneModel::rasterizeLane (int lane)
{
    rasterizeInto (points (lane), raster (lane));
}

void LaneModel::savePts (int lane)
{
    // Points are stored as text under one state property per lane.
    proc.apvts.state.setProperty (lane == pitchLaneIndex ? "pitPts" : "motPts", ptsToText (points (lane)), nullptr);
}

void LaneModel::loadPts()
{
    // Each lane falls back to points fitted from its raster when the stored text yields none. This
    // leaves it empty when the raster is flat too.
    readPtsText (proc.apvts.state["motPts"].toString(), motPts);
    readPtsText (proc.apvts.state["pitPts"].toString(), pitPts);
    if (motPts.empty())
        fitPtsFromRaster (proc.motionLane, motPts);
    if (pitPts.empty())
        fitPtsFromRaster (proc.pitchLane, pitPts);
}

void LaneModel::loadRanges()
{
    // Index 0 holds the motion range and index 1 the pitch range. A missing property reads as 3.
    laneRange[0] = clampRangeIndex (proc.apvts.state.getProperty ("laneRangeMo", 3));
    laneRange[1] = clampRangeIndex (proc.apvts.state.getProperty ("laneRangePi", 3));
}

void LaneModel::setRange (int lane, int index)
{
    // The stored index is clamped into kLaneRanges, both in memory and in the state tree.
    laneRange[lane == pitchLaneIndex ? 1 : 0] = clampRangeIndex (index);
    proc.apvts.state.setProperty (lane == pitchLaneIndex ? "laneRangePi" : "laneRangeMo", laneRange[lane == pitchLaneIndex ? 1 : 0], nullptr);
}

void LaneModel::commitEdit (int lane)
{
    // The raster is rewritten before the revision bump, so anyone seeing the new revision reads
    // the new curve.
    rasterizeLane (lane);
    savePts (lane);
    // Set before the bump, so the next poll treats the change as the editor's own and skips
    // reloading its points.
    skipLaneReload = true;
    (lane == pitchLaneIndex ? proc.pitchLaneRev : proc.motionLaneRev).fetch_add (1);
}

bool LaneModel::pollRevisions()
{
    const int key = revisionKey();
    if (key == laneRevSeen)
        return false;
    // A reload is skipped only once per set flag. The flag is then cleared whether or not it was
    // used.
    const bool reload = ! skipLaneReload;
    if (reload)
        loadPts();
    skipLaneReload = false;
    laneRevSeen = key;
    return reload;
}
} // namespace qor
