// The chain after the mix: order, resets, knob mappings and the offline pass.
#include "dsp/EffectChain.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// A saturation setting in percent and the drive and output level it should produce.
struct KnobCase
{
    float sat;
    double inputDrive, outputLevel;
};

class TapeKnobs : public ::testing::TestWithParam<KnobCase> {};

TEST_P (TapeKnobs, GiveTheNineValues)
{
    const auto c = GetParam();
    // Saturation is passed as 0..1 with the other two arguments fixed. Drive rises linearly: 0.35
    // + 0.4 * 0.35 = 0.49.
    const auto p = qor::tapeParamsFor (c.sat * 0.01f, 0.25f, 1);
    EXPECT_NEAR (p.inputDrive, c.inputDrive, 1e-6);
    EXPECT_NEAR (p.outputLevel, c.outputLevel, 1e-4);
    EXPECT_NEAR (p.compandAmount, 0.375, 1e-6);
    // Exact comparisons: these values must come back unchanged whatever the saturation.
    EXPECT_EQ (p.bias, 0.5);
    EXPECT_EQ (p.flutterDepth, 0.4);
    EXPECT_EQ (p.headBumpFreq, 0.378);
}

INSTANTIATE_TEST_SUITE_P (Table, TapeKnobs,
                          ::testing::Values (KnobCase { 0.0f, 0.35, 0.62 }, KnobCase { 100.0f, 0.75, 0.25 },
                                             KnobCase { 35.0f, 0.49, 0.5206 }));

TEST (TapeKnobs, SpeedOutsideTheTableIsClamped)
{
    // An index of 7 gives the top table entry (0.55) and -2 the bottom one (0.25).
    EXPECT_EQ (qor::tapeParamsFor (0.3f, 0.3f, 7).flutterDepth, 0.55);
    EXPECT_EQ (qor::tapeParamsFor (0.3f, 0.3f, -2).flutterDepth, 0.25);
}

struct DriveCase
{
    float hicut, duck, expected;
};

class HighCutDrive : public ::testing::TestWithParam<DriveCase> {};

