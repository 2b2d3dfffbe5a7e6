// Transposing up moves the top of the spectrum past the Nyquist limit:
// what lands there must be gone, not folded back into the band as tones
// that were never played, and what stays below must keep its level. Up to
// an octave the short frames read their input twice as densely, beyond it
// four times, and beyond two octaves through a lowered kernel.
#include "support/Signals.h"
#include "support/StretchDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

struct BandCase
{
    double hz;
    float semitones;
};

void PrintTo (const BandCase& c, std::ostream* os) { *os << c.hz << " Hz at " << c.semitones << " st"; }

// The output's level against the input's (dB) over a second of steady tone.
double levelDb (const BandCase& c)
{
    const auto clip = qortest::stereoSines ((int) (3 * kRate), kRate, c.hz, c.hz, 0.5f);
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
    EXPECT_LT (levelDb (GetParam()), -60.0);
}

// 25.5, 34, 68 and 70 kHz once moved.
INSTANTIATE_TEST_SUITE_P (Above, StretchBandLimit,
                          ::testing::Values (BandCase { 17000.0, 7.0f }, BandCase { 17000.0, 12.0f },
                                             BandCase { 17000.0, 24.0f }, BandCase { 7000.0, 40.0f }));

class StretchBandKept : public ::testing::TestWithParam<BandCase> {};

TEST_P (StretchBandKept, WhatStaysBelowKeepsItsLevel)
{
    EXPECT_NEAR (levelDb (GetParam()), 0.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Below, StretchBandKept,
                          ::testing::Values (BandCase { 12000.0, 7.0f }, BandCase { 5000.0, 12.0f },
                                             BandCase { 4000.0, 24.0f }, BandCase { 2000.0, 30.0f },
                                             BandCase { 18000.0, -12.0f }));
} // namespace
