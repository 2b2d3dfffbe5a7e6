// Transposing up moves the top of the spectrum past the Nyquist limit:
// what lands there must be gone, not folded back into the band as tones
// that were never played, and what stays below must keep its level. Up to
// an octave the short frames read their input twice as densely, beyond it
// four times, and beyond two octaves through a lowered kernel. Far past
// any of that, the output stays sound.
#include "support/Signals.h"
#include "support/StretchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

struct BandCase
{
    double hz;
    float semitones;
    bool withAttacks = false;   // bursts in the right channel: frames reset at each
};

void PrintTo (const BandCase& c, std::ostream* os)
{
    *os << c.hz << " Hz at " << c.semitones << " st" << (c.withAttacks ? ", with attacks" : "");
}

// The output's level against the input's (dB) over a second of steady tone.
double levelDb (const BandCase& c)
{
    auto clip = qortest::stereoSines ((int) (3 * kRate), kRate, c.hz, c.hz, c.withAttacks ? 0.05f : 0.5f);
    if (c.withAttacks)
        qortest::burstChannel (clip, 1, 9600);
    qortest::StretchDriver d (clip, kRate);
    d.stretch.setTransposeSemitones (c.semitones);
    d.seed (0.0, 1.0);
    for (int done = 0; done < (int) (2.5 * kRate); done += 512)
        d.segment (512, 1.0);
    const int from = (int) d.expectedOutputOf (0.75 * kRate), length = (int) kRate;
    const float in = qortest::rms (clip.getReadPointer (0, (int) (0.75 * kRate)), length);
    const float out = qortest::rms (d.out.getReadPointer (0, from), length);
    return 20.0 * std::log10 (std::max (out, 1.0e-9f) / in);
}

class StretchBandLimit : public ::testing::TestWithParam<BandCase> {};

TEST_P (StretchBandLimit, WhatPassesNyquistIsGone)
{
    // The grains leave 90 dB or more, with attacks near or not; read at the
    // plain spacing (no denser reads) they leave 65 to 86 dB.
    EXPECT_LT (levelDb (GetParam()), -85.0);
}

// 25.5, 34, 68 and 70 kHz once moved; held, and with attacks near.
INSTANTIATE_TEST_SUITE_P (Above, StretchBandLimit,
                          ::testing::Values (BandCase { 17000.0, 7.0f }, BandCase { 17000.0, 12.0f },
                                             BandCase { 17000.0, 24.0f }, BandCase { 7000.0, 40.0f },
                                             BandCase { 17000.0, 7.0f, true }, BandCase { 17000.0, 12.0f, true },
                                             BandCase { 17000.0, 24.0f, true }, BandCase { 7000.0, 40.0f, true }));

class StretchBandKept : public ::testing::TestWithParam<BandCase> {};

TEST_P (StretchBandKept, WhatStaysBelowKeepsItsLevel)
{
    EXPECT_NEAR (levelDb (GetParam()), 0.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Below, StretchBandKept,
                          ::testing::Values (BandCase { 12000.0, 7.0f }, BandCase { 5000.0, 12.0f },
                                             BandCase { 4000.0, 24.0f }, BandCase { 2000.0, 30.0f },
                                             BandCase { 18000.0, -12.0f }, BandCase { 12000.0, 7.0f, true },
                                             BandCase { 5000.0, 12.0f, true }, BandCase { 4000.0, 24.0f, true },
                                             BandCase { 2000.0, 30.0f, true }, BandCase { 18000.0, -12.0f, true }));
} // namespace

namespace
{
// The engine adds pitch, lane and sidechain: from -48 to +60 st, and the
// stretcher takes any positive factor. Far past what grains can hold, the
// output stays finite and no louder than the input allows.
TEST (StretchExtremes, AnyTranspositionStaysFiniteAndBounded)
{
    juce::AudioBuffer<float> clip (2, (int) (2 * kRate));
    juce::Random rng (5);
    for (int i = 0; i < clip.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            clip.setSample (c, i, 0.25f * (rng.nextFloat() - 0.5f) + 0.25f * (float) std::sin (0.05 * i));
    for (double factor : { 1.0e-6, 1.0 / 16.0, 0.5001, 2.0001, 4.0001, 32.0, 1.0e6 })
    {
        qortest::StretchDriver d (clip, kRate);
        d.stretch.setTransposeFactor ((float) factor);
        d.seed (0.0, 1.0);
        for (int done = 0; done < clip.getNumSamples(); done += 512)
            d.segment (512, 1.0);
        float peak = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < d.out.getNumSamples(); ++i)
            {
                const float v = d.out.getSample (c, i);
                ASSERT_TRUE (std::isfinite (v)) << "factor " << factor << " at " << i;
                peak = std::max (peak, std::abs (v));
            }
        EXPECT_LT (peak, 4.0f) << "factor " << factor;
    }
}
} // namespace