TEST_P (HighCutDrive, MovesUpToTwoOctavesWithinLimits)
{
    // The high cut moves by 2 * duck octaves, capped at 20000 Hz with a floor of 1000 Hz: 3000 at
    // 0.5 is one octave up, 6000; 8000 at 1.0 would be 32000 and caps. 1000 at -1 stays 1000.
    EXPECT_FLOAT_EQ (qor::drivenHighCut (GetParam().hicut, GetParam().duck), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Table, HighCutDrive,
                          ::testing::Values (DriveCase { 8000.0f, 1.0f, 20000.0f }, DriveCase { 8000.0f, -1.0f, 2000.0f },
                                             DriveCase { 1000.0f, -1.0f, 1000.0f }, DriveCase { 8000.0f, 0.0f, 8000.0f },
                                             DriveCase { 3000.0f, 0.5f, 6000.0f }));

// Default settings leave everything off: the samples come out bit-identical and no flavor is
// active (-1).
TEST (EffectChain, OffAndOffLeavesTheBlockUntouched)
{
    qor::EffectChain chain;
    chain.prepare (48000.0);
    auto b = qortest::stereoSines (4800, 48000.0);
    const auto original = b;
    chain.process ({}, b.getWritePointer (0), b.getWritePointer (1), 4800);
    EXPECT_EQ (qortest::maxAbsDiff (b.getReadPointer (0), original.getReadPointer (0), 4800), 0.0f);
    EXPECT_EQ (chain.tapeFlavorNow, -1);
}

TEST (EffectChain, ReturningToAFlavorStartsItAfresh)
{
    qor::EffectChain chain;
    chain.prepare (48000.0);
    qor::ChainSettings s;
    s.tape = true;
    auto b = qortest::stereoSines (2000, 48000.0);
    chain.process (s, b.getWritePointer (0), b.getWritePointer (1), 2000);
    // With the default flavor the smooth stage runs, so its write position has moved.
    EXPECT_NE (chain.tapeSmoothStage.leftChannel().writePos, 0);

    s.flavor = qor::flavorClassic;
    chain.process (s, b.getWritePointer (0), b.getWritePointer (1), 2000);
    EXPECT_EQ (chain.tapeFlavorNow, qor::flavorClassic);

    s.flavor = qor::flavorSmooth;
    // A zero-sample block is enough: switching back to smooth resets that stage, zeroing its
    // buffer and write position.
    chain.process (s, b.getWritePointer (0), b.getWritePointer (1), 0);
    EXPECT_EQ (chain.tapeSmoothStage.leftChannel().writePos, 0);
    for (float v : chain.tapeSmoothStage.leftChannel().buf)
        ASSERT_EQ (v, 0.0f);
}

TEST (EffectChain, TapeOffForgetsTheFlavor)
{
    qor::EffectChain chain;
    chain.prepare (48000.0);
    qor::ChainSettings s;
    s.tape = true;
    s.flavor = qor::flavorModern;
    auto b = qortest::stereoSines (512, 48000.0);
    chain.process (s, b.getWritePointer (0), b.getWritePointer (1), 512);
    // Turning tape off clears the active flavor, so turning it on again starts that flavor from a
    // reset stage.
    s.tape = false;
    chain.process (s, b.getWritePointer (0), b.getWritePointer (1), 512);
    EXPECT_EQ (chain.tapeFlavorNow, -1);
}

TEST (OfflineChain, BlendsTheDryClipByMixReadingItBackwardsWhenReversed)
{
    // The clip ramps from 0.01 to 1.0, and the rendered buffer is a constant 0.2 and twice as
    // long.
    juce::AudioBuffer<float> clip (2, 100);
    for (int i = 0; i < 100; ++i)
        for (int c = 0; c < 2; ++c)
            clip.setSample (c, i, (float) (i + 1) / 100.0f);
    juce::AudioBuffer<float> rendered (2, 200);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (rendered.getWritePointer (c), 0.2f, 200);

    qor::OfflineChainInput in;
    in.clip = &clip;
    in.clipLength = 100;
    in.mix = 50.0f;
    in.reverse = true;
    in.input = true;
    qor::applyOfflineChain (rendered, in);
    // At mix 50 the rendered signal is halved to 0.1 and half of the reversed clip is added:
    // sample 0 takes the clip's last value, 1.0, and sample 99 its first, 0.01.
    EXPECT_FLOAT_EQ (rendered.getSample (0, 0), 0.1f + 0.5f * 1.0f);      // half the clip's last sample
    EXPECT_FLOAT_EQ (rendered.getSample (1, 99), 0.1f + 0.5f * 0.01f);
    // Past clipLength only the halved rendered signal is left.
    EXPECT_FLOAT_EQ (rendered.getSample (0, 150), 0.1f);                   // past the clip

    juce::AudioBuffer<float> full (2, 10);
    full.clear();
    // At mix 100 the dry clip gets no share, so a silent buffer stays silent.
    in.mix = 100.0f;
    qor::applyOfflineChain (full, in);
    EXPECT_EQ (full.getSample (0, 0), 0.0f);
}

TEST (OfflineChain, AppliesTheOutputGainLast)
{
    auto b = qortest::stereoSines (1000, 48000.0);
    const auto original = b;
    qor::OfflineChainInput in;
    in.outDb = -6.0f;
    qor::applyOfflineChain (b, in);
    // -6 dB is a factor of 10^(-6/20) = 10^-0.3, about 0.501.
    EXPECT_NEAR (b.getSample (0, 10), original.getSample (0, 10) * std::pow (10.0f, -0.3f), 1e-6f);
}

TEST (OfflineChain, MatchesTheLiveChainOnFreshStages)
{
    qor::ChainSettings s;
    s.eq = true;
    s.locut = 120.0f;
    s.hicut = 9000.0f;
    s.tape = true;
    s.flavor = qor::flavorModern;
    auto live = qortest::stereoSines (9600, 48000.0);
    auto offline = live;
    qor::EffectChain chain;
    chain.prepare (48000.0);
    chain.process (s, live.getWritePointer (0), live.getWritePointer (1), 9600);
    qor::OfflineChainInput in;
    in.chain = s;
    qor::applyOfflineChain (offline, in);
    // A freshly prepared chain and the offline pass with the same settings must agree to within
    // 1e-6 across the whole block.
    EXPECT_LT (qortest::maxAbsDiff (live.getReadPointer (0), offline.getReadPointer (0), 9600), 1.0e-6f);
}
} // namespace
