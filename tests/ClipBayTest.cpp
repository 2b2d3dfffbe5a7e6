// The clip bay: trim snap steps, handle grabbing and dragging, the length
// text, the overview refresh, the file drop order and what the bay paints.
#include "clipbay/ClipBay.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// Sample rate for every span and step below.
constexpr double kRate = 48000.0;

// index selects the snap step, bpm is the tempo, expected is the step in samples.
struct StepCase
{
    int index;
    double bpm, expected;
};

class TrimSnapStep : public ::testing::TestWithParam<StepCase> {};

TEST_P (TrimSnapStep, FollowsTheTempoWithinItsLimits)
{
    EXPECT_DOUBLE_EQ (qor::trimStepSamples (GetParam().index, GetParam().bpm, kRate), GetParam().expected);
}

// At 120 BPM a beat is 24000 samples, so "Bar" is 4 × 24000 = 96000. The tempo is clamped to
// 30..300 BPM: 20 gives a 2 s beat (bar 384000) and 400 gives a 9600-sample beat (bar 38400). A
// sixteenth is 6000 samples, so the triplet is 4000 and the dotted one 9000.
INSTANTIATE_TEST_SUITE_P (Table, TrimSnapStep,
                          ::testing::Values (StepCase { 8, 120.0, 96000.0 },       // "Bar"
                                             StepCase { 8, 20.0, 4 * 2.0 * kRate }, // below 30 BPM a beat is 2 s
                                             StepCase { 8, 400.0, 38400.0 },        // above 300 BPM: at 300
                                             StepCase { 16, 120.0, 4000.0 },        // "1/16T"
                                             StepCase { 12, 120.0, 9000.0 },        // "1/16."
                                             StepCase { 0, 120.0, 0.0 },            // "Off"
                                             StepCase { 20, 120.0, 0.0 }));         // beyond the table

TEST (TrimSnap, RoundsToTheNearestStep)
{
    // 140000 / 96000 ≈ 1.46 steps, which rounds to 1, giving 96000.
    EXPECT_EQ (qor::quantizeTrim (140000, 8, 120.0, kRate), 96000);
    // Exactly 1.5 steps rounds to 2, giving 192000.
    EXPECT_EQ (qor::quantizeTrim (144000, 8, 120.0, kRate), 192000);   // a half goes away from zero
    // Index 0 leaves the position unchanged.
    EXPECT_EQ (qor::quantizeTrim (140001, 0, 120.0, kRate), 140001);
}

// 480000 samples over 600 pixels is 800 samples a pixel.
TEST (TrimHandles, APressGrabsWithinNinePixelsAndATieTakesTheInHandle)
{
    // Inner strip from x 6, 600 wide, over 10 s.
    const auto span = qor::BaySpan::of ({ 0, 0, 612, 60 }, 10.0, kRate);
    // 15 is 9 px from the in handle at x 6, so it grabs; 15.5 is 9.5 px away and does not.
    EXPECT_EQ (qor::grabTrimHandle (span, 15.0f, 0, 0), 1);
    EXPECT_EQ (qor::grabTrimHandle (span, 15.5f, 0, 0), 0);
    // 597 is 9 px from the out handle at x 606.
    EXPECT_EQ (qor::grabTrimHandle (span, 597.0f, 0, 0), 2);
    EXPECT_EQ (qor::grabTrimHandle (span, 300.0f, 0, 0), 0);
    // Both handles sit at x 306; a tie gives the in handle.
    EXPECT_EQ (qor::grabTrimHandle (span, 306.0f, 240000, 240000), 1);
    // The end at 240001 puts the out handle at x 306.00125. At x 306.1 it is nearer (0.099 against
    // 0.1), so it wins.
    EXPECT_EQ (qor::grabTrimHandle (span, 306.1f, 240000, 240001), 2);
}

