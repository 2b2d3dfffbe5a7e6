// The live pitch effect until a clip exists, and the sidechain drives.
#include "engine/Sidechain.h"
#include "support/PlaybackHarness.h"

namespace
{
using qortest::kRate;

// Adds nothing to the harness. It gives the live-path tests their own suite and is the base that
// LiveBypass adds its parameter table to.
class LivePath : public qortest::PlaybackHarness {};

// The default mode is treated as varispeed here, so -50 % speed halves the rate and 440 Hz should
// come out at 220 Hz. The first 48000 output samples are skipped so the pitch has time to settle
// before it is measured.
TEST_F (LivePath, VarispeedMinusFiftyPercentSettlesAnOctaveDown)
{
    useTrack (qortest::stereoSines (144000, kRate, 440.0, 440.0));
    setPlain ("speed", -50.0f);
    host.play();
    const auto out = host.run (144000);
    const double hz = frequency (out.getReadPointer (0), 48000, 140000, kRate);
    // The error is measured in cents and must be within 2 cents. A reading of 221 Hz would be
    // about 7.8 cents sharp and would fail.
    EXPECT_NEAR (1200.0 * std::log2 (hz / 220.0), 0.0, 2.0) << hz;
}

// One row of the bypass table: the mode choice index, speed in percent, pitch trim in semitones,
// and whether the output must equal the input bit for bit.
struct BypassCase
{
    int mode;
    float speed, pitch;
    bool bypassed;
};

class LiveBypass : public LivePath, public ::testing::WithParamInterface<BypassCase> {};

TEST_P (LiveBypass, PassesTheInputExactlyWithinTheBand)
{
    const auto c = GetParam();
    useTrack (qortest::stereoSines (48000, kRate));
    setPlain ("mode", (float) c.mode);
    setPlain ("speed", c.speed);
    setPlain ("pitch", c.pitch);
    host.play();
    const auto out = host.run (48000);
    // The first 960 output samples are left out of the comparison. The remaining 47040 samples are
    // compared against the track at the same offsets.
    const float diff = qortest::maxAbsDiff (out.getReadPointer (0, 960), track.getReadPointer (0, 960), 48000 - 960);
    // This asserts in both directions. A row that expects processing fails if the output happens
    // to be identical to the input.
    EXPECT_EQ (diff == 0.0f, c.bypassed) << diff;
}

INSTANTIATE_TEST_SUITE_P (Table, LiveBypass,
                          ::testing::Values (BypassCase { 1, 0.0f, 5.0f, true },     // VARISPEED ignores pitch
                                             BypassCase { 0, 50.0f, 0.0f, true },    // INDEPENDENT ignores speed
                                             BypassCase { 0, 0.0f, 0.02f, false },
                                             BypassCase { 1, 0.05f, 0.0f, true },    // 0.0087 st: inside the band
                                             BypassCase { 1, 1.0f, 0.0f, false }));

// Pitch +12 in mode 0 doubles 440 Hz to 880 Hz during the first run. Arming relearn must then fade
// the shift out, so the output ends up equal to the input.
TEST_F (LivePath, ArmingRecStopsTheShiftWithTheGainGlide)
{
    useTrack (qortest::stereoSines (144000, kRate, 440.0, 440.0));
    setPlain ("mode", 0.0f);
    setPlain ("pitch", 12.0f);
    host.play();
    auto out = host.run (48000);
    const double shifted = frequency (out.getReadPointer (0), 24000, 47000, kRate);
    EXPECT_NEAR (shifted, 880.0, 2.0);

    proc.armRelearn();
    out = host.run (48000);
    // Dry returns: after the glide the output is the input.
    const int at = 96000 - 48000;
    // at is the track position where the second run starts, which is the 48000 samples the first
    // run consumed. The first 4000 samples are skipped for the glide, and a 1e-3 tolerance is used
    // instead of exact equality.
    EXPECT_LT (qortest::maxAbsDiff (out.getReadPointer (0, 4000), track.getReadPointer (0, at + 4000), 40000), 1.0e-3f);
}

// The host stays stopped, so the live input is what gets shifted by +7 semitones. Loading a clip,
// even one not yet placed, must end the shift within 4000 samples.
TEST_F (LivePath, ADroppedClipStopsItAtOnce)
{
    const auto input = qortest::stereoSines (96000, kRate, 440.0, 440.0);
    host.setStoppedInput (input);
    useTrack (qortest::silence (4800));
    setPlain ("mode", 0.0f);
    setPlain ("pitch", 7.0f);
    auto out = host.run (24000);
    EXPECT_GT (qortest::maxAbsDiff (out.getReadPointer (0, 12000), input.getReadPointer (0, 12000), 12000), 0.1f);
    proc.loadClipBuffer (noise (48000), kRate);   // not placed on the timeline yet
    out = host.run (24000);
    // The input offset of 28000 is the 24000 samples of the first run plus the 4000 samples
    // skipped.
    EXPECT_LT (qortest::maxAbsDiff (out.getReadPointer (0, 4000), input.getReadPointer (0, 28000), 20000), 1.0e-3f);
}

// Level, threshold and knee width are in dB; expected is the gain from 0 to 1.
struct KneeCase
{
    float level, threshold, knee, expected;
};

class SoftKnee : public ::testing::TestWithParam<KneeCase> {};

// The knee spans threshold ± knee/2, and t = (level - (threshold - knee/2)) / knee is put through
// 3t² - 2t³. For -19.5 dB: t = 1.5 / 6 = 0.25, giving 0.1875 - 0.03125 = 0.15625. A zero knee
// gives a hard step that reads exactly 0.5 at the threshold.
TEST_P (SoftKnee, IsASmoothstepAcrossTheKnee)
{
    const auto c = GetParam();
    EXPECT_NEAR (qor::softKneeGain (c.level, c.threshold, c.knee), c.expected, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Table, SoftKnee,
                          ::testing::Values (KneeCase { -18.0f, -18.0f, 6.0f, 0.5f }, KneeCase { -21.0f, -18.0f, 6.0f, 0.0f },
                                             KneeCase { -15.0f, -18.0f, 6.0f, 1.0f }, KneeCase { -19.5f, -18.0f, 6.0f, 0.15625f },
                                             KneeCase { -18.0f, -18.0f, 0.0f, 0.5f }, KneeCase { -17.99f, -18.0f, 0.0f, 1.0f },
                                             KneeCase { -18.01f, -18.0f, 0.0f, 0.0f }, KneeCase { -100.0f, -60.0f, 24.0f, 0.0f }));

// Sidechain tests switch input bus 1 on or off before the run.
class SidechainDuck : public qortest::PlaybackHarness
{
protected:
    void enableSidechain (bool on)
    {
        auto layout = proc.getBusesLayout();
        // The current layout is read and only bus 1 is changed, so the main buses keep their
        // layout when it is written back.
        layout.inputBuses.getReference (1) = on ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
        ASSERT_TRUE (proc.setBusesLayout (layout));
    }
};

// A constant 10^(-18/20), about 0.126, sits exactly at the default -18 dB threshold. With the
// default 6 dB knee, that places it at the knee's midpoint, where the gain is 0.5. One second of
// run time lets the detector settle.
TEST_F (SidechainDuck, ASteadyLevelAtTheThresholdGivesHalfTheDuck)
{
    enableSidechain (true);
    juce::AudioBuffer<float> side (2, 96000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (side.getWritePointer (c), std::pow (10.0f, -18.0f / 20.0f), 96000);
    host.setSidechain (side);
    useTrack (qortest::silence (96000));
    setPlain ("scdrive", 2.0f);
    host.play();
    host.run (48000);
    EXPECT_NEAR (proc.duckLevel.load(), 0.5f, 1.0e-3f);
}

// No sidechain buffer is set and the bus is disabled, so the duck level must stay exactly 0.
TEST_F (SidechainDuck, ADisabledBusHasNoEffect)
{
    enableSidechain (false);
    useTrack (qortest::silence (9600));
    setPlain ("scdrive", 2.0f);
    host.play();
    host.run (9600);
    EXPECT_EQ (proc.duckLevel.load(), 0.0f);
}

// A level of 0.9 is about -0.9 dB, far above the -15 dB top of the knee, so the duck is full.
TEST_F (SidechainDuck, TheSpeedDriveBendsTheSpeed)
{
    enableSidechain (true);
    juce::AudioBuffer<float> side (2, 96000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (side.getWritePointer (c), 0.9f, 96000);
    host.setSidechain (side);
    useTrack (qortest::silence (96000));
    setPlain ("scdrive", 1.0f);
    setPlain ("scamount", 100.0f);
    host.play();
    host.run (48000);
    // Full duck: +50 % speed, a ratio of 1.5.
    EXPECT_NEAR (std::exp2 (proc.speedSt.load() / 12.0f), 1.5f, 1.0e-3f);
}
} // namespace
