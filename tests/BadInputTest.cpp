// Non-finite audio from upstream (NaN, infinity) on the track or the
// sidechain, through every branch of the engine, and the filter strip and
// tapes at every sample rate.
#include "dsp/EffectChain.h"
#include "dsp/util/NonFinite.h"
#include "host/TimelineHost.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "support/PlaybackHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double kRate = 48000.0;
// Six seconds at 48 kHz, 288000 samples.
constexpr int kLength = 6 * 48000;
constexpr int kBlock = 512;
constexpr int kBurstLength = 100;
// Each burst is 100 samples, so both end well inside kLength: at 96100 and 216100.
constexpr int kBursts[] = { 96000, 216000 };   // 2.0 s (inside the learned clip) and 4.5 s

struct Branch
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
    bool learn = false;       // learn 1 ... 3 s and play the clip over the timeline
    bool sidechain = false;   // the bursts come on the sidechain instead of the track
};

void PrintTo (const Branch& b, std::ostream* os) { *os << b.name; }

// A fixed seed gives the same noise in every render, so the reference and the bad-input renders
// differ only in the bursts.
juce::AudioBuffer<float> music (int n)
{
    // A chord with an envelope and a little noise: the tape, filter and
    // stretcher all carry state from it into the bursts.
    juce::AudioBuffer<float> b (2, n);
    juce::Random rng (11);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / kRate;
        const float env = (float) (0.5 + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 1.5 * t));
        const float chord = (float) (std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                     + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t));
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, 0.3f * env * chord + 0.02f * (rng.nextFloat() - 0.5f));
    }
    return b;
}

// Left gets the value and right its negation; for NaN both channels are NaN, for infinity they get
// opposite signs.
juce::AudioBuffer<float> withBursts (juce::AudioBuffer<float> audio, float value)
{
    for (int at : kBursts)
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < kBurstLength; ++i)
                audio.setSample (c, at + i, c == 0 ? value : -value);
    return audio;
}

// A fresh processor and host for each render, so no state carries from one render into the next.
juce::AudioBuffer<float> renderBranch (const Branch& b, float burstValue)
{
    QORProcessor proc;
    qor::TimelineHost host (proc);
    if (b.sidechain)
    {
        auto layout = proc.getBusesLayout();
        // The sidechain bus, input 1, is turned on as stereo before any audio is set.
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        EXPECT_TRUE (proc.setBusesLayout (layout));
        juce::AudioBuffer<float> side (2, kLength);
        side.clear();
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (side.getWritePointer (c) + 72000, 0.7f, 96000);
        host.setTrack (music (kLength));
        host.setSidechain (withBursts (side, burstValue));
    }
    else
    {
        host.setTrack (withBursts (music (kLength), burstValue));
    }
    host.prepare (kRate, kBlock);
    // The settings go in after prepare, through the plain parameter values.
    for (const auto& [id, value] : b.settings)
        qor::setPlainValue (proc.apvts, id, value);

    if (b.learn)
    {
        // The learn covers 1 s to 3 s: play from 48000 for two seconds, then one more block after
        // stop.
        proc.armRelearn();
        host.locate (48000);
        host.play();
        host.run (2 * 48000);
        host.stop();
        host.run (kBlock);
        // timerCallback is called here directly instead of waiting for a timer, and the clip must
        // exist afterwards.
        proc.timerCallback();
        EXPECT_EQ (proc.hasClip.load(), 1) << b.name;
    }
    // The checked render always covers the whole timeline from 0, with or without a learned clip.
    host.locate (0);
    host.play();
    return host.run (kLength);
}

class NonFiniteInput : public ::testing::TestWithParam<Branch> {};

// Whatever the bad value, the output is finite and, from the first block
// after the burst, what the same track with silence in the burst gives.
TEST_P (NonFiniteInput, NeverReachesTheOutputOrAnyStageState)
{
    const auto& b = GetParam();
    // The reference is the same branch with zeros in the burst spans.
    const auto reference = renderBranch (b, 0.0f);
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        const auto out = renderBranch (b, bad);
        for (int c = 0; c < 2; ++c)
        {
            ASSERT_FALSE (qor::hasNonFinite (out.getReadPointer (c), kLength)) << b.name << " " << bad;
            for (int at : kBursts)
            {
                // The comparison starts one block past the burst's end: for the first burst 96000
                // + 100 + 512 = 96612, and runs 24000 samples, half a second.
                const int from = at + kBurstLength + kBlock;
                const int n = 24000;
                EXPECT_LT (qortest::maxAbsDiff (out.getReadPointer (c) + from, reference.getReadPointer (c) + from, n),
                           1.0e-6f)
                    << b.name << " " << bad << " after the burst at " << at;
            }
        }
        // The output 0.1 s after the second burst must still carry sound, so a branch that answers
        // bad input by going silent fails here.
        EXPECT_GT (qortest::rms (out.getReadPointer (0) + kBursts[1] + 4800, 24000), 0.01f) << b.name;
    }
}

