// A bright steady tone through the stretcher: its upper partials lie above
// the crossover, in the short frames, and every period's edge rises as
// sharply as an attack. Frames reset at those edges land on different
// periods and put the partials out of step; the partials' levels then swing
// by most of their size. Transposed, the partials lie closer than the short
// frames resolve (2.2 bins): moving parts of the spectrum between them
// splits each partial's lobe and makes them beat.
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

// How far harmonic `k`'s level (moved by `ratio`) swings over [from, to) of
// `x`: the spread between its 5th and 95th percentile over 85 ms windows,
// against its mean (%).
double swingPercent (const juce::AudioBuffer<float>& x, int k, int from, int to, double ratio)
{
    constexpr int window = 4096, hop = 1024;
    std::vector<double> m;
    for (int at = from; at + window <= to; at += hop)
        m.push_back (magnitudeAt (x.getReadPointer (0, at), window, kFundamental * k * ratio));
    std::sort (m.begin(), m.end());
    double mean = 0.0;
    for (double v : m)
        mean += v;
    mean /= (double) m.size();
    return 100.0 * (m[m.size() * 95 / 100] - m[m.size() * 5 / 100]) / mean;
}

class StretchBrightTone : public ::testing::TestWithParam<qortest::StretchSetting> {};

TEST_P (StretchBrightTone, UpperPartialsHoldTheirLevel)
{
    const double rate = GetParam().rate;
    const double ratio = std::exp2 (GetParam().semitones / 12.0);
    const auto clip = sawtooth ((int) (6 * kRate));
    qortest::StretchDriver d (clip, kRate);
    d.stretch.setTransposeSemitones (GetParam().semitones);
    d.seed (0.0, rate);
    const int outputs = (int) (5.0 * kRate / rate);
    for (int done = 0; done < outputs; done += 512)
        d.segment (512, rate);
    const int from = (int) d.expectedOutputOf (0.5 * kRate), to = (int) d.expectedOutputOf (4.5 * kRate);
    ASSERT_GT (from, 0);
    ASSERT_GT (to, from);
    for (int k : { 14, 17, 20 })   // 1.5 to 2.2 kHz in the input
        EXPECT_LT (swingPercent (d.out, k, from, to, ratio), 25.0) << "harmonic " << k;
}

// Sped up by half (where the resets fell on every other period), slowed,
// and moved in pitch either way.
INSTANTIATE_TEST_SUITE_P (Settings, StretchBrightTone,
                          ::testing::Values (qortest::StretchSetting { 1.5, 0.0f }, qortest::StretchSetting { 1.0 / 1.5, 0.0f },
                                             qortest::StretchSetting { 1.0, 7.0f }, qortest::StretchSetting { 1.0, 12.0f },
                                             qortest::StretchSetting { 1.0, -7.0f }));
} // namespace