TEST (TrimHandles, PositionsMapToPixelsAndBack)
{
    // A rect from x 20 moves the inner strip to x 26..626.
    const auto span = qor::BaySpan::of ({ 20, 0, 612, 60 }, 10.0, kRate);
    // 120000 / 480000 × 600 = 150 px past 26.
    EXPECT_FLOAT_EQ (qor::trimHandleX (span, false, 120000, 0), 26.0f + 150.0f);
    EXPECT_FLOAT_EQ (qor::trimHandleX (span, true, 0, 0), 626.0f);   // end 0 is the clip's end
    // 326 is 300 px in, so 300 × 800 = 240000.
    EXPECT_EQ (qor::xToSample (span, 326.0f), 240000);
    // Positions outside the strip clamp to 0 and to the clip's length, 480000.
    EXPECT_EQ (qor::xToSample (span, -50.0f), 0);
    EXPECT_EQ (qor::xToSample (span, 5000.0f), 480000);
    // Without a clip nothing divides by zero.
    const auto none = qor::BaySpan::of ({ 0, 0, 612, 60 }, 0.0, kRate);
    // With no clip the end handle sits at the strip's right edge.
    EXPECT_FLOAT_EQ (qor::trimHandleX (none, true, 0, 0), 606.0f);
}

struct LengthCase
{
    double seconds, bpm;
    const char* text;
};

class ClipLengthText : public ::testing::TestWithParam<LengthCase> {};

TEST_P (ClipLengthText, ReadsSecondsAndBars)
{
    // The expected text holds non-ASCII UTF-8 bytes, so it is decoded with fromUTF8.
    const auto expected = juce::String::fromUTF8 (GetParam().text);
    EXPECT_EQ (qor::clipLengthText (GetParam().seconds, GetParam().bpm), expected);
}

// A bar at 120 BPM is 2 s. 3 s gives 1.5 bars. At 57 BPM a bar is about 4.21 s, so 4.2 s shows as
// 1 bar. 4.04 s shows as "4s" and 2 bars, and 0.01 s rounds to "0s" and 0 bars.
INSTANTIATE_TEST_SUITE_P (Table, ClipLengthText,
                          ::testing::Values (LengthCase { 2.0, 120.0, "2s \xc2\xb7 1 bar" },
                                             LengthCase { 3.0, 120.0, "3s \xc2\xb7 1.5 bars" },
                                             LengthCase { 4.2, 57.0, "4.2s \xc2\xb7 1 bar" },
                                             LengthCase { 8.0, 120.0, "8s \xc2\xb7 4 bars" },
                                             LengthCase { 4.04, 120.0, "4s \xc2\xb7 2 bars" },
                                             LengthCase { 0.01, 120.0, "0s \xc2\xb7 0 bars" }));

TEST (ClipOverview, ANarrowBayAsksForSixtyFourColumns)
{
    // The three cases fit: width less 12, but never under 64 (76 → 64, 77 → 65, 612 → 600).
    EXPECT_EQ (qor::overviewColumns (76), 64);
    EXPECT_EQ (qor::overviewColumns (77), 65);
    EXPECT_EQ (qor::overviewColumns (612), 600);
}

//==============================================================================
// The drop: files are taken in order until one is accepted.
struct DropLog
{
    // Each file handed to a callback, prefixed by which callback it went to.
    juce::StringArray tried;
    bool acceptMoves = true, acceptAudio = true;

    // The first callback takes moves files and the second takes audio; each returns whether it
    // accepted the file.
    bool take (const juce::StringArray& files)
    {
        return qor::takeDroppedFiles (
            files,
            [this] (const juce::File& f) { tried.add ("moves:" + f.getFileName()); return acceptMoves; },
            [this] (const juce::File& f) { tried.add ("audio:" + f.getFileName()); return acceptAudio; });
    }
};

TEST (ClipBayDrop, AnAcceptedMovesFileEndsTheDrop)
{
    DropLog log;
    // The first file is accepted, so b.wav is never offered.
    EXPECT_TRUE (log.take ({ "/x/a.qormo", "/x/b.wav" }));
    EXPECT_EQ (log.tried, juce::StringArray ({ "moves:a.qormo" }));
}

