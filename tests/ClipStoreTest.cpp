// The clip store: files, trim, reverse, rate conform, the stale probe and the
// overview.
#include "plugin/ClipState.h"
#include "support/LearnHarness.h"

namespace
{
using qortest::kRate;
using qortest::kOnset;

// Channel 0 rises as i / n and channel 1 is its negative, so each sample's value tells which index
// it came from and whether the buffer was reversed. For example, with n = 48000, index 4800 holds
// 0.1 on the left and -0.1 on the right.
juce::AudioBuffer<float> ramp (int n)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        b.setSample (0, i, (float) i / n);
        b.setSample (1, i, -(float) i / n);
    }
    return b;
}

class ClipStore : public qortest::LearnHarness {};

// A dropped file clip starts without a pin. The first pass over the tone pins it 2400 samples
// before the detected onset and clears the armed flag.
TEST_F (ClipStore, AFileClipIsPinnedAtTheFirstOnsetAndUnpinnedWhenItsAudioIsGone)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.loadClipBuffer (qortest::stereoSines (48000, kRate), kRate);
    EXPECT_EQ (proc.hasClip.load(), 1);
    EXPECT_EQ (proc.clipTimelineStart(), qor::kNoPin);

    // This is the first sample after 24000 that rises above kOnset. The tone starts at 48000, so
    // the expected pin sits 2400 samples before that detection point.
    const int onset = qortest::firstAbove (track, 24000, kOnset);
    playSection (24000, 120000);
    EXPECT_EQ (proc.clipTimelineStart(), onset - 2400);
    EXPECT_EQ (proc.armed.load(), 0);

    // The next pass keeps the spot.
    playSection (0, 120000);
    EXPECT_EQ (proc.clipTimelineStart(), onset - 2400);

    // The region was deleted in the host: silence 70 ms after the spot.
    host.setTrack (qortest::silence (288000));
    playSection (24000, 120000);
    // Playback only records where silence was met at the pin. The unpin itself happens in the
    // following timerCallback, which is why the pin is checked after the tick and not after
    // playSection.
    EXPECT_EQ (proc.silentAtPin.load(), onset - 2400);
    proc.timerCallback();
    EXPECT_EQ (proc.clipTimelineStart(), qor::kNoPin);
    EXPECT_EQ (proc.hasClip.load(), 1);   // a file clip keeps its audio
}

// A clip learned through armRelearn is handled differently from a file clip when its spot turns
// silent. Its basis, played clip, length and export are all dropped, and a stale event is logged.
// The generation read after adoption is expected to stay the same.
TEST_F (ClipStore, ALearnedClipIsDroppedWhenItsAudioIsGone)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.armRelearn();
    playSection (24000, 144000);
    // The capture made while playing is adopted only by this tick, so hasClip is checked after it.
    proc.timerCallback();
    ASSERT_EQ (proc.hasClip.load(), 1);
    const int gen = proc.basisGen.load();

    host.setTrack (qortest::silence (288000));
    playSection (24000, 144000);
    proc.timerCallback();
    EXPECT_EQ (proc.hasClip.load(), 0);
    EXPECT_EQ (proc.basisClip(), nullptr);
    EXPECT_EQ (proc.clipSeconds.load(), 0.0f);
    EXPECT_EQ (proc.basisGen.load(), gen);
    EXPECT_TRUE (proc.eventLog().contains (qor::evtStale));
    // Nothing is left to export either.
    EXPECT_EQ (proc.playedClip(), nullptr);
    EXPECT_FALSE (proc.startExportRender());
}

