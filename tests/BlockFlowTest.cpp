// The block frame measured on signals, through a simulated host timeline.
#include "host/TimelineHost.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// Sample rate for every prepare but the 44.1 kHz one, and also a sample count, so stereoSines
// (kRate, kRate) is one second (48000 samples). toneLevel uses it as the rate too.
constexpr double kRate = 48000.0;
// Every exact comparison starts at this sample, so the output's fade-in has to be over by then.
constexpr int kRamp = 960;   // 20 ms at 48 kHz

// Each test gets a fresh processor and a simulated host that drives it block by block.
class BlockFlow : public ::testing::Test
{
protected:
    QORProcessor proc;
    // Built from proc, so proc must be declared first: members are built in declaration order.
    qor::TimelineHost host { proc };

    // Values are in the parameter's own units, as the tables show (19500 for "hicut", 30 for
    // "mix").
    void setPlain (const char* id, float v) { qor::setPlainValue (proc.apvts, id, v); }

    // setTrack, then prepare, then play, then run over the whole track. The result is the output,
    // as long as the track.
    juce::AudioBuffer<float> playTrack (const juce::AudioBuffer<float>& track, int block = 256)
    {
        host.setTrack (track);
        host.prepare (kRate, block);
        host.play();
        return host.run (track.getNumSamples());
    }
};

TEST_F (BlockFlow, PassesTheInputThroughAfterTheFirstRamp)
{
    const auto track = qortest::stereoSines (kRate, kRate);
    const auto out = playTrack (track);
    // For one second: 48000 − 960 = 47040 samples are compared, bit for bit.
    const int n = track.getNumSamples() - kRamp;
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (qortest::maxAbsDiff (out.getReadPointer (c, kRamp), track.getReadPointer (c, kRamp), n), 0.0f);

    // The output fades in from silence over the ramp.
    EXPECT_EQ (out.getSample (0, 0), 0.0f);
    // At sample 480, halfway through the ramp, the output must already be quieter than the input.
    EXPECT_LT (std::abs (out.getSample (0, kRamp / 2)), std::abs (track.getSample (0, kRamp / 2)));
}

// Settings that must leave the dry track exactly as it is (after the
// output's first ramp): nothing wet, nothing switched on that colours.
struct DryCase
{
    const char* name;
    // Parameter id and plain value pairs, applied in order before playback.
    std::vector<std::pair<const char*, float>> settings;
};

// Without this, gtest would print the case's raw bytes in failure messages.
void PrintTo (const DryCase& c, std::ostream* os) { *os << c.name; }

class DryPassesThrough : public BlockFlow, public ::testing::WithParamInterface<DryCase> {};

TEST_P (DryPassesThrough, Exactly)
{
    for (const auto& [id, value] : GetParam().settings)
        setPlain (id, value);
    // 24000 samples, half a second.
    const auto track = qortest::stereoSines (24000, kRate);
    const auto out = playTrack (track);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (qortest::maxAbsDiff (out.getReadPointer (c, kRamp), track.getReadPointer (c, kRamp),
                                        track.getNumSamples() - kRamp),
                   0.0f)
            << GetParam().name;
}

// Each instance is named after its case, so every name must be a valid gtest name (letters,
// digits, underscores).
INSTANTIATE_TEST_SUITE_P (
    Table, DryPassesThrough,
    ::testing::Values (DryCase { "mix_without_wet", { { "mix", 30.0f } } },
                       DryCase { "filter_on_at_its_off_thresholds", { { "eq", 1.0f }, { "locut", 21.0f }, { "hicut", 19500.0f }, { "tone", 0.8f } } },
                       DryCase { "tape_flavor_chosen_but_off", { { "tapemode", 2.0f }, { "sat", 100.0f } } },
                       DryCase { "live_speed_inside_the_bypass_band", { { "speed", 0.05f } } },
                       DryCase { "sidechain_drive_without_a_sidechain", { { "scdrive", 1.0f }, { "scamount", 100.0f } } }),
    [] (const auto& info) { return std::string (info.param.name); });