TEST (ClipBayDrop, ARefusedMovesFileIsNeverTriedAsAudio)
{
    DropLog log;
    log.acceptMoves = false;
    // a.qormo is refused and not retried as audio. b.wav is taken, so c.wav is never tried, and
    // the drop still counts as taken.
    EXPECT_TRUE (log.take ({ "/x/a.qormo", "/x/b.wav", "/x/c.wav" }));
    EXPECT_EQ (log.tried, juce::StringArray ({ "moves:a.qormo", "audio:b.wav" }));
}

TEST (ClipBayDrop, UnreadableAudioMovesOnToTheNextFile)
{
    DropLog log;
    log.acceptAudio = false;
    // Every file is refused, each tried once in order, so the drop fails.
    EXPECT_FALSE (log.take ({ "/x/a.wav", "/x/b.flac" }));
    EXPECT_EQ (log.tried, juce::StringArray ({ "audio:a.wav", "audio:b.flac" }));
}

TEST (ClipBayDrop, TakesAudioAndMovesFilesByExtension)
{
    // The match ignores case.
    EXPECT_TRUE (qor::isClipBayDrop ({ "/x/a.WAV" }));
    // One suitable file anywhere in the list is enough.
    EXPECT_TRUE (qor::isClipBayDrop ({ "/x/notes.txt", "/x/m.qormo" }));
    EXPECT_TRUE (qor::isClipBayDrop ({ "/x/a.aiff" }));
    EXPECT_FALSE (qor::isClipBayDrop ({ "/x/notes.txt" }));
    EXPECT_FALSE (qor::isClipBayDrop ({}));
}

//==============================================================================
// The bay on a real processor holding a 10 s clip.
class ClipBayOnProcessor : public ::testing::Test
{
protected:
    QORProcessor proc;
    // Built from proc, which is declared first.
    qor::ClipBay bay { proc };

    void SetUp() override
    {
        // The processor is prepared before the clip is loaded. The clip is 480000 samples, so the
        // strip is again 800 samples a pixel.
        proc.setRateAndBufferSizeDetails (kRate, 512);
        proc.prepareToPlay (kRate, 512);
        proc.loadClipBuffer (qortest::stereoSines ((int) (10 * kRate), kRate), kRate);
        bay.waveRect = { 0, 20, 612, 60 };
        bay.headerRect = { 0, 4, 612, 14 };
    }

    void dragHandle (float from, float to)
    {
        // y 40 lies inside waveRect, which spans y 20 to 80.
        bay.mouseDown ({ from, 40.0f });
        bay.mouseDrag ({ to, 40.0f });
        bay.mouseUp();
    }
};

TEST_F (ClipBayOnProcessor, TheOutHandleAtTheRightEdgeStoresAnEndOfZero)
{
    // From x 606 to 306 is 300 px, or 240000 samples.
    dragHandle (606.0f, 306.0f);
    EXPECT_EQ (proc.trimEnd.load(), 240000);
    // Past the right edge the end clamps to the clip's end, which is stored as 0.
    dragHandle (306.0f, 700.0f);
    EXPECT_EQ (proc.trimEnd.load(), 0);
}

TEST_F (ClipBayOnProcessor, TheInHandleMovesInTrimSnapSteps)
{
    qor::setPlainValue (proc.apvts, "trimq", 8.0f);   // "Bar": 96000 samples at 120 BPM
    // 174 px × 800 = 139200 samples, which is 1.45 bars, so it rounds to 96000.
    dragHandle (6.0f, 6.0f + 600.0f * 0.29f);          // 139200 samples
    EXPECT_EQ (proc.trimStart.load(), 96000);
}

TEST_F (ClipBayOnProcessor, AHandleStopsWhereTheRegionWouldFallBelowFiftyMilliseconds)
{
    dragHandle (606.0f, 306.0f);
    // 299 px × 800 = 239200, leaving 800 samples (about 17 ms), under the 2400 that 50 ms needs,
    // so the in handle stays at 0.
    dragHandle (6.0f, 305.0f);   // 239200: 800 samples short of the end, under 50 ms
    EXPECT_EQ (proc.trimStart.load(), 0);
}

