// The clip bay and the lane graph inside the editor: their look, the mouse
// (the lane graph first, then the bay), file drops, and repainting them only
// when what they show has changed.
#include "editor/PluginEditor.h"
#include "editor/ParamAccess.h"
#include "lanes/MovesFile.h"

using qor::ui::rawParam;

qor::ViewLook QOREditor::viewLook() const
{
    qor::ViewLook look;
    look.colours = [this] {
        return qor::ViewColours { lnf.lcdBg, lnf.edge, lnf.text, lnf.textDim, lnf.highlight, lnf.accent, lnf.amber, lnf.panel };
    };
    look.font = [this] (float height, bool bold) { return lnf.courier (height, bold); };
    return look;
}

void QOREditor::mouseDown (const juce::MouseEvent& e)
{
    if (lanes.mouseDown (e.position))
    {
        repaint (laneRect);
        return;
    }
    bay.mouseDown (e.position);
}

void QOREditor::mouseDrag (const juce::MouseEvent& e)
{
    if (lanes.mouseDrag (e.position))
        repaint (laneRect);
    else if (bay.mouseDrag (e.position))
        repaint (waveRect);
}

void QOREditor::mouseUp (const juce::MouseEvent&)
{
    if (lanes.mouseUp())
        repaint (laneRect);
    bay.mouseUp();
}

void QOREditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (lanes.mouseDoubleClick (e.position))
        repaint (laneRect);
}

void QOREditor::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void QOREditor::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void QOREditor::filesDropped (const juce::StringArray& files, int, int)
{
    fileDragOver = false;
    qor::takeDroppedFiles (
        files,
        [this] (const juce::File& moves) {
            if (! qor::applyMovesFile (proc, lanes.lanes, moves))
                return false;
            refreshRangeBox();
            return true;
        },
        [this] (const juce::File& audio) { return proc.loadClipFile (audio); });
    repaint();
}

namespace
{
// Pixels either side of a playhead line that its repaint covers.
constexpr int kPlayheadMargin = 3;

juce::Rectangle<int> column (float x, juce::Rectangle<int> area)
{
    if (x < 0.0f)
        return {};
    return { (int) x - kPlayheadMargin, area.getY(), 2 * kPlayheadMargin + 1, area.getHeight() };
}

// The playhead left `from` for `to`: one repaint when the two are close (as
// while playing), two otherwise.
void repaintPlayhead (juce::Component& c, float from, float to, juce::Rectangle<int> area)
{
    const auto a = column (from, area), b = column (to, area);
    if (! a.isEmpty() && ! b.isEmpty() && std::abs (from - to) < 24.0f)
    {
        c.repaint (a.getUnion (b));
        return;
    }
    for (const auto& r : { a, b })
        if (! r.isEmpty())
            c.repaint (r);
}
} // namespace

void QOREditor::repaintViews()
{
    const bool hasClip = proc.hasClip.load() != 0, learning = proc.learning.load() != 0;
    const double playFrac = proc.playFrac.load();
    const bool playheadShown = playFrac > 0.0 && playFrac <= 1.0;

    // The bay: everything it draws but the playhead, then the playhead alone.
    const auto baySig = juce::String (hasClip ? 1 : 0) + "|" + juce::String (learning ? 1 : 0) + "|"
                        + juce::String (proc.learnSeconds.load(), 1) + "|" + juce::String (bay.overviewGen) + "|"
                        + juce::String ((int) bay.overview.size()) + "|" + juce::String (proc.bodySeconds.load()) + "|"
                        + juce::String (proc.hostBpm.load()) + "|" + juce::String (proc.trimStart.load()) + "|"
                        + juce::String (proc.trimEnd.load()) + "|" + juce::String (proc.clipSeconds.load());
    if (baySig != lastBay)
    {
        lastBay = baySig;
        repaint (waveRect.getUnion (layout.bayHeader).expanded (1));   // the outline straddles the edge
    }
    const auto span = bay.span();
    const float bayX = hasClip && ! learning && bay.overview.size() >= 2 && playheadShown
                           ? (float) playFrac * span.iw + span.ix : -1.0f;
    if (bayX != lastBayPlayX)
    {
        repaintPlayhead (*this, lastBayPlayX, bayX, waveRect);
        lastBayPlayX = bayX;
    }

    // The chips: the card shows only with a clip; SAVE turns amber with a move
    // and reads "SAVED" for a while after a save.
    const auto chipSig = juce::String (hasClip ? 1 : 0) + (dragChip.rendering() ? "r" : "") + "|"
                         + juce::String (motionChip.hasMove() ? 1 : 0) + juce::String (motionChip.showsSaved() ? 1 : 0);
    if (chipSig != lastChips)
    {
        lastChips = chipSig;
        dragChip.repaint();
        motionChip.repaint();
    }

    if (laneRect.isEmpty())
        return;
    const auto& s = proc.apvts;
    const bool powered = rawParam (s, "motion") > 0.5f || rawParam (s, "plane") > 0.5f;
    const auto laneSig = juce::String ((int) rawParam (s, "mode")) + "|" + juce::String (powered ? 1 : 0) + "|"
                         + juce::String (lanes.lit() ? 1 : 0) + "|" + juce::String (lanes.lanes.laneView) + "|"
                         + juce::String (lanes.snap().beats) + "|" + juce::String (lanes.gridIndex) + "|"
                         + juce::String (lanes.snapIndex) + "|" + juce::String (lanes.lanes.laneRange[0]) + "|"
                         + juce::String (lanes.lanes.laneRange[1]);
    if (laneSig != lastLanes)
    {
        lastLanes = laneSig;
        repaint (laneRect.expanded (1));   // the outline straddles the edge
    }
    const auto inner = lanes.inner();
    const float laneX = powered && playheadShown ? inner.ix + inner.iw * (float) playFrac : -1.0f;
    if (laneX != lastLanePlayX)
    {
        repaintPlayhead (*this, lastLanePlayX, laneX, laneRect);
        lastLanePlayX = laneX;
    }
}