INSTANTIATE_TEST_SUITE_P (
    EveryBranch, NonFiniteInput,
    ::testing::Values (
        Branch { "filter", { { "eq", 1 }, { "locut", 200 }, { "hicut", 5000 }, { "loslope", 4 }, { "hislope", 4 }, { "tone", 50 } } },
        Branch { "smooth", { { "tape", 1 }, { "tapemode", 0 } } },
        Branch { "classic", { { "tape", 1 }, { "tapemode", 1 } } },
        Branch { "modern", { { "tape", 1 }, { "tapemode", 2 } } },
        Branch { "live_varispeed", { { "mode", 1 }, { "speed", 30 } } },
        Branch { "live_independent", { { "mode", 0 }, { "pitch", 5 } } },
        Branch { "clip_varispeed", { { "mode", 1 }, { "speed", -50 }, { "tape", 1 } }, true },
        Branch { "clip_independent", { { "mode", 0 }, { "speed", -50 }, { "pitch", 5 } }, true },
        Branch { "sidechain_speed", { { "mode", 0 }, { "scdrive", 1 }, { "scamount", 100 } }, false, true },
        Branch { "sidechain_pitch", { { "mode", 0 }, { "scdrive", 2 }, { "scamount", 100 } }, false, true },
        Branch { "sidechain_filter", { { "eq", 1 }, { "hicut", 8000 }, { "scdrive", 3 }, { "scamount", -100 } }, false, true },
        Branch { "sidechain_learn_source", { { "source", 1 }, { "mode", 1 }, { "speed", -50 } }, true, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (NonFiniteClip, ADroppedClipIsKeptFiniteAndItsExportIsFinite)
{
    QORProcessor proc;
    qor::TimelineHost host (proc);
    host.setTrack (qortest::silence (4800));
    host.prepare (kRate, kBlock);
    // NaN bursts on both channels plus one infinity at sample 1000 of the right channel.
    auto clip = withBursts (music (kLength), std::numeric_limits<float>::quiet_NaN());
    clip.setSample (1, 1000, std::numeric_limits<float>::infinity());
    proc.loadClipBuffer (std::move (clip), kRate);
    for (int mode : { 0, 1 })
    {
        // Both play modes are exported with speed 20 and pitch 3, and each must give a non-empty,
        // finite render.
        const auto rendered = proc.renderCurrentClip (qor::playModeFromIndex (mode), 20.0f, 3.0f);
        ASSERT_GT (rendered.getNumSamples(), 0);
        for (int c = 0; c < rendered.getNumChannels(); ++c)
            EXPECT_FALSE (qor::hasNonFinite (rendered.getReadPointer (c), rendered.getNumSamples())) << mode;
    }
}

//==============================================================================
// The filter strip and the tapes at every rate, with the knobs at their ends
// (a high cut of 20 kHz lies above half of 22.05 and 32 kHz).
class EveryRate : public ::testing::TestWithParam<double> {};

// NaN samples leave p unchanged, since a comparison with NaN is false, so the tests check
// finiteness apart with hasNonFinite.
float peakOf (const float* x, int n)
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

TEST_P (EveryRate, FilterAndTapesStayStableAndSensible)
{
    const double rate = GetParam();
    // The cast binds to rate before the division, e.g. 22050 gives 11025 samples.
    const int n = (int) rate / 2;   // half a second
    // flavor -1 runs with the tape off; 0 to 2 are the tape flavors, and s.flavor is clamped to 0
    // when the tape is off.
    for (int flavor = -1; flavor < 3; ++flavor)
        for (float hicut : { 1000.0f, 19000.0f, 19499.0f })
            for (float locut : { 20.0f, 2000.0f })
            {
                qor::EffectChain chain;
                chain.prepare (rate);
                qor::ChainSettings s;
                s.eq = true;
                s.hicut = hicut;
                s.locut = locut;
                s.loslope = 4;
                s.hislope = 4;
                s.tone = 100.0f;
                s.tape = flavor >= 0;
                s.flavor = std::max (0, flavor);
                auto audio = qortest::stereoSines (n, rate, 200.0, 3000.0, 0.5f);
                // Fed in blocks of 256 with a shorter last block; at 22050 Hz, 11025 samples end
                // with a block of 17.
                for (int at = 0; at < n; at += 256)
                    chain.process (s, audio.getWritePointer (0) + at, audio.getWritePointer (1) + at, std::min (256, n - at));

                const auto what = "rate " + std::to_string (rate) + " flavor " + std::to_string (flavor) + " hicut "
                                  + std::to_string (hicut) + " locut " + std::to_string (locut);
                for (int c = 0; c < 2; ++c)
                {
                    ASSERT_FALSE (qor::hasNonFinite (audio.getReadPointer (c), n)) << what;
                    // A half-scale input comes out at a sane level: no
                    // oscillation, no blow-up (the tape adds a few dB at most).
                    EXPECT_LT (peakOf (audio.getReadPointer (c) + n / 2, n / 2), 2.0f) << what;
                }
            }
}

TEST_P (EveryRate, TheLivePitchPathShiftsByTheRightInterval)
{
    const double rate = GetParam();
    for (int mode : { 0, 1 })
    {
        QORProcessor proc;
        qor::TimelineHost host (proc);
        const int n = (int) rate;
        host.setTrack (qortest::stereoSines (n, rate, 440.0, 440.0, 0.5f));
        host.prepare (rate, 512);
        qor::setPlainValue (proc.apvts, "mode", (float) mode);
        // +7 semitones is a ratio of 2^(7/12) = 1.4983, which is pitch 7 in mode 0 and a speed of
        // +49.83% in mode 1.
        qor::setPlainValue (proc.apvts, mode == 0 ? "pitch" : "speed", mode == 0 ? 7.0f : 49.83f);   // +7 st either way
        host.play();
        const auto out = host.run (n);
        ASSERT_FALSE (qor::hasNonFinite (out.getReadPointer (0), n)) << rate << " mode " << mode;
        const double f = qortest::PlaybackHarness::frequency (out.getReadPointer (0), n / 2, n, rate);
        // The expected tone is 440 × 1.4983, about 659.3 Hz, within 2 Hz.
        EXPECT_NEAR (f, 440.0 * std::exp2 (7.0 / 12.0), 2.0) << rate << " mode " << mode;
        // A sine of amplitude 0.5 has an RMS of 0.5 / √2, about 0.354, so the shift must keep the
        // level within 0.08.
        EXPECT_NEAR (qortest::rms (out.getReadPointer (0) + n / 2, n / 2), 0.5f / std::sqrt (2.0f), 0.08f) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, EveryRate,
                          ::testing::Values (8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
                                             192000.0, 384000.0));

TEST (HighCutAboveHalfTheRate, FiltersAndRecoversWhenTheCutComesBackDown)
{
    // 18 kHz at 32 kHz used to give full-scale noise, then NaN for good.
    const double rate = 32000.0;
    qor::EqStage eq;
    eq.prepare (rate);
    auto audio = qortest::stereoSines ((int) rate, rate, 440.0, 660.0, 0.5f);
    // At 32 kHz half the rate is 16 kHz, so a cut at 18000 lies above it.
    eq.setParams (20.0f, 18000.0f, 1, 4, 0.0f, false);
    eq.process (audio.getWritePointer (0), audio.getWritePointer (1), 16000);
    // Tones at 440 and 660 Hz of amplitude 0.5 must peak below 0.6: the stage neither boosts nor
    // rings.
    EXPECT_LT (peakOf (audio.getReadPointer (0), 16000), 0.6f);
    eq.setParams (20.0f, 1000.0f, 1, 4, 0.0f, false);
    eq.process (audio.getWritePointer (0) + 16000, audio.getWritePointer (1) + 16000, 16000);
    EXPECT_FALSE (qor::hasNonFinite (audio.getReadPointer (0), 32000));
    // The last quarter, samples 24000 to 32000, must return to the 0.354 RMS of the 440 Hz tone,
    // which passes the 1 kHz cut.
    EXPECT_NEAR (qortest::rms (audio.getReadPointer (0) + 24000, 8000), 0.5f / std::sqrt (2.0f), 0.02f);
}
} // namespace