TEST_F (ClipBayOnProcessor, APressAwayFromTheHandlesOrOutsideTheBayGrabsNothing)
{
    bay.mouseDown ({ 300.0f, 40.0f });
    EXPECT_EQ (bay.trimDrag, 0);
    // y 100 is below waveRect.
    bay.mouseDown ({ 6.0f, 100.0f });
    EXPECT_EQ (bay.trimDrag, 0);
    // With nothing grabbed, a drag changes nothing and returns false.
    EXPECT_FALSE (bay.mouseDrag ({ 200.0f, 40.0f }));
}

TEST_F (ClipBayOnProcessor, TheOverviewIsFetchedAgainWhenTheClipOrTheWidthChanges)
{
    // The first call fetches. 600 columns give 1200 values, two per column.
    EXPECT_TRUE (bay.refreshOverview());
    EXPECT_EQ (bay.overview.size(), 1200u);
    // Neither the clip nor the width changed, so there is no fetch.
    EXPECT_FALSE (bay.refreshOverview());
    bay.waveRect.setWidth (70);
    // Width 70 gives 58, raised to 64 columns, so 128 values.
    EXPECT_TRUE (bay.refreshOverview());
    EXPECT_EQ (bay.overview.size(), 128u);
    proc.forgetClip();
    // Losing the clip also counts as a change.
    EXPECT_TRUE (bay.refreshOverview());
}

//==============================================================================
// Pixels: the bay painted into an image.
const qor::ViewColours kColours = qor::defaultViewColours();

juce::Image paintBay (const qor::ClipBay& bay)
{
    // A transparent 640×100 image, wider than the bay's 612.
    juce::Image image (juce::Image::ARGB, 640, 100, true);
    juce::Graphics g (image);
    bay.paint (g, kColours, juce::Font (12.0f, juce::Font::bold));
    return image;
}

// Compares red, green and blue only; alpha is ignored.
bool isColour (juce::Colour c, juce::Colour want, int tolerance = 24)
{
    return std::abs (c.getRed() - want.getRed()) <= tolerance && std::abs (c.getGreen() - want.getGreen()) <= tolerance
           && std::abs (c.getBlue() - want.getBlue()) <= tolerance;
}

TEST_F (ClipBayOnProcessor, PaintsTheWaveTheShadedTrimAndThePlayhead)
{
    bay.refreshOverview();
    // 120000 / 800 = 150 px and 360000 / 800 = 450 px, each offset by 6.
    proc.setTrim (120000, 360000);   // handles at x 156 and 456
    proc.playFrac.store (0.5f);      // playhead at x 306
    const auto image = paintBay (bay);

    // The sine fills the waveform from the centre line outwards.
    EXPECT_TRUE (isColour (image.getPixelAt (250, 45), kColours.accent, 40));
    EXPECT_TRUE (isColour (image.getPixelAt (306, 60), kColours.amber, 40));
    // Trimmed-off parts are darker than the kept part at the same height.
    EXPECT_LT (image.getPixelAt (100, 25).getBrightness(), image.getPixelAt (250, 25).getBrightness() + 0.001f);
    // At y 45, inside the wave, the trimmed part must be at least 0.05 darker.
    EXPECT_LT (image.getPixelAt (100, 45).getBrightness(), image.getPixelAt (250, 45).getBrightness() - 0.05f);
    // Handle lines in the text colour.
    EXPECT_GT (image.getPixelAt (156, 50).getBrightness(), 0.6f);
    EXPECT_GT (image.getPixelAt (456, 50).getBrightness(), 0.6f);
}

TEST_F (ClipBayOnProcessor, WithoutAnOverviewYetTheBayInvitesADrop)
{
    // Painted before refreshOverview, so the bay has no overview yet.
    const auto empty = paintBay (bay);   // no timer tick has fetched the overview
    bay.refreshOverview();
    const auto full = paintBay (bay);
    int differing = 0;
    for (int x = 6; x < 606; ++x)
        differing += empty.getPixelAt (x, 50) != full.getPixelAt (x, 50) ? 1 : 0;
    // More than half of the 600 strip columns must differ at y 50.
    EXPECT_GT (differing, 300);
    EXPECT_FALSE (isColour (empty.getPixelAt (250, 45), kColours.accent, 10));
}
} // namespace
