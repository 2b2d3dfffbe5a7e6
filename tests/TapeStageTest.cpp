// The three tape flavors: their Parts' own examples and limits.
#include "dsp/tape/TapeStage.h"
#include "dsp/tape/ToTape8Stage.h"
#include "dsp/tape/ToTape9Stage.h"
#include "dsp/EffectChain.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace
{
// A vector of n copies of v.
std::vector<float> constant (int n, float v) { return std::vector<float> ((size_t) n, v); }

TEST (SmoothTape, CompressionSettlesAtTheGainComputersReduction)
{
    qor::TapeStage t;
    t.prepare (48000.0);
    // Arguments are ips, saturation and compression, as the golden test passes them: no
    // saturation, full compression.
    t.setParams (1, 0.0f, 1.0f);
    // One second of a constant, long enough for the gain to settle.
    auto l = constant (48000, 0.36f), r = l;
    t.process (l.data(), r.data(), 48000);
    // 0.36 is 6.02 dB over 0.18: 0.75 x 6.02 = 4.52 dB of reduction.
    EXPECT_NEAR (20.0f * std::log10 (t.leftChannel().gain), -4.515f, 0.02f);
}

TEST (SmoothTape, NoCompressionLeavesTheGainAtOne)
{
    qor::TapeStage t;
    t.prepare (48000.0);
    // With compression at zero the gain stays exactly one, even at 0.9 with half saturation.
    t.setParams (1, 0.5f, 0.0f);
    auto l = constant (48000, 0.9f), r = l;
    t.process (l.data(), r.data(), 48000);
    EXPECT_FLOAT_EQ (t.leftChannel().gain, 1.0f);
}

TEST (SmoothTape, FullSaturationOfAConstantHalfGivesMakeupOverDrive)
{
    qor::TapeStage t;
    t.prepare (48000.0);
    t.setParams (1, 1.0f, 0.0f);
    // Full saturation sets drive to 4 and makeup to 1.35; the expected 0.3375 below is 1.35 / 4.
    EXPECT_FLOAT_EQ (t.driveValue(), 4.0f);
    EXPECT_FLOAT_EQ (t.makeupValue(), 1.35f);
    // Two seconds, so the filters settle on the constant.
    auto l = constant (96000, 0.5f), r = l;
    t.process (l.data(), r.data(), 96000);
    // 0.3375 before de-emphasis; the head bump's float coefficients leave its
    // gain at DC a little above one.
    EXPECT_NEAR (l.back(), 0.3375f, 0.002f);
}

TEST (SmoothTape, MonoAdvancesTheModulatorsOncePerSample)
{
    qor::TapeStage mono, stereo;
    for (auto* t : { &mono, &stereo })
    {
        t->prepare (48000.0);
        t->setParams (2, 0.3f, 0.3f);
    }
    auto a = constant (1000, 0.1f), l = a, r = a;
    // Mono passes a null right channel; after 1000 samples the wow phase must match stereo, and
    // the left output must equal stereo's left sample for sample.
    mono.process (a.data(), nullptr, 1000);
    stereo.process (l.data(), r.data(), 1000);
    EXPECT_DOUBLE_EQ (mono.wowPhaseValue(), stereo.wowPhaseValue());
    EXPECT_EQ (a, l);
}

TEST (SmoothTape, ATapeSpeedChangeKeepsTheDelayLine)
{
    qor::TapeStage t;
    t.prepare (48000.0);
    t.setParams (1, 0.35f, 0.25f);
    auto l = constant (300, 0.2f), r = l;
    t.process (l.data(), r.data(), 300);
    // Snapshot of the left channel before the speed changes from 1 to 2.
    const auto before = t.leftChannel();
    t.setParams (2, 0.35f, 0.25f);
    // The first 512 values of the delay buffer must be the same after setParams as before.
    EXPECT_EQ (std::vector<float> (before.buf, before.buf + 512),
               std::vector<float> (t.leftChannel().buf, t.leftChannel().buf + 512));
}

TEST (SmoothTape, SilenceInGivesSilenceOut)
{
    qor::TapeStage t;
    t.prepare (48000.0);
    // Even full saturation and compression must map zero input to exact zero.
    t.setParams (2, 1.0f, 1.0f);
    auto l = constant (4800, 0.0f), r = l;
    t.process (l.data(), r.data(), 4800);
    for (float v : l)
        ASSERT_EQ (v, 0.0f);
}

// Settings shared by the classic and modern tests below.
qor::ToTapeParams cleanParams()
{
    qor::ToTapeParams p;
    p.inputDrive = 0.5;       // gain 1
    p.compandAmount = 0.5;
    p.flutterDepth = 0.0;     // no flutter
    p.headBump = 0.0;         // no bump, no sub-sonic cut
    p.outputLevel = 1.0;      // gain 2
    return p;
}

TEST (ClassicTape, ZeroFlutterDepthLeavesTheDelayLinesAlone)
{
    qor::ToTape8Stage t;
    t.prepare (48000.0);
    t.params = cleanParams();
    std::vector<float> l (4800), r (4800);
    for (int i = 0; i < 4800; ++i)
        l[(size_t) i] = r[(size_t) i] = 0.5f * std::sin (i * 0.05f);
    t.process (l.data(), r.data(), 4800);
    // Channel 0's flutter delay line must still hold only zeros after 4800 samples of a ±0.5 sine.
    for (double v : t.core().flutterOf[0].delayLine)
        ASSERT_EQ (v, 0.0);
}

TEST (ClassicTape, ALoudConstantIsHeldNearTheClippersCeiling)
{
    qor::ToTape8Stage t;
    t.prepare (48000.0);
    t.params = cleanParams();
    // A full-scale constant for two seconds at drive gain 1 and output gain 2; the last sample
    // settles near 0.955.
    auto l = constant (96000, 1.0f), r = l;
    t.process (l.data(), r.data(), 96000);
    EXPECT_NEAR (l.back(), 0.955f, 0.002f);
}

TEST (TapeClippers, ClassicIsOneSampleLateBelowTheKnee)
{
    qor::Tape8Clipper c;
    // Below the knee the clipper returns its previous input: 0 on the first call, then 0.3, then
    // -0.2.
    EXPECT_EQ (c.run (0.3), 0.0);
    EXPECT_EQ (c.run (-0.2), 0.3);
    EXPECT_EQ (c.run (0.1), -0.2);
}

TEST (TapeClippers, ModernNeverExceedsItsCeiling)
{
    qor::Tape9Clipper c;
    juce::Random rng (4);
    for (int i = 0; i < 100000; ++i)
    {
        // Inputs span ±100 and the second argument 0.924 to 1.0; every output must stay within
        // 0.94.
        const double y = c.run ((rng.nextDouble() - 0.5) * 200.0, 0.924 + 0.076 * rng.nextDouble(), 1);
        ASSERT_LE (std::abs (y), 0.94);
    }
}

TEST (TapeClippers, ModernCeilingFallsWithTheSlew)
{
    qor::Tape9Clipper c;
    c.run (0.9, 1.0, 1);                      // held 0.9
    // The jump from 0.9 to -0.9 is a slew of 1.8, so the ceiling becomes 0.94 / (1 + 1.3986013 ×
    // 1.8) = 0.94 / 3.5175 ≈ 0.267.
    EXPECT_NEAR (c.run (-0.9, 1.0, 1), 0.94 / (1.0 + 1.3986013 * 1.8), 1.0e-9);   // about 0.267
}

struct PolyCase
{
    double z, expected, tolerance;
};

class ModernPolynomial : public ::testing::TestWithParam<PolyCase> {};

TEST_P (ModernPolynomial, HasItsTabledValues)
{
    EXPECT_NEAR (qor::ToTape9Stage::saturate (GetParam().z), GetParam().expected, GetParam().tolerance);
}

// Odd about zero: ±1 gives ±0.8474. From 2.305929007734908 on, the output holds at 1.0775, so 5
// and -9 give ±1.0775.
INSTANTIATE_TEST_SUITE_P (Values, ModernPolynomial,
                          ::testing::Values (PolyCase { 0.0, 0.0, 1e-12 }, PolyCase { 1.0, 0.8474, 1e-4 },
                                             PolyCase { -1.0, -0.8474, 1e-4 }, PolyCase { 2.305929007734908, 1.0775, 1e-4 },
                                             PolyCase { 5.0, 1.0775, 1e-4 }, PolyCase { -9.0, -1.0775, 1e-4 }));

TEST (ModernTape, ThePolynomialIsFlatAtItsLimit)
{
    const double a = qor::ToTape9Stage::saturate (2.305929007734908 - 1.0e-4);
    const double b = qor::ToTape9Stage::saturate (2.305929007734908);
    // Forward difference over the last 1e-4 before the limit: the slope must be near 0.0015, so
    // the curve meets its flat part with almost no kink.
    EXPECT_NEAR ((b - a) / 1.0e-4, 0.0015, 0.001);
}

TEST (ModernTape, TheAveragingPositionWrapsAt32)
{
    qor::ToTape9Stage t;
    t.prepare (48000.0);
    t.params = cleanParams();
    std::vector<float> l (40, 0.1f), r (40, 0.1f);
    // One step per sample, wrapping at 32, leaves the position at 40 − 32 = 8.
    t.process (l.data(), r.data(), 40);
    EXPECT_EQ (t.averagingPosition(), 8);
}

// Parameter 0 runs the classic stage, 1 the modern.
class TapeSilence : public ::testing::TestWithParam<int> {};

TEST_P (TapeSilence, StaysFreeOfSubnormalsAfterLoudInput)
{
    qor::ToTape8Stage classic;
    qor::ToTape9Stage modern;
    classic.prepare (48000.0);
    modern.prepare (48000.0);
    // tapeParamsFor takes saturation, compression and ips, as in the golden test.
    classic.params = modern.params = qor::tapeParamsFor (0.35f, 0.25f, 1);
    std::vector<float> l (96000), r (96000);
    // Half a second of a 0.9 sine, then 1.5 seconds of digital silence.
    for (int i = 0; i < 24000; ++i)
        l[(size_t) i] = r[(size_t) i] = 0.9f * std::sin (i * 0.03f);
    if (GetParam() == 0)
        classic.process (l.data(), r.data(), 96000);
    else
        modern.process (l.data(), r.data(), 96000);
    // The whole silent tail must hold no subnormal values, which are slow on many processors; its
    // last half second must also fall below 1e-3.
    for (int i = 24000; i < 96000; ++i)
        ASSERT_NE (std::fpclassify (l[(size_t) i]), FP_SUBNORMAL) << i;
    for (int i = 72000; i < 96000; ++i)
        ASSERT_LT (std::abs (l[(size_t) i]), 1.0e-3f) << i;
}

INSTANTIATE_TEST_SUITE_P (Flavors, TapeSilence, ::testing::Values (0, 1));

TEST (ToTapeCoefficients, ScaleWithTheSampleRate)
{
    qor::ToTapeParams p;
    p.flutterDepth = 0.5;
    p.flutterSpeed = 0.5;
    p.headBump = 0.5;
    const auto at44 = qor::ToTapeCoefficients::from (p, 44100.0);
    const auto at96 = qor::ToTapeCoefficients::from (p, 96000.0);
    // At 96 kHz os is about 2.177: frequencies and rates scale by 1/os, and the flutter delay in
    // samples scales by os.
    const double os = 96000.0 / 44100.0;
    EXPECT_DOUBLE_EQ (at44.os, 1.0);
    EXPECT_NEAR (at96.encodeFreq, at44.encodeFreq / os, 1e-12);
    EXPECT_NEAR (at96.flutterRate, at44.flutterRate / os, 1e-12);
    EXPECT_NEAR (at96.headBumpDrive, at44.headBumpDrive / os, 1e-12);
    EXPECT_NEAR (at96.flutterSamples, at44.flutterSamples * os, 1e-9);
    // At 44.1 kHz and depth 0.5, the flutter delay is 0.5^6 × 50 = 0.78125 samples.
    EXPECT_NEAR (at44.flutterSamples, std::pow (0.5, 6.0) * 50.0, 1e-12);
}
} // namespace