TEST_F (ClipStore, ReverseHoldsFromTheFirstBlockOfANewClip)
{
    // A rising ramp from 1 s to 3 s: playing forward rises, reversed falls.
    juce::AudioBuffer<float> t (2, 240000);
    t.clear();
    for (int i = 48000; i < 144000; ++i)
        for (int c = 0; c < 2; ++c)
            t.setSample (c, i, 0.1f + 0.8f * (float) (i - 48000) / 96000.0f);
    useTrack (t);
    setPlain ("rev", 1.0f);

    // A dropped clip is reversed as soon as it is loaded.
    proc.loadClipBuffer (ramp (48000), kRate);
    // The last sample of ramp(48000) is 47999 / 48000. Seeing it at index 0 proves the reverse was
    // applied at load, before any timer tick.
    EXPECT_EQ (proc.playedClip()->audio.getSample (0, 0), 47999.0f / 48000);

    // A learned clip is reversed at the tick that adopts it, and the first
    // pass over its spot plays it backwards from its first block.
    proc.armRelearn();
    playSection (24000, 150000);
    proc.timerCallback();
    ASSERT_EQ (proc.hasClip.load(), 1);
    const auto played = proc.playedClip();
    // Once reversed, the clip learned from the rising ramp falls across its body, so sample 10000
    // lies above sample 20000.
    EXPECT_GT (played->audio.getSample (0, 10000), played->audio.getSample (0, 20000));
    // This plays one second from the pin. Outputs at 8000, 16000 and 24000 must each drop by more
    // than 0.05, and that would not hold if the opening blocks played the clip forwards.
    host.locate (proc.clipTimelineStart());
    host.play();
    const auto out = host.run (48000);
    EXPECT_GT (out.getSample (0, 8000), out.getSample (0, 16000) + 0.05f);
    EXPECT_GT (out.getSample (0, 16000), out.getSample (0, 24000) + 0.05f);
}

// Two passes are made over a spot that still holds the tone. After the second tick the stale probe
// leaves the learned clip in place.
TEST_F (ClipStore, AClipThatStillSoundsIsKept)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.armRelearn();
    playSection (24000, 144000);
    proc.timerCallback();
    playSection (0, 144000);
    proc.timerCallback();
    EXPECT_EQ (proc.hasClip.load(), 1);
}

// setTrim only stores trimStart and trimEnd; the played clip is rebuilt at the next tick. For
// example, trimming 4800 to 24000 gives 19200 samples with trimOffset 4800 and a first sample of
// 4800 / 48000. The 48000-sample basis is left untouched.
TEST_F (ClipStore, TrimAndReverseAreRebuiltWithinATimerTick)
{
    useTrack (qortest::silence (4800));
    proc.loadClipBuffer (ramp (48000), kRate);
    proc.setTrim (4800, 24000);
    EXPECT_EQ (proc.trimStart.load(), 4800);
    EXPECT_EQ (proc.trimEnd.load(), 24000);
    EXPECT_EQ (proc.playedClip()->length(), 48000);   // not before the tick

    proc.timerCallback();
    auto played = proc.playedClip();
    ASSERT_EQ (played->length(), 19200);
    EXPECT_EQ (played->trimOffset, 4800);
    EXPECT_EQ (played->basisLen, 48000);
    EXPECT_EQ (played->audio.getSample (0, 0), 4800.0f / 48000);
    EXPECT_EQ (proc.basisClip()->length(), 48000);

    // Reversing the trimmed span puts its last sample, 23999 / 48000, first, and the right
    // channel's first trimmed sample, -4800 / 48000, last.
    setPlain ("rev", 1.0f);
    proc.timerCallback();
    played = proc.playedClip();
    ASSERT_EQ (played->length(), 19200);
    EXPECT_EQ (played->audio.getSample (0, 0), 23999.0f / 48000);
    EXPECT_EQ (played->audio.getSample (1, 19199), -4800.0f / 48000);

    setPlain ("rev", 0.0f);
    // A trim covering the whole clip is stored as trimEnd 0. After the tick the played clip is the
    // same object as the basis, not a copy.
    proc.setTrim (0, 48000);   // the whole clip again
    EXPECT_EQ (proc.trimEnd.load(), 0);
    proc.timerCallback();
    EXPECT_EQ (proc.playedClip(), proc.basisClip());
}

// Reversal without a trim keeps the pin and the length, and maps index i to length - 1 - i. For
// example, index 10 matches basis index length - 11.
TEST_F (ClipStore, ReverseWithoutTrimKeepsTheSpot)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.armRelearn();
    playSection (24000, 144000);
    proc.timerCallback();
    setPlain ("rev", 1.0f);
    proc.timerCallback();
    auto basis = proc.basisClip();
    auto played = proc.playedClip();
    EXPECT_EQ (played->pinPos, basis->pinPos);
    EXPECT_EQ (played->length(), basis->length());
    EXPECT_EQ (played->audio.getSample (0, 10), basis->audio.getSample (0, basis->length() - 11));
}

