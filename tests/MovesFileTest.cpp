// Moves files: writing, reading, applying, the folder, and hostile texts.
#include "lanes/MovesFile.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Reads a parameter's plain value by ID straight from the value tree state.
float raw (QORProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }

// Builds the older text form: the bare QORMOTION header followed by 256 motion values at three
// decimals, with no pitch lane and no points.
juce::String oldForm (float value)
{
    juce::String t ("QORMOTION\n");
    for (int i = 0; i < 256; ++i)
        t << juce::String (value, 3) << "\n";
    return t;
}

// Writing two rasters and two point lists pins the line count at 518 for this input.
TEST (MovesFile, RoundTripsRastersToThreeDecimalsAndPointsToFourAndThree)
{
    QORProcessor a;
    qor::LaneModel lanes (a);
    for (int i = 0; i < 256; ++i)
    {
        a.motionLane[(size_t) i].store (std::sin (i * 0.1f) * 7.12345f);
        a.pitchLane[(size_t) i].store (i / 40.0f);
    }
    lanes.motPts = { { 0.12345f, 1.23456f, -0.5f }, { 1.0f, 2.0f, 0.0f } };
    lanes.pitPts = { { 0.5f, -3.0f, 0.25f } };
    const auto text = qor::laneFileText (a.motionLane, a.pitchLane, lanes.motPts, lanes.pitPts);
    EXPECT_EQ (qor::splitMoveLines (text).size(), 518);
    EXPECT_TRUE (text.startsWith ("QORMOTION2\n"));

    QORProcessor b;
    qor::LaneModel other (b);
    // Applying the text to a second processor must reproduce each raster within 0.0005, since
    // values are written to three decimals.
    ASSERT_TRUE (qor::applyLaneQormo (b, other, text));
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_NEAR (b.motionLane[(size_t) i].load(), a.motionLane[(size_t) i].load(), 0.0005f);
        ASSERT_NEAR (b.pitchLane[(size_t) i].load(), a.pitchLane[(size_t) i].load(), 0.0005f);
    }
    ASSERT_EQ (other.motPts.size(), 2u);
    // Point x keeps four decimals and y keeps three, so 0.12345 becomes 0.1235 and 1.23456 becomes
    // 1.235.
    EXPECT_NEAR (other.motPts[0].x, 0.1235f, 1e-6f);
    EXPECT_NEAR (other.motPts[0].y, 1.235f, 1e-6f);
    EXPECT_EQ (raw (b, "motion"), 1.0f);
    EXPECT_EQ (raw (b, "plane"), 1.0f);
    // Applying the file turns on both the motion and pitch-lane switches. Because both curves are
    // present, mode keeps its default of 1.
    EXPECT_EQ (raw (b, "mode"), 1.0f);   // both curves: the mode stays
    EXPECT_EQ (other.laneView, 0);
    // The pitch points are also stored in the state as text. Each point is written as x:y:bend
    // followed by a semicolon.
    EXPECT_EQ (b.apvts.state["pitPts"].toString(), "0.5000:-3.000:0.250;");
}

// When only the pitch lane carries a move, mode switches from 1 to 0 and the view moves to lane 1.
// The empty pitch point list is replaced by 17 fitted points.
TEST (MovesFile, APitchOnlyMoveSwitchesVarispeedToIndependent)
{
    QORProcessor a;
    for (int i = 0; i < 256; ++i)
        a.pitchLane[(size_t) i].store (5.0f);
    const auto text = qor::laneFileText (a.motionLane, a.pitchLane, {}, {});
    QORProcessor b;
    qor::LaneModel lanes (b);
    ASSERT_EQ (raw (b, "mode"), 1.0f);
    ASSERT_TRUE (qor::applyLaneQormo (b, lanes, text));
    EXPECT_EQ (raw (b, "mode"), 0.0f);
    EXPECT_EQ (lanes.laneView, 1);
    EXPECT_TRUE (lanes.motPts.empty());   // flat: no fitted points
    EXPECT_EQ (lanes.pitPts.size(), 17u);
}

// In the older form, 30 is clamped to the ±24 range. The pitch lane keeps its earlier value, and
// both point lists come back with 17 entries.
TEST (MovesFile, TheOlderFormSetsMotionOnly)
{
    QORProcessor b;
    qor::LaneModel lanes (b);
    b.pitchLane[3].store (2.0f);
    ASSERT_TRUE (qor::applyLaneQormo (b, lanes, oldForm (30.0f)));
    EXPECT_EQ (b.motionLane[0].load(), 24.0f);   // clamped
    EXPECT_EQ (b.pitchLane[3].load(), 2.0f);     // untouched
    EXPECT_EQ (lanes.motPts.size(), 17u);
    EXPECT_EQ (lanes.pitPts.size(), 17u);
}

// A label and a text that applyLaneQormo must reject.
struct RefusedCase
{
    const char* what;
    juce::String text;
};

class RefusedMoves : public ::testing::TestWithParam<RefusedCase> {};

