// The lane model: bend law, raster writer, fitting, the text form, ranges,
// revisions and the project restore.
#include "lanes/LaneModel.h"
#include "lanes/LaneState.h"
#include "lanes/MovesFile.h"
#include "plugin/StateFormat.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using qor::LanePt;

// One raster entry, read atomically.
float entry (const qor::LaneRaster& r, int i) { return r[(size_t) i].load(); }

TEST (LaneRaster, AnEmptyListWritesZeros)
{
    qor::LaneRaster r;
    // Filled with 5 first, so the test shows every entry is overwritten.
    for (auto& v : r)
        v.store (5.0f);
    qor::rasterizeInto ({}, r);
    for (auto& v : r)
        ASSERT_EQ (v.load(), 0.0f);
}

TEST (LaneRaster, OnePointMakesATent)
{
    qor::LaneRaster r;
    // One point at x 0.5, value 6. The raster is 0 at index 0, rises to 6 × 127/255 / 0.5 ≈ 5.98
    // at 127, falls from the same height at 128, and is 0 again at 255.
    qor::rasterizeInto ({ { 0.5f, 6.0f, 0.0f } }, r);
    EXPECT_EQ (entry (r, 0), 0.0f);
    EXPECT_NEAR (entry (r, 128), 6.0f * (1.0f - 128.0f / 255.0f) / 0.5f, 1e-5f);
    EXPECT_NEAR (entry (r, 127), 6.0f * (127.0f / 255.0f) / 0.5f, 1e-5f);
    EXPECT_EQ (entry (r, 255), 0.0f);
}

TEST (LaneRaster, BendPlusOneRisesLate)
{
    qor::LaneRaster r;
    qor::rasterizeInto ({ { 0.0f, 0.0f, 1.0f }, { 1.0f, 12.0f, 0.0f } }, r);
    // Bend +1 shapes the segment as t⁴: at index 128, 12 × (128/255)⁴ ≈ 12 × 0.0635 ≈ 0.76. The
    // last entry reaches the second point's 12.
    EXPECT_NEAR (entry (r, 128), 12.0f * std::pow (128.0f / 255.0f, 4.0f), 1e-4f);
    EXPECT_NEAR (entry (r, 128), 0.76f, 0.01f);
    EXPECT_EQ (entry (r, 255), 12.0f);
}

struct ShapeCase
{
    // The input t, the bend, and the shaped t expected back.
    float t, bend, expected;
};

class BendLaw : public ::testing::TestWithParam<ShapeCase> {};

