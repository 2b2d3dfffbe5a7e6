// The lane graph: snapping, grid and semitone lines, labels, and presses,
// drags, bends, removals and CLR on a real processor's lanes.
#include "lanes/LaneEditor.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// Grid index 3 over 8 beats steps by one beat. 0.33 × 8 = 2.64 beats, the nearest step is beat 3,
// and 3 / 8 = 0.375. Snap index 2 leaves the value alone.
TEST (LaneSnap, BeatOnlyMovesXToTheGridAndLeavesTheValue)
{
    float x = 0.33f, v = 2.5f;
    qor::snapLanePoint (x, v, 3, 2, 8.0);   // GRID 1/4, BEAT ONLY, 8 beats
    EXPECT_FLOAT_EQ (x, 0.375f);
    EXPECT_FLOAT_EQ (v, 2.5f);
}

TEST (LaneSnap, BeatAndPitchRoundsHalvesAwayFromZero)
{
    // Each pair is value in and value out. The 0.4 case shows the value goes to the nearest whole
    // semitone rather than always up.
    for (auto [in, out] : { std::pair { 2.5f, 3.0f }, { -2.5f, -3.0f }, { 0.4f, 0.0f } })
    {
        float x = 0.5f, v = in;
        qor::snapLanePoint (x, v, 0, 1, 8.0);
        EXPECT_FLOAT_EQ (v, out) << in;
        EXPECT_FLOAT_EQ (x, 0.5f);   // GRID OFF leaves x
    }
}

// Snap index 0 leaves both x and the value, even with a grid chosen.
TEST (LaneSnap, SnapOffChangesNothing)
{
    float x = 0.33f, v = 2.5f;
    qor::snapLanePoint (x, v, 3, 0, 8.0);
    EXPECT_FLOAT_EQ (x, 0.33f);
    EXPECT_FLOAT_EQ (v, 2.5f);
}

TEST (LaneRegion, BeatsFollowTheTrimmedRegionAndTheClampedTempo)
{
    // A 10 s clip at 48 kHz trimmed to 48000 ... 240000 keeps (240000 − 48000) / 48000 = 4 s. An
    // end of 0 runs to the clip's end, 10 − 1 = 9 s, and an empty clip gives 0.
    EXPECT_DOUBLE_EQ (qor::laneRegionSeconds (10.0, 48000.0, 48000, 240000), 4.0);
    EXPECT_DOUBLE_EQ (qor::laneRegionSeconds (10.0, 48000.0, 48000, 0), 9.0);
    EXPECT_DOUBLE_EQ (qor::laneRegionSeconds (0.0, 48000.0, 0, 0), 0.0);
    // At 120 BPM 4 s is 8 beats. 1000 BPM is held to a tempo giving 20 beats in 4 s, that is 300
    // BPM. A region of no length gives 16 beats.
    EXPECT_DOUBLE_EQ (qor::laneRegionBeats (4.0, 120.0), 8.0);
    EXPECT_DOUBLE_EQ (qor::laneRegionBeats (4.0, 1000.0), 20.0);
    EXPECT_DOUBLE_EQ (qor::laneRegionBeats (0.0, 120.0), 16.0);
}

// The kinds of line are told apart only by their alpha, compared exactly, so the literals used
// below must match the alphas the grid writes.
int countLines (const std::vector<qor::GridLine>& lines, float alpha)
{
    return (int) std::count_if (lines.begin(), lines.end(), [alpha] (const qor::GridLine& l) { return l.alpha == alpha; });
}

TEST (LaneGrid, LinesCloserThanFourPixelsAreLeftOut)
{
    // 592 pixels across 120 beats: 4.93 pixels per beat, 1/16 lines 1.23 apart.
    const auto inner = qor::LaneInner::of ({ 0, 0, 604, 80 }, 24.0f);
    // Grid index 5 asks for 1/16 lines, and at 1.23 pixels apart none stay at alpha 0.22. The 119
    // inner beat lines, 4.93 pixels apart, stay at 0.45, and 29 lines stay at 0.8, the inner
    // boundaries of 30 four-beat bars.
    const auto sixteenths = qor::laneGridLines (inner, 5, 120.0);
    EXPECT_EQ (countLines (sixteenths, 0.22f), 0);
    EXPECT_EQ (countLines (sixteenths, 0.45f), 119);
    EXPECT_EQ (countLines (sixteenths, 0.8f), 29);

    // 200 beats: 2.96 pixels per beat; the beat lines go, bar steps stay.
    const auto bars = qor::laneGridLines (inner, 1, 200.0);
    EXPECT_EQ (countLines (bars, 0.45f), 0);
    EXPECT_EQ (countLines (bars, 0.22f), 49);
    EXPECT_EQ (countLines (bars, 0.8f), 49);
    // Grid index 0 is off and gives no lines at all.
    EXPECT_TRUE (qor::laneGridLines (inner, 0, 8.0).empty());
}

