#pragma once

#include "lanes/LaneModel.h"
#include "lanes/LanePaint.h"

class QORProcessor;

namespace qor
{
// The lane graph's behaviour in the editor: which lane is edited, presses,
// drags, bends, removals and CLR on its points, the commit that stores them
// and tells other editors, and the painting. The editor places it
// (laneRect, empty while the panel is closed) and forwards its calls.
class LaneEditor
{
public:
    explicit LaneEditor (QORProcessor& processor);

    LaneModel lanes;
    LaneGesture gesture;
    juce::Rectangle<int> laneRect;
    int gridIndex = 3;   // GRID box, "laneGrid"
    int snapIndex = 0;   // SNAP box, "laneSnap"

    // The lane the graph edits: PITCH only in INDEPENDENT with the PITCH tab shown.
    int editTarget() const noexcept;
    // The edited lane's power ("plane" or "motion").
    bool lit() const noexcept;

    // Each returns true when the event was the graph's (the editor then
    // repaints the graph); otherwise the clip bay gets it.
    bool mouseDown (juce::Point<float> pos);
    bool mouseDrag (juce::Point<float> pos);
    bool mouseUp();
    bool mouseDoubleClick (juce::Point<float> pos);

    // CLR: empties the edited lane (its power stays as it is).
    void clearLane();

    // GRID and SNAP choices, stored in the project.
    void setGridIndex (int index);
    void setSnapIndex (int index);

    void paint (juce::Graphics& g, const ViewColours& colours, const juce::Font& labelFont) const;

    LaneInner inner() const;
    LaneSnap snap() const;

private:
    bool graphUsable() const noexcept { return laneRect.getWidth() >= 1 && laneRect.getHeight() >= 1; }
    bool independent() const noexcept;

    QORProcessor& proc;
};
} // namespace qor