TEST_P (BendLaw, IsTToTheFourToTheBend)
{
    // shapeT raises t to 4^bend: bend 1 gives 0.5⁴ = 0.0625 and bend -1 gives 0.0625^¼ = 0.5. A t
    // below 0 gives 0 and a t above 1 gives 1.
    EXPECT_NEAR (qor::shapeT (GetParam().t, GetParam().bend), GetParam().expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (Table, BendLaw,
                          ::testing::Values (ShapeCase { 0.5f, 0.0f, 0.5f }, ShapeCase { 0.5f, 1.0f, 0.0625f },
                                             ShapeCase { 0.0625f, -1.0f, 0.5f }, ShapeCase { -3.0f, 0.3f, 0.0f },
                                             ShapeCase { 7.0f, -0.3f, 1.0f }));

TEST (LaneFit, FlatRastersGiveNoPointsOthersSeventeen)
{
    // A raster with every entry equal has nothing to fit and yields no points. One entry off by
    // 0.01 yields 17 points, the second at index 16 and the last at x 1.0.
    qor::LaneRaster r;
    for (auto& v : r)
        v.store (0.01f);
    std::vector<LanePt> pts;
    qor::fitPtsFromRaster (r, pts);
    EXPECT_TRUE (pts.empty());
    r[100].store (0.02f);
    qor::fitPtsFromRaster (r, pts);
    ASSERT_EQ (pts.size(), 17u);
    EXPECT_FLOAT_EQ (pts[1].x, 16.0f / 255.0f);
    EXPECT_EQ (pts.back().x, 1.0f);
}

TEST (LaneText, WritesFixedDecimalsEveryPointEndingInASemicolon)
{
    // x has four decimals and value and bend three each, split by colons. An empty list gives an
    // empty string.
    EXPECT_EQ (qor::ptsToText ({ { 0.25f, -3.0f, 0.5f } }), "0.2500:-3.000:0.500;");
    EXPECT_EQ (qor::ptsToText ({ { 0.0f, 1.0f, 0.0f }, { 1.0f, 24.0f, -1.0f } }), "0.0000:1.000:0.000;1.0000:24.000:-1.000;");
    EXPECT_EQ (qor::ptsToText ({}), "");
}

TEST (LaneText, ReadsAMessyTextClampedAndSorted)
{
    std::vector<LanePt> pts;
    // "0.5:3", with two fields, and the empty entry are dropped. "abc" reads as x 0, and its bend
    // 2 is clamped to 1. In "7:99:-5:1", x, value and bend clamp to 1, 24 and -1.
    qor::readPtsText ("0.5:3;;abc:1:2;7:99:-5:1;", pts);
    ASSERT_EQ (pts.size(), 2u);
    EXPECT_EQ (pts[0].x, 0.0f);
    EXPECT_EQ (pts[0].y, 1.0f);
    EXPECT_EQ (pts[0].bend, 1.0f);
    EXPECT_EQ (pts[1].x, 1.0f);
    EXPECT_EQ (pts[1].y, 24.0f);
    EXPECT_EQ (pts[1].bend, -1.0f);

    // Reading again replaces the list, and the points come back sorted by x whatever their order
    // in the text.
    qor::readPtsText ("0.9:1:0;0.1:2:0;", pts);
    ASSERT_EQ (pts.size(), 2u);
    EXPECT_FLOAT_EQ (pts[0].x, 0.1f);
}

TEST (LaneRanges, IndicesAreClamped)
{
    // Range indices run from 0 to 3.
    EXPECT_EQ (qor::clampRangeIndex (9), 3);
    EXPECT_EQ (qor::clampRangeIndex (-2), 0);
    QORProcessor proc;
    // Out-of-range indices in the state are clamped when a LaneModel is built from it:
    // laneRange[0] holds the motion lane's index and laneRange[1] the pitch lane's.
    proc.apvts.state.setProperty ("laneRangeMo", 9, nullptr);
    proc.apvts.state.setProperty ("laneRangePi", -2, nullptr);
    qor::LaneModel lanes (proc);
    EXPECT_EQ (lanes.laneRange[0], 3);
    EXPECT_EQ (lanes.laneRange[1], 0);
}

TEST (LaneModel, AnEditRastersStoresAndIsSkippedByItsOwnEditor)
{
    QORProcessor proc;
    qor::LaneModel mine (proc), other (proc);
    // A flat pair of points at 3 semitones, so every raster entry, such as 77, is 3.
    mine.motPts = { { 0.0f, 3.0f, 0.0f }, { 1.0f, 3.0f, 0.0f } };
    mine.commitEdit (qor::LaneModel::motionLaneIndex);
    EXPECT_EQ (entry (proc.motionLane, 77), 3.0f);
    EXPECT_EQ (proc.apvts.state["motPts"].toString(), "0.0000:3.000:0.000;1.0000:3.000:0.000;");
    // The committing model does not see its own revision as new. Another model does, loads both
    // points, and then reports nothing until the next edit.
    EXPECT_FALSE (mine.pollRevisions());
    EXPECT_TRUE (other.pollRevisions());
    EXPECT_EQ (other.motPts.size(), 2u);
    EXPECT_FALSE (other.pollRevisions());
}

// The project as saved, without the sections with the given tag.
juce::MemoryBlock withoutSection (const juce::MemoryBlock& blob, const char* tag)
{
    // Parse the blob, keep each section whose tag differs, and write the blob again.
    qor::ParsedState parsed;
    EXPECT_TRUE (qor::readStateBlob (blob.getData(), blob.getSize(), parsed));
    std::vector<qor::StateSection> kept;
    for (const auto& section : parsed.sections)
        if (section.tag != tag)
            kept.push_back (section);
    return qor::writeStateBlob (kept);
}

// A project from before the lanes were stored as rasters: they are drawn
// again from the points.
TEST (LaneModel, AProjectRestoreReRastersBothLanesAndMovesTheRevisions)
{
    QORProcessor a;
    // Both lanes are set only as point texts before saving.
    a.apvts.state.setProperty ("motPts", "0.0000:5.000:0.000;1.0000:5.000:0.000;", nullptr);
    a.apvts.state.setProperty ("pitPts", "0.5000:-4.000:0.000;", nullptr);
    juce::MemoryBlock saved;
    a.getStateInformation (saved);
    const auto blob = withoutSection (saved, qor::kLaneSectionTag);

    QORProcessor b;
    qor::LaneModel editor (b);
    // A value the restore must overwrite: it becomes 5, the flat motion line.
    b.motionLane[10].store (-9.0f);
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (entry (b.motionLane, 10), 5.0f);
    // A pitch tent at x 0.5 with value -4: index 127 is on the rising side, -4 × 127/255 / 0.5 ≈
    // -3.98.
    EXPECT_NEAR (entry (b.pitchLane, 127), -4.0f * 127.0f / 255.0f / 0.5f, 1e-5f);
    // The restore moved the revisions, so the editor reloads the pitch point.
    EXPECT_TRUE (editor.pollRevisions());
    EXPECT_EQ (editor.pitPts.size(), 1u);
}
// A loaded move comes back from the project exactly, even one that no
// points describe (an old-form file), and a damaged lane section leaves the
// redraw from the points.
TEST (LaneModel, TheProjectKeepsBothRastersExactly)
{
    QORProcessor a;
    qor::LaneModel lanes (a);
    // After the header come 256 lines, one per raster entry, of a sine of amplitude 11 to three
    // decimals. They follow no points.
    juce::String move ("QORMOTION\n");
    for (int i = 0; i < 256; ++i)
        move << juce::String (std::sin (i * 0.37) * 11.0, 3) << "\n";
    ASSERT_TRUE (qor::applyLaneQormo (a, lanes, move));
    // The pitch raster is written directly, as a ramp from -3.3333 to 3.6667.
    for (int i = 0; i < 256; ++i)
        a.pitchLane[(size_t) i].store ((float) i / 255.0f * 7.0f - 3.3333f);
    juce::MemoryBlock blob;
    a.getStateInformation (blob);

    QORProcessor b;
    qor::LaneModel editor (b);
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    for (int i = 0; i < 256; ++i)
    {
        // Exact equality: the saved rasters come back bit for bit.
        ASSERT_EQ (entry (b.motionLane, i), entry (a.motionLane, i)) << i;
        ASSERT_EQ (entry (b.pitchLane, i), entry (a.pitchLane, i)) << i;
    }
    EXPECT_TRUE (editor.pollRevisions());

    // A lane section of the wrong size or with a value out of range is
    // ignored: the lanes are drawn from the points (the fit the move was
    // given), as in a project without the section.
    QORProcessor redrawn;
    const auto withoutLanes = withoutSection (blob, qor::kLaneSectionTag);
    redrawn.setStateInformation (withoutLanes.getData(), (int) withoutLanes.getSize());
    // Without the lane section the motion raster is redrawn from the fitted points, which differ
    // from the move at index 200.
    EXPECT_NE (entry (redrawn.motionLane, 200), entry (a.motionLane, 200));   // a fit, not the move
    // Two kinds of damage. One is three bytes, the wrong size. The other is a full encoding of
    // both rasters, 2048 bytes (2 lanes × 256 floats × 4 bytes), with entry 5 set to 1000.
    for (const auto& damage : { juce::MemoryBlock ("abc", 3), qor::encodeLaneRasters (a.motionLane, a.pitchLane) })
    {
        auto bad = damage;
        if (bad.getSize() == 2048)
            static_cast<float*> (bad.getData())[5] = 1000.0f;
        qor::ParsedState parsed;
        // The original blob is parsed afresh each time, so only the lane section's data differs.
        ASSERT_TRUE (qor::readStateBlob (blob.getData(), blob.getSize(), parsed));
        for (auto& section : parsed.sections)
            if (section.tag == qor::kLaneSectionTag)
                section.data = bad;
        const auto damaged = qor::writeStateBlob (parsed.sections);
        QORProcessor c;
        c.motionLane[3].store (9.0f);
        c.setStateInformation (damaged.getData(), (int) damaged.getSize());
        // Either damage gives the same raster as the project without the section, checked at every
        // 17th entry.
        for (int i = 0; i < 256; i += 17)
            EXPECT_EQ (entry (c.motionLane, i), entry (redrawn.motionLane, i)) << i;
    }
}
} // namespace
