// The clip's end on the host timeline: the track takes over without a gap
// or a click at any block size, and a clip that has ended stays ended for
// the rest of the pass whatever the speed does afterwards.
#include "support/PlaybackHarness.h"

#include <cmath>

namespace
{
using qortest::kRate;

juce::AudioBuffer<float> bandLike (int n)
{
    // Tones with an envelope and noise, so that both a gap and a click show.
    juce::AudioBuffer<float> b (2, n);
    juce::Random rng (3);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / kRate;
        const double env = 0.6 + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 2.0 * t);
        for (int c = 0; c < 2; ++c)
        {
            const double f = c == 0 ? 220.0 : 330.0;
            b.setSample (c, i, (float) (0.3 * env * std::sin (2.0 * juce::MathConstants<double>::pi * f * t)
                                        + 0.05 * (rng.nextFloat() - 0.5f)));
        }
    }
    return b;
}

juce::AudioBuffer<float> section (const juce::AudioBuffer<float>& from, int start, int n)
{
    juce::AudioBuffer<float> b (2, n);
    for (int c = 0; c < 2; ++c)
        b.copyFrom (c, 0, from, c, start, n);
    return b;
}

class HandBack : public qortest::PlaybackHarness, public ::testing::WithParamInterface<int> {};

// At speed 0 the clip is the track itself: the output equals the input
// within -90 dB across both edges of the clip.
TEST_P (HandBack, AtSpeedZeroTheOutputIsTheTrackAcrossTheClipsEdges)
{
    const int block = GetParam();
    const auto t = bandLike (200000);
    useTrack (t, block);
    pinClip (section (t, 48000, 96000), 48000);
    host.locate (0);
    host.play();
    const auto out = host.run (200000);
    for (int c = 0; c < 2; ++c)
        for (int i = 40000; i < 160000; ++i)
            ASSERT_NEAR (out.getSample (c, i), t.getSample (c, i), 3.0e-5f) << "block " << block << " sample " << i;
}

// INDEPENDENT at half speed, +5 st: around and after the clip's end the
// output never falls 12 dB below the dry track (the track takes over where
// the clip ends, not at the next block). The crossfade of two different
// signals dips by about 6 dB at its middle, the same at every block size.
TEST_P (HandBack, IndependentHandsBackWithoutADropout)
{
    const int block = GetParam();
    const auto t = bandLike (240000);
    useTrack (t, block);
    setPlain ("mode", 0.0f);
    setPlain ("speed", -50.0f);
    setPlain ("pitch", 5.0f);
    pinClip (section (t, 48000, 48000), 48000);
    host.locate (0);
    host.play();
    const auto out = host.run (240000);
    const int end = 48000 + 96000;
    float worst = 0.0f;
    for (int at = end - 2900; at < end + 4800; at += 48)
    {
        const float o = qortest::rms (out.getReadPointer (0) + at, 48);
        const float d = qortest::rms (t.getReadPointer (0) + at, 48);
        worst = std::min (worst, 20.0f * std::log10 (std::max (o, 1.0e-9f) / d));
    }
    EXPECT_GT (worst, -12.0f) << "block " << block;
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, HandBack, ::testing::Values (1, 64, 512, 2048, 4096, 8192));

//==============================================================================
struct EndedCase
{
    const char* name;
    int mode;
    const char* change;   // what moves the speed: "rising", "falling" lanes or "slower" after the end
};

void PrintTo (const EndedCase& c, std::ostream* os) { *os << c.name; }

class EndedClip : public qortest::PlaybackHarness, public ::testing::WithParamInterface<EndedCase> {};