// Whether a case counts as accepted is read from the trim fields: a rejected request leaves both
// trimStart and trimEnd at 0.
struct TrimCase
{
    const char* what;
    int64_t start, end;
    bool accepted;
};

class TrimRange : public ClipStore, public ::testing::WithParamInterface<TrimCase> {};

// 3400 - 1000 = 2400 samples is accepted, while 2399 is rejected. An end of 90000 is clamped into
// the 48000-sample clip and still passes. A start of -500, clamped to 0, leaves exactly the
// 2400-sample minimum.
TEST_P (TrimRange, IsClampedAndNeedsAtLeastFiftyMilliseconds)
{
    const auto c = GetParam();
    useTrack (qortest::silence (4800));
    proc.loadClipBuffer (ramp (48000), kRate);
    proc.setTrim (c.start, c.end);
    EXPECT_EQ (proc.trimStart.load() != 0 || proc.trimEnd.load() != 0, c.accepted) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Table, TrimRange,
                          ::testing::Values (TrimCase { "50 ms", 1000, 3400, true },
                                             TrimCase { "just under 50 ms", 1000, 3399, false },
                                             TrimCase { "start after end", 30000, 10000, false },
                                             TrimCase { "beyond the end, clamped", 40000, 90000, true },
                                             TrimCase { "negative start, clamped", -500, 2400, true }));

// Trimming a pinned file clip clears its pin at the next tick, so the following pass has to place
// it again.
TEST_F (ClipStore, TrimmingAFileClipPlacesItAgain)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.loadClipBuffer (ramp (48000), kRate);
    playSection (24000, 96000);
    ASSERT_NE (proc.clipTimelineStart(), qor::kNoPin);
    proc.setTrim (4800, 24000);
    proc.timerCallback();
    EXPECT_EQ (proc.clipTimelineStart(), qor::kNoPin);
}

// The test builds a restore blob from a donor's TREE chunk plus an encoded CLIP made at 48 kHz.
// Preparing at 96000 then doubles every sample count: length 192000 becomes 384000, the pin 480000
// becomes 960000, and the trim becomes 96000 to 192000. The clip length in seconds stays at 4.
TEST_F (ClipStore, ARateChangeConformsClipSpotAndTrim)
{
    useTrack (qortest::silence (4800));

    // A learned clip of 4 s pinned at 10 s, trimmed to 1 s ... 2 s.
    qor::StoredClip stored;
    stored.basisRate = 48000.0;
    stored.pinPos = 480000;
    stored.trimStart = 48000;
    stored.trimEnd = 96000;
    stored.audio = qortest::stereoSines (192000, 48000.0, 100.0, 150.0);
    // The donor only supplies a valid parameter tree chunk to go alongside the hand-built clip
    // chunk.
    QORProcessor donor;
    juce::MemoryBlock tree;
    donor.getStateInformation (tree);
    qor::ParsedState parsed;
    ASSERT_TRUE (qor::readStateBlob (tree.getData(), tree.getSize(), parsed));
    const auto blob = qor::writeStateBlob ({ *parsed.find ("TREE"), { "CLIP", qor::encodeClip (stored) } });
    proc.setStateInformation (blob.getData(), (int) blob.getSize());
    proc.timerCallback();
    // Before the rate change the trimmed clip spans 96000 - 48000 = 48000 samples.
    ASSERT_EQ (proc.playedClip()->length(), 48000);

    host.prepare (96000.0, 256);
    auto basis = proc.basisClip();
    ASSERT_NE (basis, nullptr);
    EXPECT_EQ (basis->length(), 384000);
    EXPECT_EQ (basis->pinPos, 960000);
    EXPECT_EQ (proc.trimStart.load(), 96000);
    EXPECT_EQ (proc.trimEnd.load(), 192000);
    EXPECT_NEAR (proc.clipSeconds.load(), 4.0f, 1.0e-6f);

    proc.timerCallback();
    auto played = proc.playedClip();
    EXPECT_EQ (played->length(), 96000);
    // The played clip's pin is the basis pin plus trimStart: 960000 + 96000.
    EXPECT_EQ (played->pinPos, 960000 + 96000);

    // The resampled sine keeps its frequency: 100 Hz over 1 s of 96 kHz
    // crosses zero upwards 100 times.
    int crossings = 0;
    // This counts upward zero crossings over the first 96000 samples, which is one second at 96
    // kHz. The tolerance of 1 allows for a crossing at the window's edge.
    for (int i = 1; i < 96000; ++i)
        crossings += basis->audio.getSample (0, i - 1) < 0.0f && basis->audio.getSample (0, i) >= 0.0f;
    EXPECT_NEAR (crossings, 100, 1);
}

