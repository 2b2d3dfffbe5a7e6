// Learning through the simulated host timeline, measured on the captured audio.
#include "engine/BeatTables.h"
#include "support/LearnHarness.h"

namespace
{
using qortest::kRate;
using qortest::kOnset;

// Each test drives the processor through the harness's host timeline and checks the clip the timer
// adopts against the track.
class Learn : public qortest::LearnHarness {};

TEST_F (Learn, StartsAtTheOnsetWithPreRollFromTheHistory)
{
    // A 288000-sample track with a tone from 48000 to 192000. The onset is the first sample above
    // kOnset from 24000 on, and the capture starts 2400 samples before it.
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    const int onset = qortest::firstAbove (track, 24000, kOnset);
    proc.armRelearn();
    playSection (24000, 144000);
    EXPECT_EQ (proc.learning.load(), 0);
    // With the host stopped at 144000 the capture has closed. Its length counts the 2400-sample
    // pre-roll: (144000 − onset + 2400) / kRate.
    EXPECT_NEAR (proc.learnSeconds.load(), (144000 - onset + 2400) / kRate, 1.0e-6);

    // The timer adopts the finished capture as the basis clip and clears armed. Its body seconds
    // leave the pre-roll out, while its clip seconds include it.
    proc.timerCallback();
    auto clip = proc.basisClip();
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->pinPos, onset - 2400);
    EXPECT_EQ (clip->length(), 144000 - onset + 2400);
    expectClipIsTrack (*clip, onset - 2400);
    EXPECT_EQ (proc.hasClip.load(), 1);
    EXPECT_EQ (proc.armed.load(), 0);
    EXPECT_NEAR (proc.bodySeconds.load(), (144000 - onset) / kRate, 1.0e-6);
    EXPECT_NEAR (proc.clipSeconds.load(), clip->length() / kRate, 1.0e-6);

    // The timer has taken the capture: the published seconds return to 0.
    host.run (256);
    EXPECT_EQ (proc.learnSeconds.load(), 0.0f);
}

TEST_F (Learn, AnOnsetOnTheFirstSampleHasNoPreRoll)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    // Playback starts on a sample already above the onset level, so no quieter history is taken
    // and the clip pins at that start.
    const int start = qortest::firstAbove (track, 96001, kOnset);
    proc.armRelearn();
    playSection (start, 144000);
    proc.timerCallback();
    ASSERT_NE (proc.basisClip(), nullptr);
    EXPECT_EQ (proc.basisClip()->pinPos, start);
    expectClipIsTrack (*proc.basisClip(), start);
}

TEST_F (Learn, ListensWhileArmedAndCapturesWhilePlaying)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.armRelearn();
    host.locate (24000);
    host.play();
    // 24000 ... 36000 lies before the tone at 48000, so nothing is captured yet. By 60000, about
    // 12000 samples of tone plus the pre-roll are held, over 0.2 s.
    host.run (12000);
    EXPECT_EQ (proc.learning.load(), 0);   // armed, nothing audible yet
    host.run (24000);
    EXPECT_EQ (proc.learning.load(), 1);
    EXPECT_GT (proc.learnSeconds.load(), 0.2f);
}

enum class Close { Stop, Loop, BackJump };

// Each case closes an open capture a different way after the host has played from 24000 to 144000.
class FreeLearnCloses : public Learn, public ::testing::WithParamInterface<Close> {};

TEST_P (FreeLearnCloses, WhenTheHostLeavesTheSection)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    const int onset = qortest::firstAbove (track, 24000, kOnset);
    proc.armRelearn();
    host.locate (24000);
    if (GetParam() == Close::Loop)
        host.setLoop (24000, 144000);
    host.play();
    host.run (120000);
    if (GetParam() == Close::BackJump)
        host.locate (24000);
    if (GetParam() == Close::Stop)
        host.stop();
    host.run (256);
    EXPECT_EQ (proc.learning.load(), 0);

    proc.timerCallback();
    auto clip = proc.basisClip();
    ASSERT_NE (clip, nullptr);
    // Every way gives the same clip as the first test's stopped pass.
    EXPECT_EQ (clip->pinPos, onset - 2400);
    EXPECT_EQ (clip->length(), 144000 - onset + 2400);
}

INSTANTIATE_TEST_SUITE_P (Ways, FreeLearnCloses, ::testing::Values (Close::Stop, Close::Loop, Close::BackJump));