class OutputGain : public BlockFlow, public ::testing::WithParamInterface<float> {};

TEST_P (OutputGain, ScalesTheOutput)
{
    // The parameter is the output gain in dB.
    const float db = GetParam();
    setPlain ("out", db);
    const auto track = qortest::stereoSines (24000, kRate);
    // A block of 128 makes the 960-sample ramp span 7.5 blocks.
    const auto out = playTrack (track, 128);
    // dB to linear gain: −6 dB gives 10^−0.3 ≈ 0.501 and 12 dB gives ≈ 3.98.
    const float expected = std::pow (10.0f, db / 20.0f);
    // The step of 37 is prime, so the checked samples fall at every offset within a 128-sample
    // block.
    for (int i = kRamp; i < track.getNumSamples(); i += 37)
        EXPECT_NEAR (out.getSample (0, i), track.getSample (0, i) * expected, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Levels, OutputGain, ::testing::Values (-24.0f, -6.0f, 0.0f, 3.5f, 12.0f));

TEST_F (BlockFlow, InputOffFadesWithTheOnePoleGlide)
{
    // A steady 0.5 on both channels, so any glide shows directly as the output level.
    juce::AudioBuffer<float> dc (2, 8000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (dc.getWritePointer (c), 0.5f, dc.getNumSamples());

    host.setTrack (dc);
    host.prepare (kRate, 256);
    host.play();
    // 1024 > 960, so the gain is at 1 before the input is switched.
    host.run (1024);   // past the output ramp

    // The later runs total 1024 + 4000 + 2000 = 7024 samples, within the 8000-sample track.
    setPlain ("input", 0.0f);
    const auto out = host.run (4000);
    // Each sample multiplies the level by 0.996, starting with the first, hence k + 1. At k = 100
    // the level is 0.5 · 0.996^101 ≈ 0.333, and at k = 1000 it is ≈ 0.009.
    for (int k : { 0, 100, 500, 1000, 3000 })
        EXPECT_NEAR (out.getSample (0, k), 0.5f * std::pow (0.996f, (float) (k + 1)), 1.0e-4f) << k;

    setPlain ("input", 1.0f);
    const auto back = host.run (2000);
    // After 4000 samples of fade the level is about 0.5 · 0.996^4000, close to zero, so the rise
    // back starts from silence.
    EXPECT_LT (back.getSample (0, 0), 0.01f);
    // Checked on channel 1 at the last sample: 0.5 · (1 − 0.996^2000) ≈ 0.4998.
    EXPECT_NEAR (back.getSample (1, 1999), 0.5f * (1.0f - std::pow (0.996f, 2000.0f)), 1.0e-3f);
}

TEST_F (BlockFlow, MonoLayoutWritesOneChannel)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    // ASSERT stops the test if the processor refuses the mono layout.
    ASSERT_TRUE (proc.setBusesLayout (layout));

    // The stereo track goes into a mono layout; only channel 0 is compared.
    const auto track = qortest::stereoSines (12000, kRate);
    const auto out = playTrack (track);
    ASSERT_EQ (out.getNumChannels(), 1);
    EXPECT_EQ (qortest::maxAbsDiff (out.getReadPointer (0, kRamp), track.getReadPointer (0, kRamp),
                                    track.getNumSamples() - kRamp),
               0.0f);
}

TEST_F (BlockFlow, BlocksLongerThanPreparedAndOfOneSample)
{
    const auto track = qortest::stereoSines (20000, kRate);
    host.setTrack (track);
    host.prepare (kRate, 128);
    // These sizes mix 1-sample blocks with blocks of 4096 and 3000, well above the prepared 128.
    host.setBlockSizes ({ 1, 4096, 7, 128, 3000 });
    host.play();
    const auto out = host.run (track.getNumSamples());
    EXPECT_EQ (qortest::maxAbsDiff (out.getReadPointer (0, kRamp), track.getReadPointer (0, kRamp),
                                    track.getNumSamples() - kRamp),
               0.0f);
}

TEST_F (BlockFlow, WorksWithoutAPlayHead)
{
    // There is no play head, so the input is fed through setStoppedInput and the processor must
    // report hostPlaying as 0.
    host.setProvidesPlayHead (false);
    const auto track = qortest::stereoSines (12000, kRate);
    host.setStoppedInput (track);
    host.prepare (kRate, 256);
    const auto out = host.run (track.getNumSamples());
    EXPECT_EQ (proc.hostPlaying.load(), 0);
    EXPECT_EQ (qortest::maxAbsDiff (out.getReadPointer (0, kRamp), track.getReadPointer (0, kRamp),
                                    track.getNumSamples() - kRamp),
               0.0f);
}

TEST_F (BlockFlow, PublishesHostTempoAndPlaying)
{
    host.setBpm (97.0);
    // No track is set; only the tempo and the transport state are checked.
    host.prepare (kRate, 256);
    host.run (256);
    // The tempo is published while the transport is stopped, but playing stays 0 until play() and
    // one more block.
    EXPECT_EQ (proc.hostPlaying.load(), 0);
    EXPECT_FLOAT_EQ (proc.hostBpm.load(), 97.0f);
    host.play();
    host.run (256);
    EXPECT_EQ (proc.hostPlaying.load(), 1);
}

// A transport reset snaps the speed glide to its target: with a 4 s glide the
// published speed only creeps towards +100 %, until the host jumps.
class JumpDetection : public BlockFlow, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P (JumpDetection, SnapsTheGlideOnlyOnRealJumps)
{
    // Each plan sets a different block grid, so the jump check must not rely on where block edges
    // fall.
    host.setBlockSizes (GetParam());
    host.prepare (kRate, 512);
    host.play();
    host.run (4800);
    // No speed is set yet, so the published value rests at 0.
    EXPECT_NEAR (proc.speedSt.load(), 0.0f, 1.0e-6f);

    setPlain ("glide", 4.0f);
    setPlain ("speed", 100.0f);
    // With τ = 4/3 s: 12 · (1 − e^(−0.2/1.333)) ≈ 1.67, inside the (0.5, 6) window checked below.
    host.run (9600);   // 0.2 s of a 1.33 s time constant
    const float gliding = proc.speedSt.load();
    EXPECT_GT (gliding, 0.5f);
    EXPECT_LT (gliding, 6.0f);

    // A jump from sample 14400 to 480000. Within 64 samples the value must sit on its target of
    // 12.
    host.locate (10 * 48000);
    host.run (64);
    EXPECT_NEAR (proc.speedSt.load(), 12.0f, 1.0e-4f);
}

// The third plan is irregular, so block edges don't line up with the earlier positions.
INSTANTIATE_TEST_SUITE_P (BlockPlans, JumpDetection,
                          ::testing::Values (std::vector<int> { 512 }, std::vector<int> { 64 },
                                             std::vector<int> { 1, 480, 33, 512, 100, 17 }));

TEST_F (BlockFlow, ALoopWrapIsAJump)
{
    host.prepare (kRate, 256);
    // A loop over samples 0 to 9600.
    host.setLoop (0, 9600);
    host.play();
    host.run (4800);
    setPlain ("glide", 4.0f);
    setPlain ("speed", -50.0f);
    // The position is now 8800, still short of the loop end.
    host.run (4000);   // still inside the loop
    EXPECT_GT (proc.speedSt.load(), -6.0f);
    // The wrap at 9600 comes 800 samples into this run and must count as a jump.
    host.run (1500);   // wraps at 9600
    EXPECT_NEAR (proc.speedSt.load(), -12.0f, 1.0e-4f);
}

// Level of one frequency over [from, from + n) (Goertzel), as an amplitude.
double toneLevel (const float* x, int from, int n, double hz)
{
    // Goertzel recurrence with k = 2 cos w. For 300 Hz, w = 2π · 300 / 48000 ≈ 0.0393. from + n
    // must stay inside x.
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / kRate, k = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = from; i < from + n; ++i)
    {
        const double s0 = x[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Squared magnitude, clamped at 0 against rounding. The factor 2/n turns it into a sine's
    // amplitude, so a sine of amplitude A over whole cycles gives about A.
    return 2.0 * std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / n;
}

TEST_F (BlockFlow, TheFilterStripRunsOnTheMixedOutput)
{
    // Half wet, half dry: the live VARISPEED path an octave up gives the wet
    // (10 kHz and 600 Hz) beside the dry (5 kHz and 300 Hz).
    setPlain ("speed", 100.0f);
    setPlain ("mix", 50.0f);
    setPlain ("eq", 1.0f);
    setPlain ("hicut", 1000.0f);
    setPlain ("hislope", 4.0f);
    // The test reads channel 0 as the 5 kHz tone and channel 1 as the 300 Hz tone.
    const auto track = qortest::stereoSines (48000, kRate, 5000.0, 300.0);
    const auto out = playTrack (track);
    // Above the cut both the dry and the wet are gone; below it both pass.
    EXPECT_LT (qortest::rms (out.getReadPointer (0, 24000), 24000), 1.0e-3f);
    EXPECT_GT (toneLevel (out.getReadPointer (1), 24000, 24000, 300.0), 0.15);
    EXPECT_GT (toneLevel (out.getReadPointer (1), 24000, 24000, 600.0), 0.15);
}

TEST_F (BlockFlow, TheTapeRunsAfterTheFilter)
{
    // A loud 440 Hz tone: the tape's saturation makes a third harmonic at
    // 1320 Hz. Behind a steep 1 kHz high cut it would be gone; in front of
    // it, the harmonic the tape makes is still there.
    setPlain ("tape", 1.0f);
    setPlain ("tapemode", 2.0f);
    setPlain ("sat", 100.0f);
    // Both channels carry 440 Hz at 0.9, loud enough to saturate.
    const auto track = qortest::stereoSines (48000, kRate, 440.0, 440.0, 0.9f);
    const double unfiltered = toneLevel (playTrack (track).getReadPointer (0), 24000, 24000, 1320.0);
    setPlain ("eq", 1.0f);
    setPlain ("hicut", 1000.0f);
    setPlain ("hislope", 4.0f);
    // The host goes back to 0 so the second pass plays the same stretch of track.
    host.locate (0);
    const double filtered = toneLevel (playTrack (track).getReadPointer (0), 24000, 24000, 1320.0);
    EXPECT_GT (unfiltered, 1.0e-3);
    // Within ±6 dB means the filtered harmonic is between about half and twice the unfiltered one.
    EXPECT_NEAR (20.0 * std::log10 (filtered / unfiltered), 0.0, 6.0);
}

TEST_F (BlockFlow, SampleRateChangeKeepsTheGainReached)
{
    // One second at 44.1 kHz: 44100 samples.
    const auto track = qortest::stereoSines (44100, 44100.0);
    host.setTrack (track);
    host.prepare (kRate, 256);
    host.play();
    // 4800 samples at 48 kHz takes the gain past its ramp before the rate changes.
    host.run (4800);

    // The processor is prepared a second time, at a new rate, without being rebuilt.
    host.prepare (44100.0, 256);
    host.locate (0);
    const auto out = host.run (track.getNumSamples());
    // Gain is already at its target: no second fade-in.
    EXPECT_EQ (qortest::maxAbsDiff (out.getReadPointer (0), track.getReadPointer (0), track.getNumSamples()), 0.0f);
}
} // namespace
