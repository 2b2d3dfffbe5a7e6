// A bright steady tone through the stretcher: its upper partials lie above
// the crossover, in the short frames, and every period's edge rises as
// sharply as an attack. Frames reset at those edges while only stretching
// land on different periods and put the partials out of step; the partials'
// levels then swing by most of their size.
#include "support/StretchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kFundamental = 110.0;

// A sawtooth's spectrum: 40 harmonics of 110 Hz falling as 1 / k.
juce::AudioBuffer<float> sawtooth (int n)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        double s = 0.0;
        for (int k = 1; k <= 40; ++k)
            s += 0.3 / k * std::sin (2.0 * juce::MathConstants<double>::pi * kFundamental * k * i / kRate);
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, (float) s);
    }
    return b;
}

double magnitudeAt (const float* x, int n, double hz)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / n);
        const double a = 2.0 * juce::MathConstants<double>::pi * hz * i / kRate;
        re += w * x[i] * std::cos (a);
        im -= w * x[i] * std::sin (a);
    }
    return std::hypot (re, im);
}

// How far harmonic `k`'s level swings over [from, to) of `x`: the spread
// between its 5th and 95th percentile over 85 ms windows, against its mean (%).
double swingPercent (const juce::AudioBuffer<float>& x, int k, int from, int to)
{
    constexpr int window = 4096, hop = 1024;
    std::vector<double> m;
    for (int at = from; at + window <= to; at += hop)
        m.push_back (magnitudeAt (x.getReadPointer (0, at), window, kFundamental * k));
    std::sort (m.begin(), m.end());
    double mean = 0.0;
    for (double v : m)
        mean += v;
    mean /= (double) m.size();
    return 100.0 * (m[m.size() * 95 / 100] - m[m.size() * 5 / 100]) / mean;
}

class StretchBrightTone : public ::testing::TestWithParam<double> {};

TEST_P (StretchBrightTone, UpperPartialsHoldTheirLevel)
{
    const double rate = GetParam();
    const auto clip = sawtooth ((int) (6 * kRate));
    qortest::StretchDriver d (clip, kRate);
    d.seed (0.0, rate);
    const int outputs = (int) (5.0 * kRate / rate);
    for (int done = 0; done < outputs; done += 512)
        d.segment (512, rate);
    const int from = (int) d.expectedOutputOf (0.5 * kRate), to = (int) d.expectedOutputOf (4.5 * kRate);
    ASSERT_GT (from, 0);
    ASSERT_GT (to, from);
    for (int k : { 14, 17, 20 })   // 1.5 to 2.2 kHz
        EXPECT_LT (swingPercent (d.out, k, from, to), 25.0) << "harmonic " << k;
}

// Sped up by half (where the resets fell on every other period) and slowed.
INSTANTIATE_TEST_SUITE_P (Rates, StretchBrightTone, ::testing::Values (1.5, 1.0 / 1.5));
} // namespace