TEST (LaneGrid, SemitoneLinesThinOutWithTheRange)
{
    // A graph 64 pixels high: hh = 28.
    for (auto [range, step] : { std::pair { 2, 1 }, { 7, 2 }, { 12, 3 }, { 24, 6 } })
        EXPECT_EQ (qor::semitoneLineStep (28.0f / (float) range), step) << range;
}

TEST (LaneLabels, ReadSemitonesOrTheSpeedChange)
{
    using P = std::pair<juce::String, juce::String>;
    // View 0 labels the edges with the speed change of ±range semitones, 2^(range/12). Range 2
    // gives 1.122 and 0.891, shown as +12% and -11%, and range 12 gives double and half. View 1
    // shows the semitones themselves.
    EXPECT_EQ (qor::laneEdgeLabels (0, 2), P ("+12%", "-11%"));
    EXPECT_EQ (qor::laneEdgeLabels (0, 12), P ("+100%", "-50%"));
    EXPECT_EQ (qor::laneEdgeLabels (0, 24), P ("+300%", "-75%"));
    EXPECT_EQ (qor::laneEdgeLabels (1, 12), P ("+12", "-12"));
}

//==============================================================================
// The graph on a processor: laneRect (0, 0, 268, 108): inner x 6 ... 262,
// y 4 ... 104, centre 54, 50 pixels per 24 semitones (range FULL).
class LaneGraph : public ::testing::Test
{
protected:
    QORProcessor proc;
    // Built in SetUp after prepareToPlay, on the processor whose lanes it edits.
    std::unique_ptr<qor::LaneEditor> lanes;

    void SetUp() override
    {
        proc.prepareToPlay (48000.0, 512);
        lanes = std::make_unique<qor::LaneEditor> (proc);
        // The editor's drawing and hit area; an empty rect counts as a closed panel, as the press
        // test further down shows.
        lanes->laneRect = { 0, 0, 268, 108 };
        // Grid index 0 turns the grid off, so the tests that click without choosing a grid get
        // positions left as pressed.
        lanes->setGridIndex (0);
    }

    // Maps a lane position, x from 0 to 1 and a value in semitones, to pixels through the inner
    // area the editor itself returns.
    juce::Point<float> at (float x, float semitones) const
    {
        const auto in = lanes->inner();
        return { in.xOf (x), in.yOf (semitones) };
    }

    // A press and a release with no drag between them, the way a single click reaches the editor.
    void click (juce::Point<float> p)
    {
        lanes->mouseDown (p);
        lanes->mouseUp();
    }

    // The motion lane's point list, read and changed in place by the editor.
    std::vector<qor::LanePt>& motion() { return lanes->lanes.motPts; }
    // One entry of the processor's motion raster, read atomically.
    float raster (int i) { return proc.motionLane[(size_t) i].load(); }
};

TEST_F (LaneGraph, AClickOnAnEmptyLaneAddsOnePointAndCommitsIt)
{
    const int rev = proc.motionLaneRev.load();
    click (at (0.5f, 12.0f));
    ASSERT_EQ (motion().size(), 1u);
    EXPECT_NEAR (motion()[0].x, 0.5f, 0.01f);
    EXPECT_NEAR (motion()[0].y, 12.0f, 0.3f);
    // The tent falls from index 128 on: (1 − 128/255) × 12 / 0.5 ≈ 6. Dividing by x equals
    // dividing by 1 − x only because x is near 0.5, and the 0.3 tolerance covers the difference.
    EXPECT_NEAR (raster (128), motion()[0].y * (1.0f - 128.0f / 255.0f) / motion()[0].x, 0.3f);   // the tent
    EXPECT_EQ (raster (0), 0.0f);
    // One click is one committed edit, so the revision moves by exactly one.
    EXPECT_EQ (proc.motionLaneRev.load(), rev + 1);
    EXPECT_TRUE (proc.apvts.state["motPts"].toString().isNotEmpty());
    EXPECT_FALSE (lanes->lanes.pollRevisions());   // its own edit is not reloaded
}

