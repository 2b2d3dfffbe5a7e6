// The editor's arithmetic and number texts: speeds typed, nudged and dragged,
// step rules, the scrub strip, the flavor switch, the cut slider and the
// read-outs.
#include "editor/EditorMath.h"

#include <gtest/gtest.h>

using namespace qor::ui;

namespace
{
// Each case gives the typed text, whether it is read as semitones rather than percent, and the
// expected speed in percent, or nullopt where the text must be refused.
struct TypedCase { const char* text; bool semitones; std::optional<double> speed; };

TEST (EditorMath, TypedSpeedsFollowTheUnitAndAreClamped)
{
    // Semitones become percent through 2^(st/12): "+7" gives 1.4983, so 49.83; "-12" halves the
    // rate, so -50. Results are held to -75..300, so "24" semitones, 500 and -90 land on the ends.
    // "x50%" expects the stray characters around the number to be ignored.
    const TypedCase cases[] = {
        { "-12", true, -50.0 }, { "24", true, 300.0 }, { "500", false, 300.0 }, { "-90", false, -75.0 },
        { "12.5", false, 12.5 }, { "+7", true, 49.83 }, { "abc", false, std::nullopt }, { "", true, std::nullopt },
        { "x50%", false, 50.0 },
    };
    for (const auto& c : cases)
    {
        const auto got = typedSpeed (c.text, c.semitones);
        // ASSERT rather than EXPECT, so a case whose acceptance is wrong ends the test before an
        // empty optional is dereferenced below.
        ASSERT_EQ (got.has_value(), c.speed.has_value()) << c.text;
        if (got)
        {
            EXPECT_NEAR (*got, *c.speed, 0.01) << c.text;
        }
    }
}

TEST (EditorMath, NudgesMoveASemitoneOrFivePercent)
{
    // Percent nudges add 5 within -75..300 (298 goes to 300, not 303). Semitone nudges multiply
    // the rate by 2^(1/12): 0 down gives 0.9439, so -5.61; 100 (a rate of 2) up gives 2.1189, so
    // 111.89.
    const struct { double from; int dir; bool st; double to; } cases[] = {
        { 298.0, +1, false, 300.0 }, { 0.0, -1, true, -5.61 }, { 0.0, +1, false, 5.0 }, { -75.0, -1, false, -75.0 },
        { 100.0, +1, true, 111.89 }, { 300.0, +1, true, 300.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (nudgedSpeed (c.from, c.dir, c.st), c.to, 0.01) << c.from << " " << c.dir;
}

TEST (EditorMath, DisplayDragIsLinearInPercentAndStopsAtTheEnds)
{
    // The cases expect a drag of 100 from the second to the third argument to add 35 percent, and
    // only 5 with the flag set. From 290 the same drag stops at 300, and 1000 the other way stops
    // at -75.
    EXPECT_NEAR (draggedSpeed (0.0, 100, 0, false), 35.0, 1e-9);
    EXPECT_NEAR (draggedSpeed (0.0, 100, 0, true), 5.0, 1e-9);
    EXPECT_NEAR (draggedSpeed (290.0, 100, 0, false), 300.0, 1e-9);
    EXPECT_NEAR (draggedSpeed (0.0, 0, 1000, false), -75.0, 1e-9);
}

TEST (EditorMath, SpeedStepsAreSemitonesInVarispeedAndFivesOtherwise)
{
    // Varispeed rounds to the nearest whole semitone: 11 % is a rate of 1.11, 1.81 semitones, so
    // 2, giving 2^(2/12) = 1.1225, so 12.25; 1 % rounds to 0 semitones. Otherwise the nearest
    // multiple of five, so -7.5 goes to -10.
    const struct { double in; bool vari; double out; } cases[] = {
        { 5.0, true, 5.95 }, { 11.0, true, 12.25 }, { 20.0, true, 18.92 }, { 1.0, true, 0.0 },
        { 3.0, false, 5.0 }, { 2.4, false, 0.0 }, { -7.5, false, -10.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (speedStep (c.in, c.vari), c.out, 0.01) << c.in;
    // Ties go away from zero for both signs, which is what sends -7.5 / 5 = -1.5 to -2 above.
    EXPECT_DOUBLE_EQ (roundHalfAway (-2.5), -3.0);
    EXPECT_DOUBLE_EQ (roundHalfAway (2.5), 3.0);
}

TEST (EditorMath, ScrubStripDoublesPerSixtyUnits)
{
    // Every 60 units doubles or halves: 120 gives 1.2 * 4 = 4.8. The cases also show a ceiling of
    // 8 (300 would give 38.4) and a floor of 0.25.
    EXPECT_NEAR (draggedScrub (1.2, 120, 0), 4.8, 1e-9);
    EXPECT_NEAR (draggedScrub (1.2, 300, 0), 8.0, 1e-9);
    EXPECT_NEAR (draggedScrub (1.2, 0, 600), 0.25, 1e-9);
}

TEST (EditorMath, FlavorSwitchThirdsIncludingTheBottomEdge)
{
    // With h = 44 a third is 14.67, so y = 14 is 0 and 15 is 1; the bottom edge, points outside,
    // and a zero height all stay within 0..2.
    const struct { int y, h, index; } cases[] = { { 0, 44, 0 }, { 14, 44, 0 }, { 15, 44, 1 }, { 30, 44, 2 },
                                                  { 44, 44, 2 }, { 60, 44, 2 }, { -3, 44, 0 }, { 5, 0, 2 } };
    for (const auto& c : cases)
        EXPECT_EQ (flavorAt (c.y, c.h), c.index) << c.y << "/" << c.h;
}

TEST (EditorMath, CutSliderScaleAndClamps)
{
    // 20 Hz and 20000 Hz sit 8 px in from each end of a 232 px slider, and cutFreq inverts cutX to
    // within 1e-3 Hz.
    EXPECT_FLOAT_EQ (cutX (20.0, 232), 8.0f);
    EXPECT_FLOAT_EQ (cutX (20000.0, 232), 224.0f);
    EXPECT_NEAR (cutFreq (cutX (640.0, 232), 232), 640.0, 1e-3);
    EXPECT_NEAR (cutFreq (-50.0f, 232), 20.0, 1e-9);
    // The low cut stays at most 2000 Hz and no higher than the second argument; the high cut stays
    // at least 1000 Hz and no lower than its second argument.
    EXPECT_DOUBLE_EQ (clampLowCut (5000.0, 20000.0), 2000.0);
    EXPECT_DOUBLE_EQ (clampLowCut (1500.0, 1200.0), 1200.0);
    EXPECT_DOUBLE_EQ (clampHighCut (500.0, 1500.0), 1500.0);
    EXPECT_DOUBLE_EQ (clampHighCut (500.0, 300.0), 1000.0);
}

TEST (EditorMath, NumberTexts)
{
    // One decimal, with a trailing ".0" dropped; values that round to zero print "0" with no sign,
    // and signedNum adds "+" only to positives.
    const struct { double v; const char* plain; const char* sign; } cases[] = {
        { 0.04, "0", "0" }, { -0.04, "0", "0" }, { 2.0, "2", "+2" }, { 1.96, "2", "+2" }, { 2.5, "2.5", "+2.5" },
        { -3.0, "-3", "-3" }, { -1.26, "-1.3", "-1.3" }, { 0.5, "0.5", "+0.5" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (numText (c.v), c.plain) << c.v;
        EXPECT_EQ (signedNum (c.v), c.sign) << c.v;
    }
    EXPECT_EQ (wholeNum (-17.6), "-18");
}

TEST (EditorMath, CutReadouts)
{
    // Readings of 21 Hz and below, and 19500 Hz and above, show "--", the same edges at which
    // EqStage leaves the signal untouched.
    EXPECT_EQ (lowCutText (21.0), "--");
    EXPECT_EQ (lowCutText (22.0), "22Hz");
    EXPECT_EQ (lowCutText (1500.0), "1.5k");
    EXPECT_EQ (highCutText (12345.0), "12.3k");
    EXPECT_EQ (highCutText (19500.0), "--");
}

TEST (EditorMath, DisplayTimeAndBars)
{
    // Rounding to tenths can carry into the seconds: 9.97 becomes 0:10.0.
    EXPECT_EQ (clipTimeText (5.3), "0:05.3");
    EXPECT_EQ (clipTimeText (65.25), "1:05.3");
    EXPECT_EQ (clipTimeText (9.97), "0:10.0");
    // At 120 bpm a four-beat bar lasts 2 s, so 4 s is "2 bars" and a single bar drops the plural.
    EXPECT_EQ (barsText (2.0, 120.0), "1 bar");
    EXPECT_EQ (barsText (4.0, 120.0), "2 bars");
    EXPECT_EQ (barsText (5.0, 120.0), "2.5 bars");
}
} // namespace