TEST_F (Learn, AForwardJumpAbandonsTheCaptureAndTheDeckStaysArmed)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.armRelearn();
    host.locate (24000);
    host.play();
    host.run (76000);
    ASSERT_EQ (proc.learning.load(), 1);
    // The jump comes at 100000 and crosses the tone's end at 192000. The capture is dropped, no
    // clip is adopted, and the deck stays armed.
    host.locate (220000);   // silent part, later on the timeline
    host.run (4800);
    EXPECT_EQ (proc.learning.load(), 0);
    proc.timerCallback();
    EXPECT_EQ (proc.basisClip(), nullptr);
    EXPECT_EQ (proc.armed.load(), 1);

    // This start lies inside the tone, so, as with a first sample above the onset level, the clip
    // has no pre-roll.
    const int start = qortest::firstAbove (track, 120001, kOnset);
    host.locate (start);
    host.run (24000);
    host.stop();
    host.run (256);
    proc.timerCallback();
    ASSERT_NE (proc.basisClip(), nullptr);
    EXPECT_EQ (proc.basisClip()->pinPos, start);
}

TEST_F (Learn, AFixedLengthClosesExactlyAtPreRollPlusLength)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 120000 } }));
    setPlain ("learnlen", 3);   // 1 Bar: 96000 samples at 120 BPM
    setPlain ("learnq", 2);     // must not apply to a capture closed by length
    const int onset = qortest::firstAbove (track, 24000, kOnset);
    proc.armRelearn();
    host.locate (24000);
    host.play();
    // The tone ends at 120000, before the bar does, yet the clip keeps the full pre-roll plus
    // 96000 samples, because the length decides its end.
    host.run (200000);
    EXPECT_EQ (proc.learning.load(), 0);   // closed while the host still plays
    proc.timerCallback();
    auto clip = proc.basisClip();
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->length(), 2400 + 96000);
    expectClipIsTrack (*clip, onset - 2400);
}

TEST_F (Learn, LengthFollowsTheTempo)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 280000 } }));
    // At 30 BPM one beat is 2 s, 96000 samples, the length of a bar at 120.
    host.setBpm (20.0);          // held to 30 BPM: 2 s per beat
    setPlain ("learnlen", 1);   // 1 Beat
    proc.armRelearn();
    host.locate (24000);
    host.play();
    host.run (200000);
    proc.timerCallback();
    ASSERT_NE (proc.basisClip(), nullptr);
    EXPECT_EQ (proc.basisClip()->length(), 2400 + 96000);
}

struct QuantizeCase
{
    double bars;        // played body length in bars
    int expectedBars;   // after rounding
};

class EndQuantize : public Learn, public ::testing::WithParamInterface<QuantizeCase> {};

TEST_P (EndQuantize, RoundsTheBodyToTheGridAndPadsWithSilence)
{
    useTrack (qortest::toneTrack (336000, { { 48000, 336000 } }));
    setPlain ("learnq", 2);   // 1 Bar
    const int onset = qortest::firstAbove (track, 24000, kOnset);
    // Played body in samples. 1.6 bars is 153600, rounded to 2 bars, 192000. 1.4 bars is 134400,
    // rounded to 1 bar, 96000.
    const int body = (int) (GetParam().bars * 96000);
    proc.armRelearn();
    playSection (24000, onset + body);
    proc.timerCallback();
    auto clip = proc.basisClip();
    ASSERT_NE (clip, nullptr);
    const int expectedBody = GetParam().expectedBars * 96000;
    ASSERT_EQ (clip->length(), 2400 + expectedBody);

    // Up to what was played the clip equals the track, checked at every 101st sample. The samples
    // padded after it are silent.
    const int played = std::min (2400 + body, clip->length());
    for (int i = 0; i < played; i += 101)
        ASSERT_EQ (clip->audio.getSample (0, i), track.getSample (0, onset - 2400 + i)) << i;
    for (int i = played; i < clip->length(); ++i)
        ASSERT_EQ (clip->audio.getSample (1, i), 0.0f) << i;
}

INSTANTIATE_TEST_SUITE_P (Bars, EndQuantize, ::testing::Values (QuantizeCase { 1.6, 2 }, QuantizeCase { 1.4, 1 }));

struct GridCase
{
    double bpm;
    int learnq;      // choice index
    double beats;    // of that choice
};

class EndQuantizeGrid : public Learn, public ::testing::WithParamInterface<GridCase> {};