TEST_F (LaneGraph, AClickNearAPointGrabsItAndADoubleClickRemovesIt)
{
    click (at (0.5f, 12.0f));
    // A second click 6 pixels to the right lands on the first point and grabs it instead of adding
    // one.
    click (at (0.5f, 12.0f) + juce::Point<float> (6.0f, 0.0f));
    EXPECT_EQ (motion().size(), 1u);
    // The grab reach lies between 7.5 and 8.5 pixels. A double-click at 8.5 misses and returns
    // false, while one at 7.5 removes the point and redraws the raster to zero.
    EXPECT_FALSE (lanes->mouseDoubleClick (at (0.5f, 12.0f) + juce::Point<float> (8.5f, 0.0f)));
    EXPECT_TRUE (lanes->mouseDoubleClick (at (0.5f, 12.0f) + juce::Point<float> (7.5f, 0.0f)));
    EXPECT_TRUE (motion().empty());
    EXPECT_EQ (raster (128), 0.0f);
}

TEST_F (LaneGraph, ADraggedPointStopsShortOfItsNeighbour)
{
    click (at (0.2f, 0.0f));
    click (at (0.5f, 6.0f));
    click (at (0.8f, 0.0f));
    ASSERT_EQ (motion().size(), 3u);
    // Press on the middle point, then drag well past its right neighbour at 0.8.
    lanes->mouseDown (at (0.5f, 6.0f));
    lanes->mouseDrag (at (0.95f, -6.0f));
    lanes->mouseUp();
    // x stops 0.002 short of the neighbour, so the list stays in order, while the value follows
    // the drag to -6.
    EXPECT_NEAR (motion()[1].x, motion()[2].x - 0.002f, 1e-6f);
    EXPECT_NEAR (motion()[1].y, -6.0f, 0.3f);
    EXPECT_LT (motion()[0].x, motion()[1].x);
}

TEST_F (LaneGraph, DraggingTheCurveUpBendsTheSegment)
{
    click (at (0.1f, -12.0f));
    click (at (0.9f, 12.0f));
    // A straight segment from -12 to 12 is at 0 halfway, so this press lands on the curve away
    // from both points and picks segment 0 to bend.
    const auto onCurve = at (0.5f, 0.0f);
    lanes->mouseDown (onCurve);
    ASSERT_EQ (lanes->gesture.bendSeg, 0);
    // 30 pixels up gives bend 0.5; 200 pixels up clamps it at 1, and bending adds no points.
    lanes->mouseDrag (onCurve - juce::Point<float> (0.0f, 30.0f));
    EXPECT_NEAR (motion()[0].bend, 0.5f, 1e-5f);
    lanes->mouseDrag (onCurve - juce::Point<float> (0.0f, 200.0f));
    EXPECT_EQ (motion()[0].bend, 1.0f);
    lanes->mouseUp();
    EXPECT_EQ (motion().size(), 2u);
    // Index 128 lies at local t ≈ (0.502 − 0.1) / 0.8 ≈ 0.5 of the segment. t⁴ ≈ 0.064 puts the
    // raster near -12 + 24 × 0.064 ≈ -10.5.
    EXPECT_LT (raster (128), -1.0f);   // bend +1 rises late
}

TEST_F (LaneGraph, APressWithSnapLandsOnTheGrid)
{
    // The clip gives the graph 8 beats. With grid 3 and snap 2 the press at 0.33 goes to beat 3 of
    // 8, x = 0.375, and the value stays at 5.3.
    proc.loadClipBuffer (qortest::stereoSines (4 * 48000, 48000.0), 48000.0);   // 4 s at 120 BPM: 8 beats
    lanes->setGridIndex (3);
    lanes->setSnapIndex (2);
    click (at (0.33f, 5.3f));
    ASSERT_EQ (motion().size(), 1u);
    EXPECT_FLOAT_EQ (motion()[0].x, 0.375f);
    EXPECT_NEAR (motion()[0].y, 5.3f, 0.3f);
    // Both choices are also written into the state tree under laneGrid and laneSnap.
    EXPECT_EQ ((int) proc.apvts.state["laneGrid"], 3);
    EXPECT_EQ ((int) proc.apvts.state["laneSnap"], 2);
}