// A rejected text must leave the motion lane value, its revision counter and the motion switch
// unchanged, so nothing is partly applied.
TEST_P (RefusedMoves, ChangeNothing)
{
    QORProcessor b;
    qor::LaneModel lanes (b);
    b.motionLane[7].store (1.5f);
    const int rev = b.motionLaneRev.load();
    EXPECT_FALSE (qor::applyLaneQormo (b, lanes, GetParam().text)) << GetParam().what;
    EXPECT_EQ (b.motionLane[7].load(), 1.5f);
    EXPECT_EQ (b.motionLaneRev.load(), rev);
    EXPECT_EQ (raw (b, "motion"), 0.0f);
}

// The magic is case-sensitive. A header followed by 254 values has too few lines, and 600 lines
// without the magic are refused.
INSTANTIATE_TEST_SUITE_P (
    Table, RefusedMoves,
    ::testing::Values (RefusedCase { "empty", "" }, RefusedCase { "lower-case magic", oldForm (1.0f).replace ("QORMOTION", "qormotion") },
                       RefusedCase { "256 lines", "QORMOTION\n" + juce::String::repeatedString ("1.000\n", 254) },
                       RefusedCase { "other text", juce::String::repeatedString ("hello\n", 600) }));

// Accepted input may have leading blank lines, extra text after the magic on the header line, and
// CRLF line endings throughout.
TEST (MovesFile, AcceptsExtraCharactersAfterTheMagicAndCrLfEnds)
{
    QORProcessor b;
    qor::LaneModel lanes (b);
    EXPECT_TRUE (qor::applyLaneQormo (b, lanes, "  \n" + oldForm (2.0f).replace ("QORMOTION\n", "QORMOTION2 by hand\n").replace ("\n", "\r\n")));
    EXPECT_EQ (b.motionLane[200].load(), 2.0f);
}

// Runs 300 rounds of 1 to 200 random single-character inserts or deletes on a valid file. The
// alphabet is digits, signs, separators, line breaks and header letters, so most damaged texts
// still look close to valid. Whether each text is accepted is ignored; only the ranges of the
// results are checked.
TEST (MovesFile, HostileTextsNeverCrashNorLeaveTheRange)
{
    juce::Random rng (12345);
    const auto valid = qor::laneFileText (QORProcessor().motionLane, QORProcessor().pitchLane, { { 0.5f, 1.0f, 0.0f } }, {});
    const char* alphabet = "0123456789.-+eE:;\n\r QORMOTIN2PSnaif";
    for (int round = 0; round < 300; ++round)
    {
        juce::String text = valid;
        const int edits = 1 + rng.nextInt (200);
        for (int e = 0; e < edits; ++e)
        {
            const int at = rng.nextInt (text.length() + 1);
            const juce::String c = juce::String::charToString ((juce::juce_wchar) alphabet[rng.nextInt ((int) strlen (alphabet))]);
            text = rng.nextBool() ? text.substring (0, at) + c + text.substring (at) : text.substring (0, at) + text.substring (at + 1);
        }
        QORProcessor p;
        qor::LaneModel lanes (p);
        qor::applyLaneQormo (p, lanes, text);
        for (const auto* raster : { &p.motionLane, &p.pitchLane })
            for (const auto& v : *raster)
                ASSERT_TRUE (std::isfinite (v.load()) && std::abs (v.load()) <= 24.0f);
        // Points must satisfy x in [0, 1], |y| ≤ 24 and |bend| ≤ 1, both after applying the text
        // and when the text is parsed directly by readPtsText.
        for (const auto* pts : { &lanes.motPts, &lanes.pitPts })
            for (const auto& pt : *pts)
                ASSERT_TRUE (pt.x >= 0.0f && pt.x <= 1.0f && std::abs (pt.y) <= 24.0f && std::abs (pt.bend) <= 1.0f);
        std::vector<qor::LanePt> pts;
        qor::readPtsText (text, pts);
        for (const auto& pt : pts)
            ASSERT_TRUE (pt.x >= 0.0f && pt.x <= 1.0f && std::abs (pt.y) <= 24.0f && std::abs (pt.bend) <= 1.0f);
    }
}

// The default folder's path suffix is checked, and then the saves go to a temporary folder with a
// fresh UUID name so runs do not collide. The folder is deleted at the end.
TEST (MovesFolder, SavesNewFilesWithoutOverwritingAndListsThem)
{
    EXPECT_TRUE (qor::movesDir().getFullPathName().endsWith ("Brightfen/QO-R/MOVES"));
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qor-moves-" + juce::Uuid().toString());
    const auto a = qor::saveMoveFile ("QORMOTION2\nfirst\n", folder);
    const auto b = qor::saveMoveFile ("QORMOTION2\nsecond\n", folder);
    ASSERT_TRUE (a.existsAsFile());
    ASSERT_TRUE (b.existsAsFile());
    // Saving twice into one folder must create two separate files rather than overwrite the first.
    EXPECT_NE (a, b);
    EXPECT_EQ (a.loadFileAsString(), "QORMOTION2\nfirst\n");
    EXPECT_EQ (a.getFileExtension(), ".qormo");
    const auto listed = qor::listMoveFiles (folder);
    EXPECT_EQ (listed.size(), 2);
    folder.deleteRecursively();
}
} // namespace
