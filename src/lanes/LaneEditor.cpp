/*
 * Connects the lane graph to the processor. It reads the mode and the lane powers from the
 * processor's parameters, picks the lane to edit, passes mouse events to the gesture and
 * rasterizes the edited lane as its points move. A press and each drag only redraw the raster,
 * while the release or a removal calls commitEdit. GRID and SNAP are kept both here and as
 * properties of the processor's state, and are clamped to their ranges on the way in and out.
 */
#include "lanes/LaneEditor.h"

#include "lanes/LaneGeometry.h"
#include "plugin/PluginProcessor.h"

namespace qor
{
namespace
{
bool on (QORProcessor& proc, const char* id)
{
    // A parameter counts as on above 0.5.
    return proc.apvts.getRawParameterValue (id)->load() > 0.5f;
}
} // namespace

LaneEditor::LaneEditor (QORProcessor& processor) : lanes (processor), proc (processor)
{
    gridIndex = std::clamp ((int) proc.apvts.state.getProperty ("laneGrid", 3), 0, 5);
    snapIndex = std::clamp ((int) proc.apvts.state.getProperty ("laneSnap", 0), 0, 2);
}

bool LaneEditor::independent() const noexcept
{
    // A mode value below 0.5 is INDEPENDENT.
    return proc.apvts.getRawParameterValue ("mode")->load() < 0.5f;
}

int LaneEditor::editTarget() const noexcept
{
    // In VARISPEED the PITCH tab still edits MOTION.
    return independent() && lanes.laneView == 1 ? LaneModel::pitchLaneIndex : LaneModel::motionLaneIndex;
}

bool LaneEditor::lit() const noexcept
{
    return on (proc, editTarget() == LaneModel::pitchLaneIndex ? "plane" : "motion");
}

LaneInner LaneEditor::inner() const
{
    // Any view other than 1 uses the MOTION range entry.
    return LaneInner::of (laneRect, (float) kLaneRanges[clampRangeIndex (lanes.laneRange[lanes.laneView == 1 ? 1 : 0])]);
}

LaneSnap LaneEditor::snap() const
{
    // The beats come from the trimmed region's length in seconds and the host tempo.
    const double seconds = laneRegionSeconds (proc.clipSeconds.load(), proc.clipRate(), proc.trimStart.load(),
                                              proc.trimEnd.load());
    return { gridIndex, snapIndex, laneRegionBeats (seconds, proc.hostBpm.load()) };
}

bool LaneEditor::mouseDown (juce::Point<float> pos)
{
    // Cleared first, so a press outside the graph leaves no drag point or bend segment from an
    // earlier gesture.
    gesture.dragPt = gesture.bendSeg = -1;
    if (! laneRect.toFloat().contains (pos))
        return false;
    const int lane = editTarget();
    // The raster is redrawn only when the press changed the points.
    if (gesture.press (lanes.points (lane), lanes.raster (lane), inner(), snap(), pos))
        lanes.rasterizeLane (lane);
    return true;
}

bool LaneEditor::mouseDrag (juce::Point<float> pos)
{
    if (! gesture.active() || ! graphUsable())
        return false;
    const int lane = editTarget();
    gesture.drag (lanes.points (lane), inner(), snap(), pos);
    lanes.rasterizeLane (lane);
    return true;
}

bool LaneEditor::mouseUp()
{
    if (! gesture.release())
        return false;
    lanes.commitEdit (editTarget());
    return true;
}

bool LaneEditor::mouseDoubleClick (juce::Point<float> pos)
{
    const int lane = editTarget();
    // A double-click on an empty lane or a closed panel is passed on to the clip bay.
    if (! graphUsable() || ! laneRect.toFloat().contains (pos) || lanes.points (lane).empty())
        return false;
    if (! gesture.removeAt (lanes.points (lane), inner(), pos))
        return false;
    lanes.commitEdit (lane);
    return true;
}

void LaneEditor::clearLane()
{
    const int lane = editTarget();
    lanes.points (lane).clear();
    lanes.commitEdit (lane);
}

void LaneEditor::setGridIndex (int index)
{
    gridIndex = std::clamp (index, 0, 5);
    // Set with no undo manager, so the change cannot be undone.
    proc.apvts.state.setProperty ("laneGrid", gridIndex, nullptr);
}

void LaneEditor::setSnapIndex (int index)
{
    snapIndex = std::clamp (index, 0, 2);
    proc.apvts.state.setProperty ("laneSnap", snapIndex, nullptr);
}

void LaneEditor::paint (juce::Graphics& g, const ViewColours& colours, const juce::Font& labelFont) const
{
    const int lane = editTarget();
    const int other = lane == LaneModel::pitchLaneIndex ? LaneModel::motionLaneIndex : LaneModel::pitchLaneIndex;
    LaneFrame f;
    f.laneRect = laneRect;
    f.laneView = lanes.laneView;
    f.rangeIndex = lanes.laneRange[lanes.laneView == 1 ? 1 : 0];
    f.gridIndex = gridIndex;
    f.snapIndex = snapIndex;
    f.beats = snap().beats;
    f.lit = lit();
    f.independent = independent();
    // Powered shows whether either lane is on, whichever lane is being edited.
    f.powered = on (proc, "motion") || on (proc, "plane");
    f.playFrac = proc.playFrac.load();
    f.shown = &lanes.raster (lane);
    f.other = &lanes.raster (other);
    f.points = &lanes.points (lane);
    paintLaneGraph (g, f, colours, labelFont);
}
} // namespace qor
