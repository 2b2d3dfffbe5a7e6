// Clip playback on the host timeline, measured on the output.
#include "support/PlaybackHarness.h"

namespace
{
using qortest::kRate;

class Playback : public qortest::PlaybackHarness {};

TEST_F (Playback, AtZeroPercentTheClipIsSampleAlignedWithTheTimeline)
{
    // The track is silent, so every output sample comes from the clip's wet signal alone.
    useTrack (qortest::silence (96000));
    host.run (2048);   // past the output's first fade-in
    const auto clip = noise (24000);
    // Pinned at timeline sample 48000 and located there, so output sample k should hold clip
    // sample k.
    pinClip (clip, 48000);
    host.locate (48000);
    host.play();
    const auto out = host.run (20000);
    // The wet fades in as a one-pole smoother toward 1 with coefficient 0.004, giving gain 1 -
    // 0.996^(k+1) at sample k: 0.004 at k = 0, and about 0.99 near k = 1150.
    float wetGain = 0.0f;
    for (int k = 0; k < 20000; ++k)
    {
        // The gain steps before the comparison, so even the first output sample is already scaled
        // by 0.004.
        wetGain += (1.0f - wetGain) * 0.004f;
        ASSERT_NEAR (out.getSample (0, k), wetGain * clip.getSample (0, k), 1.0e-5f) << k;
    }
}

struct LengthCase
{
    const char* what;
    float speed;
    // For example, at +100 % a clip sample lasts half a host sample.
    double lengthFactor;   // host samples per clip sample
};

class PlayedLength : public Playback, public ::testing::WithParamInterface<LengthCase> {};

TEST_P (PlayedLength, FollowsTheSpeedAndTheDryTrackReturns)
{
    const auto c = GetParam();
    const int N = 24000;
    useTrack (qortest::silence (200000));
    setPlain ("speed", c.speed);
    pinClip (noise (N), 24000);
    host.locate (0);
    host.play();
    const auto out = host.run (150000);
    // The last output sample above zero marks where the wet stops. With a silent track, nothing
    // after the clip can lift it.
    const int end = lastAbove (out, 0.0f);
    // Traced for +100 %: (24000 - 4) * 0.5 = 11998 samples past the spot at 24000, within 3.
    EXPECT_NEAR (end - 24000, (N - 4) * c.lengthFactor, 3.0) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Speeds, PlayedLength,
                          ::testing::Values (LengthCase { "+100 %", 100.0f, 0.5 }, LengthCase { "0 %", 0.0f, 1.0 },
                                             LengthCase { "-50 %", -50.0f, 2.0 }));

TEST_F (Playback, TheDryTrackIsHeardOutsideTheClip)
{
    // A constant 0.25 on both channels makes any ducking of the dry show up as a drop in level.
    juce::AudioBuffer<float> dc (2, 120000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (dc.getWritePointer (c), 0.25f, 120000);
    useTrack (dc);
    setPlain ("speed", 100.0f);
    pinClip (qortest::silence (24000), 24000);   // a silent clip: the wet adds nothing
    host.locate (0);
    host.play();
    const auto out = host.run (100000);
    EXPECT_NEAR (out.getSample (0, 20000), 0.25f, 1.0e-6f);   // before the spot
    EXPECT_LT (out.getSample (0, 30000), 0.01f);              // inside, before the hand-back: the dry is faded out
    // At +100 % the 24000-sample clip ends about 12000 samples after the spot, near 36000, well
    // before 60000.
    EXPECT_NEAR (out.getSample (0, 60000), 0.25f, 1.0e-4f);   // after N / 2 it is back
}

TEST_F (Playback, AStartInTheMiddleReadsFromElapsedTimesRatio)
{
    useTrack (qortest::silence (200000));
    host.run (2048);   // past the output's first fade-in
    setPlain ("speed", 100.0f);
    // A ramp makes every clip position distinct, so the check shows exactly which clip sample was
    // read.
    const auto clip = ramp (48000);
    pinClip (clip, 24000);
    // Locating 5000 samples past the spot at ratio 2 puts the read position at clip sample 10000,
    // so output k reads clip sample 10000 + 2k. For example, k = 100 reads clip sample 10200.
    host.locate (24000 + 5000);
    host.play();
    const auto out = host.run (4000);
    float wetGain = 0.0f;
    for (int k = 0; k < 4000; ++k)
    {
        wetGain += (1.0f - wetGain) * 0.004f;
        ASSERT_NEAR (out.getSample (0, k), wetGain * clip.getSample (0, 10000 + 2 * k), 1.0e-5f) << k;
    }
}

TEST_F (Playback, IndependentDoubleSpeedKeepsThePitchAndHalvesTheTime)
{
    const int N = 96000;
    useTrack (qortest::silence (240000));
    setPlain ("mode", 0.0f);
    setPlain ("speed", 100.0f);
    pinClip (qortest::stereoSines (N, kRate, 440.0, 440.0), 24000);
    host.locate (0);
    host.play();
    const auto out = host.run (200000);
    // The 0.01 threshold ignores the stretcher's low tail. At double speed the end should fall
    // about N / 2 = 48000 samples after the spot.
    const int end = lastAbove (out, 0.01f);
    EXPECT_NEAR (end - 24000, N / 2, 3000);
    const double hz = frequency (out.getReadPointer (0), 24000 + 6000, 24000 + 40000, kRate);
    // 1200 * log2 of a frequency ratio gives the offset in cents, so the pitch must stay within 2
    // cents of 440 Hz.
    EXPECT_NEAR (1200.0 * std::log2 (hz / 440.0), 0.0, 2.0) << hz;
}

TEST_F (Playback, IndependentPitchUpAnOctaveDoublesTheFrequency)
{
    const int N = 96000;
    useTrack (qortest::silence (240000));
    setPlain ("mode", 0.0f);
    setPlain ("pitch", 12.0f);
    pinClip (qortest::stereoSines (N, kRate, 440.0, 440.0), 24000);
    host.locate (0);
    host.play();
    const auto out = host.run (200000);
    const double hz = frequency (out.getReadPointer (0), 24000 + 8000, 24000 + 80000, kRate);
    // Twelve semitones up doubles 440 Hz to 880 Hz, while the played length stays near N.
    EXPECT_NEAR (1200.0 * std::log2 (hz / 880.0), 0.0, 2.0) << hz;
    EXPECT_NEAR (lastAbove (out, 0.01f) - 24000, N, 3000);
}

TEST_F (Playback, AZeroGlideReachesNinetyNinePercentInAbout92Ms)
{
    useTrack (qortest::silence (96000));
    host.prepare (kRate, 64);
    host.play();
    host.run (6400);
    setPlain ("speed", 100.0f);
    int samples = 0;
    // A ratio of 1.99 is 99 % of the way from 1 to 2. The cap of 48000 samples stops the loop if
    // the glide never gets there.
    while (std::exp2 (proc.speedSt.load() / 12.0f) < 1.99f && samples < 48000)
    {
        host.run (64);
        samples += 64;
    }
    // The figure is counted in whole 64-sample blocks, so it resolves only to one block.
    EXPECT_NEAR (samples / kRate * 1000.0, 92.0, 2.0);
}

TEST_F (Playback, AMotionLaneAtPlusTwelveDoublesTheRatio)
{
    const int N = 24000;
    useTrack (qortest::silence (120000));
    setPlain ("motion", 1.0f);
    pinClip (noise (N), 24000);   // a restore re-rasterizes the lanes: draw after it
    for (auto& v : proc.motionLane)
        v.store (12.0f);
    host.locate (0);
    host.play();
    const auto out = host.run (100000);
    EXPECT_NEAR (lastAbove (out, 0.0f) - 24000, (N - 4) / 2.0, 3.0);
    EXPECT_NEAR (proc.speedSt.load(), 12.0f, 1.0e-3f);   // the glided ratio carries the lane
}

TEST_F (Playback, PlayPositionFollowsTheBasisAndMirrorsWhenReversed)
{
    useTrack (noise (200000));   // audible at the spot, so the stale probe keeps the clip
    pinClip (noise (48000), 24000);
    host.locate (24000);
    host.play();
    host.run (12000);
    // 12000 samples into a 48000-sample clip at speed 0 gives 0.25.
    EXPECT_NEAR (proc.playFrac.load(), 12000.0f / 48000.0f, 0.01f);

    setPlain ("rev", 1.0f);
    proc.timerCallback();
    host.locate (24000);
    host.run (12000);
    // Reversed, the same 12000 samples from the spot read as 1 - 0.25 = 0.75.
    EXPECT_NEAR (proc.playFrac.load(), 1.0f - 12000.0f / 48000.0f, 0.01f);
}
} // namespace