// The body is a whole number of grid units of the exact (fractional) length,
// rounded to a sample once: at 97.3 BPM a 1/128 unit is 924.97 samples and
// 457 of them are 422713, not 457 x 924.
TEST_P (EndQuantizeGrid, TheBodyIsTheExactGridLengthRoundedOnce)
{
    const auto c = GetParam();
    useTrack (qortest::toneTrack (520000, { { 48000, 520000 } }));
    host.setBpm (c.bpm);
    setPlain ("learnq", (float) c.learnq);
    const int onset = qortest::firstAbove (track, 24000, kOnset);
    const int played = 422400;   // 8.8 s
    proc.armRelearn();
    playSection (24000, onset + played);
    proc.timerCallback();
    auto clip = proc.basisClip();
    ASSERT_NE (clip, nullptr);
    // The unit in samples: at 120 BPM, 60 / 120 × 0.03125 × 48000 = 750. 422400 / 750 = 563.2
    // rounds to 563 units, 422250 samples, and never to fewer than one unit.
    const double unit = 60.0 / c.bpm * c.beats * kRate;
    const double units = std::max (1.0, (double) std::llround (played / unit));
    EXPECT_EQ (clip->length() - 2400, std::llround (units * unit)) << c.bpm << " BPM, unit " << unit;
}

INSTANTIATE_TEST_SUITE_P (TemposAndGrids, EndQuantizeGrid,
                          ::testing::Values (GridCase { 60.0, 13, 0.03125 }, GridCase { 97.3, 13, 0.03125 },
                                             GridCase { 120.0, 13, 0.03125 }, GridCase { 133.0, 13, 0.03125 },
                                             GridCase { 174.0, 13, 0.03125 }, GridCase { 97.3, 1, 1.0 },
                                             GridCase { 133.0, 2, 4.0 }, GridCase { 174.0, 23, 1.0 / 3.0 },
                                             GridCase { 133.0, 24, 1.0 / 6.0 }));

TEST (QuantizedBody, RoundsOnceFromTheExactProduct)
{
    // 422268 / 924.97 ≈ 456.5 rounds to 457 units, and 457 × 924.97 rounds once to 422713.
    EXPECT_EQ (qor::quantizedBody (422268, 60.0 / 97.3 * 0.03125 * 48000.0), 422713);
    // 10 samples round to 0 units, which is raised to one, and one unit of 1000.5 rounds to 1001.
    EXPECT_EQ (qor::quantizedBody (10, 1000.5), 1001);      // at least one unit
    EXPECT_EQ (qor::quantizedBody (5000, 0.5), 0);          // a unit under a sample: no grid
    // 288100 samples is 3.001 bars, rounded down to 3.
    EXPECT_EQ (qor::quantizedBody (96000 * 3 + 100, 96000.0), 96000 * 3);
}

// The 120 s capture buffer (47 MB at 48 kHz) exists only while it may be
// written: from arming REC until the capture is adopted or REC disarmed.
TEST_F (Learn, TheCaptureBufferLivesOnlyWhileArmed)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    EXPECT_FALSE (proc.holdsCaptureBuffer());                 // prepared and idle
    proc.armRelearn();
    EXPECT_TRUE (proc.holdsCaptureBuffer());                  // before the audio thread can capture
    playSection (24000, 144000);
    EXPECT_TRUE (proc.holdsCaptureBuffer());                  // the capture waits for the timer
    proc.timerCallback();
    ASSERT_EQ (proc.hasClip.load(), 1);
    EXPECT_FALSE (proc.holdsCaptureBuffer());                 // adopted: let go

    proc.toggleRec();                                         // arm again ...
    EXPECT_TRUE (proc.holdsCaptureBuffer());
    proc.toggleRec();                                         // ... and disarm
    // The release is checked after the timer call that follows the disarm.
    proc.timerCallback();
    EXPECT_FALSE (proc.holdsCaptureBuffer());

    // Disarmed in the middle of a capture: the capture goes on and is kept.
    proc.armRelearn();
    host.locate (24000);
    host.play();
    host.run (48000);
    proc.toggleRec();
    proc.timerCallback();
    // The capture began before the disarm and is still open, so the buffer is still held after the
    // timer.
    EXPECT_TRUE (proc.holdsCaptureBuffer());
    host.run (48000);
    host.stop();
    host.run (256);
    // The stop closes the capture, the timer adopts it, and only then is the buffer let go.
    proc.timerCallback();
    EXPECT_EQ (proc.hasClip.load(), 1);
    EXPECT_FALSE (proc.holdsCaptureBuffer());

    // Armed before the host prepares: the buffer comes with prepareToPlay.
    QORProcessor fresh;
    fresh.armRelearn();
    EXPECT_FALSE (fresh.holdsCaptureBuffer());
    fresh.prepareToPlay (96000.0, 512);
    EXPECT_TRUE (fresh.holdsCaptureBuffer());
}

TEST_F (Learn, TrailingSilenceIsCutToATenthOfASecond)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 96000 } }));
    const int onset = qortest::firstAbove (track, 24000, kOnset);
    proc.armRelearn();
    playSection (24000, 144000);
    proc.timerCallback();
    ASSERT_NE (proc.basisClip(), nullptr);
    // The tone ends at 96000 and the clip 4800 samples later, a tenth of a second at 48 kHz,
    // though the host played on to 144000.
    EXPECT_EQ (proc.basisClip()->pinPos + proc.basisClip()->length(), 96000 + 4800);
    EXPECT_EQ (proc.basisClip()->pinPos, onset - 2400);
}