// The first toggleRec drops the loaded clip and arms. The second only disarms and does not bring
// the clip back.
TEST_F (ClipStore, RecPressedTwiceClearsArmsThenDisarms)
{
    useTrack (qortest::silence (4800));
    proc.loadClipBuffer (ramp (48000), kRate);
    proc.toggleRec();
    EXPECT_EQ (proc.armed.load(), 1);
    EXPECT_EQ (proc.hasClip.load(), 0);
    proc.toggleRec();
    EXPECT_EQ (proc.armed.load(), 0);
    EXPECT_EQ (proc.hasClip.load(), 0);
    EXPECT_EQ (proc.basisClip(), nullptr);
}

// Loading and forgetting each raise basisGen by exactly one. getClipOverview returns the
// generation it drew from, so the result can be compared with basisGen.
TEST_F (ClipStore, GenerationMovesWithEveryBasisChange)
{
    useTrack (qortest::silence (4800));
    const int g0 = proc.basisGen.load();
    proc.loadClipBuffer (ramp (48000), kRate);
    EXPECT_EQ (proc.basisGen.load(), g0 + 1);
    proc.forgetClip();
    EXPECT_EQ (proc.basisGen.load(), g0 + 2);
    std::vector<float> overview;
    EXPECT_EQ (proc.getClipOverview (overview, 64), g0 + 2);
}

// clipLength 0 stands for passing nullptr. entries is the expected vector size, two per column,
// and normalised means the peak is expected to be scaled to 1.
struct OverviewCase
{
    const char* what;
    int clipLength;
    float level;
    int columns;
    size_t entries;
    bool normalised;
};

class Overview : public ::testing::TestWithParam<OverviewCase> {};

TEST_P (Overview, ShowsTheBasisMinAndMaxPerColumn)
{
    const auto c = GetParam();
    qor::ClipHit clip;
    clip.audio.setSize (2, c.clipLength);
    for (int i = 0; i < c.clipLength; ++i)
    {
        // Odd samples hold +level and even samples hold -0.5 * level. Every column of two or more
        // samples therefore has a positive maximum and a negative minimum.
        clip.audio.setSample (0, i, c.level * (i % 2 ? 1.0f : -0.5f));
        clip.audio.setSample (1, i, 0.0f);
    }
    std::vector<float> out;
    qor::clipOverview (c.clipLength > 0 ? &clip : nullptr, c.columns, out);
    ASSERT_EQ (out.size(), c.entries) << c.what;
    const float hi = *std::max_element (out.begin(), out.end());
    // A normalised overview peaks at 1. Otherwise the peak is the raw level, as in the quiet
    // 0.0005 case, or 0 with no clip. The loop then checks that every even-indexed entry, each
    // column's minimum, stays at or below zero.
    EXPECT_FLOAT_EQ (hi, c.normalised ? 1.0f : (c.clipLength > 1 ? c.level : 0.0f)) << c.what;
    for (size_t h = 0; h + 1 < out.size(); h += 2)
        EXPECT_LE (out[h], 0.0f);
}

// Zero columns yields the same two entries as one column, and three samples spread over ten
// columns still fill all twenty entries.
INSTANTIATE_TEST_SUITE_P (Table, Overview,
                          ::testing::Values (OverviewCase { "no clip", 0, 0.5f, 16, 32, false },
                                             OverviewCase { "columns 0", 100, 0.5f, 0, 2, true },
                                             OverviewCase { "columns 1", 100, 0.5f, 1, 2, true },
                                             OverviewCase { "silence", 100, 0.0005f, 8, 16, false },
                                             OverviewCase { "shorter than columns", 3, 0.5f, 10, 20, true },
                                             OverviewCase { "normal", 48000, 0.25f, 400, 800, true }));
} // namespace