// The track is a steady 0.25 and the clip a 1 kHz tone: once the output is
// back on the track it must stay there to the end of the pass.
TEST_P (EndedClip, StaysEndedForTheRestOfThePass)
{
    const auto c = GetParam();
    juce::AudioBuffer<float> dc (2, 6 * 48000);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (dc.getWritePointer (ch), 0.25f, dc.getNumSamples());
    useTrack (dc, 512);
    setPlain ("mode", (float) c.mode);
    const std::string change = c.change;
    if (change != "slower")
        setPlain ("motion", 1.0f);
    else
        setPlain ("speed", 100.0f);
    pinClip (qortest::stereoSines (96000, kRate, 1000.0, 1000.0, 0.5f), 48000);
    if (change != "slower")
        for (int k = 0; k < (int) proc.motionLane.size(); ++k)
            proc.motionLane[(size_t) k].store (12.0f * (change == "rising" ? k : 255 - k) / 255.0f);

    host.locate (0);
    host.play();
    juce::AudioBuffer<float> out (2, dc.getNumSamples());
    const int first = 3 * 48000;
    host.process (first, &out);
    if (change == "slower")
        setPlain ("speed", -50.0f);   // the clip ended at about 1.5 s
    juce::AudioBuffer<float> rest (2, dc.getNumSamples() - first);
    host.process (rest.getNumSamples(), &rest);
    for (int ch = 0; ch < 2; ++ch)
        out.copyFrom (ch, first, rest, ch, 0, rest.getNumSamples());

    // Back on the track: the first 100 ms at 0.25 after the clip began.
    int back = -1;
    for (int i = 48000 + 4800, run = 0; i < out.getNumSamples() && back < 0; ++i)
    {
        run = std::abs (out.getSample (0, i) - 0.25f) < 1.0e-4f ? run + 1 : 0;
        if (run == 4800)
            back = i - run + 1;
    }
    ASSERT_GT (back, 0) << c.name << ": the track never came back";
    for (int i = back; i < out.getNumSamples(); ++i)
        ASSERT_NEAR (out.getSample (0, i), 0.25f, 1.0e-4f) << c.name << ": the clip played again at " << i;

    // A new pass (the host jumps back) plays the clip again.
    host.locate (0);
    const auto again = host.run (72000);
    float deviation = 0.0f;
    for (int i = 60000; i < 72000; ++i)
        deviation = std::max (deviation, std::abs (again.getSample (0, i) - 0.25f));
    EXPECT_GT (deviation, 0.2f) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Modes, EndedClip,
                          ::testing::Values (EndedCase { "varispeed_rising_lane", 1, "rising" },
                                             EndedCase { "varispeed_falling_lane", 1, "falling" },
                                             EndedCase { "varispeed_slower_after_the_end", 1, "slower" },
                                             EndedCase { "independent_rising_lane", 0, "rising" },
                                             EndedCase { "independent_falling_lane", 0, "falling" },
                                             EndedCase { "independent_slower_after_the_end", 0, "slower" }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace

namespace
{
struct StartCase
{
    float speed, pitch;
};

class IndependentStart : public qortest::PlaybackHarness, public ::testing::WithParamInterface<StartCase> {};

// The stretcher is primed before the spot: the clip is heard from its start
// (within the mix's own fade-in, about 5 ms), not after the stretcher's
// first frames have filled its overlap-add.
TEST_P (IndependentStart, TheClipIsAtFullLevelFromItsStart)
{
    const auto c = GetParam();
    useTrack (qortest::silence (200000), 512);
    setPlain ("mode", 0.0f);
    setPlain ("speed", c.speed);
    setPlain ("pitch", c.pitch);
    pinClip (qortest::stereoSines (96000, qortest::kRate, 440.0, 440.0, 0.5f), 48000);
    host.locate (0);
    host.play();
    const auto out = host.run (120000);
    const float steady = 0.5f / std::sqrt (2.0f);
    // Between 10 and 50 ms in it was digital silence, then a ramp (-23 dB at 50 ms).
    EXPECT_GT (qortest::rms (out.getReadPointer (0, 48000 + 480), 1920), 0.5f * steady) << "10 to 50 ms in";
    EXPECT_NEAR (qortest::rms (out.getReadPointer (0, 48000 + 7200), 4800), steady, 0.1f * steady) << "150 to 250 ms in";
    EXPECT_LT (qortest::rms (out.getReadPointer (0, 48000 - 4800), 4700), 1.0e-4f) << "nothing before the spot";

    // The export starts the same way (it is what playback plays).
    const auto exported = proc.renderCurrentClip (qor::PlayMode::independent, proc.apvts.getRawParameterValue ("speed")->load(), c.pitch);
    ASSERT_GT (exported.getNumSamples(), 12000);
    EXPECT_GT (qortest::rms (exported.getReadPointer (0, 480), 1920), 0.5f * steady) << "export, 10 to 50 ms in";
}

INSTANTIATE_TEST_SUITE_P (Settings, IndependentStart,
                          ::testing::Values (StartCase { -50.0f, 0.0f }, StartCase { 0.0f, 7.0f }, StartCase { 100.0f, 0.0f }));
} // namespace