TEST_F (Learn, TooShortACaptureIsDiscardedAndTheDeckLearnsAgain)
{
    // A 4800-sample burst of tone. The capture closes, as the event log shows, but it is under the
    // 0.2 s a free capture needs, so the timer drops it and the deck stays armed.
    useTrack (qortest::toneTrack (288000, { { 48000, 52800 }, { 144000, 240000 } }));
    proc.armRelearn();
    playSection (24000, 53760);
    EXPECT_EQ (proc.learning.load(), 0);
    EXPECT_TRUE (proc.eventLog().contains (qor::evtCapDone));
    proc.timerCallback();
    EXPECT_EQ (proc.basisClip(), nullptr);
    EXPECT_EQ (proc.armed.load(), 1);

    // The second tone starts at 144000 and is learned with pre-roll before its own onset.
    playSection (120000, 200000);
    proc.timerCallback();
    ASSERT_NE (proc.basisClip(), nullptr);
    EXPECT_EQ (proc.basisClip()->pinPos, qortest::firstAbove (track, 120000, kOnset) - 2400);
}

TEST_F (Learn, ACaptureAgainstAFileClipIsRefusedAndTheDeckStaysArmed)
{
    useTrack (qortest::toneTrack (288000, { { 48000, 192000 } }));
    proc.armRelearn();
    host.locate (24000);
    host.play();
    host.run (60000);
    ASSERT_EQ (proc.learning.load(), 1);

    // A file clip loaded while capturing stays the basis: the finished capture is refused and the
    // deck stays armed.
    proc.loadClipBuffer (qortest::stereoSines (48000, kRate), kRate);   // a drop while capturing
    host.run (30000);
    host.stop();
    host.run (256);
    proc.timerCallback();
    ASSERT_NE (proc.basisClip(), nullptr);
    EXPECT_TRUE (proc.basisClip()->fromFile);
    EXPECT_EQ (proc.armed.load(), 1);
}

struct RefusalCase
{
    const char* what;
    // basis says whether a clip exists, and pin, length and fromFile describe it. start and count
    // describe the capture, and byLength says whether a fixed length closed it.
    bool basis, fromFile;
    int64_t pin;
    int basisLength;
    int64_t start;
    int count;
    bool byLength;
    bool refused;
};

class CaptureRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P (CaptureRefusal, FollowsTheTimersRules)
{
    const auto c = GetParam();
    qor::ClipHit b;
    b.fromFile = c.fromFile;
    b.pinPos = c.pin;
    b.audio.setSize (2, c.basisLength);
    // With no basis a null pointer is passed; the rate 48000 turns the seconds limits into
    // samples.
    EXPECT_EQ (qor::captureRefused (c.basis ? &b : nullptr, c.start, c.count, c.byLength, 48000.0), c.refused) << c.what;
}

// Without a clip, a free capture needs more than 0.2 s, 9600 samples, and one closed by length
// more than 0.01 s, 480 samples. A file clip refuses the capture. Against a clip pinned over 1000
// ... 21000, a capture at the same start with another length is taken, while one 50 samples off or
// starting at 15000 is refused. One starting at 21000 is taken, and a clip with kNoPin refuses
// nothing by position.
INSTANTIATE_TEST_SUITE_P (
    Table, CaptureRefusal,
    ::testing::Values (
        //            what                          basis  file   pin          len     start    count   byLen  refused
        RefusalCase { "no clip, long enough",       false, false, 0,           0,      1000,    20000,  false, false },
        RefusalCase { "no clip, 0.2 s exactly",     false, false, 0,           0,      1000,    9600,   false, true },
        RefusalCase { "by length, 0.011 s",         false, false, 0,           0,      1000,    528,    true,  false },
        RefusalCase { "by length, 0.01 s",          false, false, 0,           0,      1000,    480,    true,  true },
        RefusalCase { "file clip",                  true,  true,  qor::kNoPin, 48000,  1000,    20000,  false, true },
        RefusalCase { "same take",                  true,  false, 1000,        20000,  1050,    20050,  false, true },
        RefusalCase { "same start, other length",   true,  false, 1000,        20000,  1000,    30000,  false, false },
        RefusalCase { "starts inside",              true,  false, 1000,        20000,  15000,   40000,  false, true },
        RefusalCase { "starts right after",         true,  false, 1000,        20000,  21000,   40000,  false, false },
        RefusalCase { "clip without a spot",        true,  false, qor::kNoPin, 20000,  5000,    40000,  false, false }));
} // namespace