TEST_F (LaneGraph, VarispeedsPitchTabEditsTheMotionLane)
{
    qor::setPlainValue (proc.apvts, "mode", 1.0f);   // VARISPEED
    // In VARISPEED the pitch view, laneView 1, still edits the motion lane, and the pitch list
    // stays empty.
    lanes->lanes.laneView = 1;
    click (at (0.5f, 3.0f));
    EXPECT_EQ (motion().size(), 1u);
    EXPECT_TRUE (lanes->lanes.pitPts.empty());

    qor::setPlainValue (proc.apvts, "mode", 0.0f);   // INDEPENDENT
    // In INDEPENDENT the same view edits the pitch lane. x 0.25 lies at raster index 0.25 × 255 ≈
    // 64, so that pitch entry is nonzero.
    click (at (0.25f, 3.0f));
    EXPECT_EQ (lanes->lanes.pitPts.size(), 1u);
    EXPECT_NE (proc.pitchLane[64].load(), 0.0f);
}

TEST_F (LaneGraph, ClearEmptiesTheEditedLaneAndKeepsItsPower)
{
    click (at (0.5f, 12.0f));
    // The lane is switched on before the clear, so the last check can show clearLane leaves it on.
    qor::setPlainValue (proc.apvts, "motion", 1.0f);
    const int rev = proc.motionLaneRev.load();
    // Every raster entry becomes zero, and the revision moves by one so other editors reload.
    lanes->clearLane();
    EXPECT_TRUE (motion().empty());
    for (int i = 0; i < qor::kLaneSize; ++i)
        ASSERT_EQ (raster (i), 0.0f);
    EXPECT_EQ (proc.motionLaneRev.load(), rev + 1);
    EXPECT_GT (proc.apvts.getRawParameterValue ("motion")->load(), 0.5f);
}

TEST_F (LaneGraph, PressesOutsideTheGraphOrWithThePanelClosedAreNotTaken)
{
    // x 300 lies right of the 268-pixel graph. After that, an empty laneRect takes no press or
    // drag anywhere.
    EXPECT_FALSE (lanes->mouseDown ({ 300.0f, 50.0f }));
    lanes->laneRect = {};
    EXPECT_FALSE (lanes->mouseDown ({ 10.0f, 10.0f }));
    EXPECT_FALSE (lanes->mouseDrag ({ 10.0f, 10.0f }));
    EXPECT_TRUE (motion().empty());
}

TEST_F (LaneGraph, AnotherEditorsEditIsReloaded)
{
    // A second editor on the same processor commits an edit, and the first editor sees the moved
    // revision on its next poll and loads the new point.
    qor::LaneEditor other (proc);
    other.laneRect = lanes->laneRect;
    other.setGridIndex (0);
    other.mouseDown (at (0.5f, 6.0f));
    other.mouseUp();
    EXPECT_TRUE (lanes->lanes.pollRevisions());
    EXPECT_EQ (motion().size(), 1u);
}

//==============================================================================
// Pixels: the curve is drawn where the raster that plays lies.
TEST_F (LaneGraph, TheCurveIsDrawnAtTheRastersHeight)
{
    click (at (0.5f, 12.0f));
    qor::setPlainValue (proc.apvts, "motion", 1.0f);
    const auto colours = qor::defaultViewColours();
    // An image the size of laneRect, painted with the default colours.
    juce::Image image (juce::Image::ARGB, 268, 108, true);
    {
        juce::Graphics g (image);
        lanes->paint (g, colours, juce::Font (9.0f));
    }
    const auto in = lanes->inner();
    // The column of raster index 64 and the row of its value. The curve must lie within one pixel
    // of that row, in a colour with strong red, medium green and low blue.
    const int x = (int) in.xOf (64.0f / 255.0f);
    const int y = (int) std::round (in.yOf (raster (64)));
    bool amberNearCurve = false;
    for (int dy = -1; dy <= 1; ++dy)
    {
        const auto c = image.getPixelAt (x, y + dy);
        amberNearCurve |= c.getRed() > 180 && c.getGreen() > 110 && c.getBlue() < 120;
    }
    EXPECT_TRUE (amberNearCurve);
    // Down at -12 semitones the same column has little red, so the amber is not spread over the
    // whole column.
    const auto far = image.getPixelAt (x, (int) in.yOf (-12.0f));
    EXPECT_LT (far.getRed(), 120);
}
} // namespace
