// The clip's first moments in INDEPENDENT: the export is at full level from
// its first sample, and on the host timeline the track hands over to the
// clip without a dip, at the speeds and pitches where the stretcher moves
// attacks (the clip here starts on one).
#include "support/PlaybackHarness.h"

#include <cmath>

namespace
{
using qortest::kRate;

// A drum-like groove over a steady bed: decaying noise hits below 5 kHz
// every 125 ms, the first on the clip's first sample, over a quiet chord.
juce::AudioBuffer<float> groove (int n)
{
    juce::AudioBuffer<float> b (2, n);
    juce::Random rng (21);
    juce::IIRFilter lowPass[2];
    for (auto& f : lowPass)
        f.setCoefficients (juce::IIRCoefficients::makeLowPass (kRate, 5000.0));
    for (int i = 0; i < n; ++i)
    {
        const int sinceHit = i % 6000;
        const double t = i / kRate;
        const double bed = 0.08 * (std::sin (2.0 * juce::MathConstants<double>::pi * 196.0 * t)
                                   + std::sin (2.0 * juce::MathConstants<double>::pi * 293.7 * t));
        const float hit = lowPass[0].processSingleSampleRaw (lowPass[1].processSingleSampleRaw (rng.nextFloat() - 0.5f));
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, (float) (bed + 1.2 * std::exp (-sinceHit / 1200.0) * hit));
    }
    return b;
}

// Steady material: noise below 5 kHz (so a transposition up keeps all of
// it) and a tone, at a constant level (1 ms holds enough for a reading).
juce::AudioBuffer<float> bed (int n)
{
    juce::AudioBuffer<float> b (2, n);
    juce::Random rng (5);
    for (int c = 0; c < 2; ++c)
    {
        float* x = b.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            x[i] = rng.nextFloat() - 0.5f;
        for (int pass = 0; pass < 2; ++pass)
        {
            juce::IIRFilter lowPass;
            lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (kRate, 5000.0));
            lowPass.processSamples (x, n);
        }
        for (int i = 0; i < n; ++i)
            x[i] += (float) (0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 1500.0 * i / kRate));
    }
    return b;
}

float levelDb (const float* x, int n, float reference)
{
    return 20.0f * std::log10 (std::max (qortest::rms (x, n), 1.0e-9f) / reference);
}

struct StartCase
{
    float speed, pitch;
};

void PrintTo (const StartCase& c, std::ostream* os) { *os << "speed " << c.speed << " pitch " << c.pitch; }

class ClipStart : public qortest::PlaybackHarness, public ::testing::WithParamInterface<StartCase>
{
protected:
    void setUpIndependent (const juce::AudioBuffer<float>& track, const juce::AudioBuffer<float>& clip, int spot, int block)
    {
        useTrack (track, block);
        setPlain ("mode", 0.0f);
        setPlain ("speed", GetParam().speed);
        setPlain ("pitch", GetParam().pitch);
        pinClip (clip, spot);
    }

    juce::AudioBuffer<float> exportNow()
    {
        return proc.renderCurrentClip (qor::PlayMode::independent, proc.apvts.getRawParameterValue ("speed")->load(),
                                       GetParam().pitch);
    }

    double ratio() { return qor::ratioFromSpeed (proc.apvts.getRawParameterValue ("speed")->load()); }
};

// The export's first 5 ms are the clip at its level: the stretcher's
// first output sample is already the clip, neither silence before a late
// start nor a fade from an empty overlap-add.
TEST_P (ClipStart, TheExportIsAtFullLevelFromItsFirstSample)
{
    {
        const auto clip = bed (96000);
        setUpIndependent (qortest::silence (200000), clip, 48000, 512);
        const auto exported = exportNow();
        ASSERT_GT (exported.getNumSamples(), 2400);
        const float source = qortest::rms (clip.getReadPointer (0), 4800);
        for (int at : { 0, 120 })   // the first 5 ms, in halves
            EXPECT_NEAR (levelDb (exported.getReadPointer (0, at), 120, source), 0.0f, 3.5f) << "steady, from sample " << at;
    }
    {
        // Starting on a hit: the hit is heard at once.
        const auto clip = groove (96000);
        setUpIndependent (qortest::silence (200000), clip, 48000, 512);
        const auto exported = exportNow();
        ASSERT_GT (exported.getNumSamples(), 2400);
        const float source = qortest::rms (clip.getReadPointer (0), (int) std::lround (240 * ratio()));
        EXPECT_GT (levelDb (exported.getReadPointer (0), 48, source), -6.0f) << "hit, first ms";
        EXPECT_NEAR (levelDb (exported.getReadPointer (0), 240, source), 0.0f, 3.0f) << "hit, first 5 ms";
    }
}

// The track runs into a clip learned from itself: across the spot the level
// over 4 ms windows never falls below the track's by more than a crossfade
// of two different signals does (3 dB at its middle) and the readings' own
// spread.
TEST_P (ClipStart, TheTrackHandsOverWithoutADip)
{
    const auto track = bed (240000);
    juce::AudioBuffer<float> clip (2, 96000);
    for (int ch = 0; ch < 2; ++ch)
        clip.copyFrom (ch, 0, track, ch, 48000, 96000);
    const float steady = qortest::rms (track.getReadPointer (0), 240000);
    for (int block : { 512, 441 })
    {
        setUpIndependent (track, clip, 48000, block);
        host.locate (0);
        host.play();
        const auto out = host.run (60000);
        float worst = 0.0f;
        int worstAt = 0;
        for (int at = 48000 - 960; at < 48000 + 4800; at += 96)
        {
            const float o = levelDb (out.getReadPointer (0, at), 192, steady);
            if (o < worst)
            {
                worst = o;
                worstAt = at - 48000;
            }
        }
        EXPECT_GT (worst, -6.0f) << "block " << block << ", worst at " << worstAt << " samples from the spot";
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, ClipStart,
                          ::testing::Values (StartCase { -50.0f, 0.0f }, StartCase { 0.0f, 0.0f }, StartCase { -50.0f, 7.0f },
                                             StartCase { 50.0f, 0.0f }, StartCase { 100.0f, 0.0f }, StartCase { 0.0f, 12.0f },
                                             StartCase { -75.0f, 0.0f }, StartCase { 300.0f, 0.0f }));
} // namespace
