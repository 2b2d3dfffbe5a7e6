// A bright steady tone through the stretcher: its upper partials lie above
// the crossover and lie closer together than the short frames there
// resolve, and every period's edge rises as sharply as an attack. Frames
// reset at those edges, or partials whose lobes are moved apart in pieces,
// put the partials out of step, and their levels swing by most of their
// size. Held steady and only stretched, the tone is carried whole by the
// long frames.
#include "support/StretchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
// A sawtooth's spectrum: 40 harmonics of `f0` falling as 1 / k.
juce::AudioBuffer<float> sawtooth (int n, double f0)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        double s = 0.0;
        for (int k = 1; k <= 40; ++k)
            s += 0.3 / k * std::sin (2.0 * juce::MathConstants<double>::pi * f0 * k * i / kRate);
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

// How far the level at `hz` swings over [from, to) of `x`: the spread
// between its 5th and 95th percentile over 85 ms windows, against its mean
// (%).
double swingPercent (const juce::AudioBuffer<float>& x, double hz, int from, int to)
{
    constexpr int window = 4096, hop = 1024;
    std::vector<double> m;
    for (int at = from; at + window <= to; at += hop)
        m.push_back (magnitudeAt (x.getReadPointer (0, at), window, hz));
    std::sort (m.begin(), m.end());
    double mean = 0.0;
    for (double v : m)
        mean += v;
    mean /= (double) m.size();
    return 100.0 * (m[m.size() * 95 / 100] - m[m.size() * 5 / 100]) / mean;
}

struct ToneCase
{
    qortest::StretchSetting setting;
    double f0;
    double limit = 25.0;   // % swing
};

void PrintTo (const ToneCase& c, std::ostream* os) { *os << c.f0 << " Hz, rate " << c.setting.rate << " st " << c.setting.semitones; }

class StretchBrightTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P (StretchBrightTone, UpperPartialsHoldTheirLevel)
{
    const auto c = GetParam();
    const double rate = c.setting.rate;
    const double ratio = std::exp2 (c.setting.semitones / 12.0);
    const auto clip = sawtooth ((int) (6 * kRate), c.f0);
    qortest::StretchDriver d (clip, kRate);
    d.stretch.setTransposeSemitones (c.setting.semitones);
    d.seed (0.0, rate);
    const int outputs = (int) (5.0 * kRate / rate);
    for (int done = 0; done < outputs; done += 512)
        d.segment (512, rate);
    const int from = (int) d.expectedOutputOf (0.5 * kRate), to = (int) d.expectedOutputOf (4.5 * kRate);
    ASSERT_GT (from, 0);
    ASSERT_GT (to, from);
    for (double hz : { 1540.0, 1870.0, 2200.0 })   // harmonics 14, 17 and 20 at 110 Hz
    {
        const double k = std::round (hz / c.f0);
        EXPECT_LT (swingPercent (d.out, c.f0 * k * ratio, from, to), c.limit) << "harmonic " << k;
    }
}

// At 110 Hz sped up by half (where the resets fell on every other period),
// slowed, and moved in pitch either way; at 100 and 110 Hz moved up 3 st,
// where the band lost a dB in one interval and none in the next, and a
// level gain that followed each interval swung the partials by 8 to 10 %;
// moved down, where the short frames' grains read too little input to
// resolve the partials and they beat (15 to 60 %) until the long frames
// carried steady stretches moved in pitch too; at 220 Hz, where a period is
// shorter than the test's old same-edge span and not every edge rises past
// it. Only stretched, a steady tone is carried whole by the long frames,
// which resolve its partials down to 55 Hz, where they lie closer than the
// short frames' bins (before, 55 Hz slowed to two thirds swung 123 %).
INSTANTIATE_TEST_SUITE_P (
    Settings, StretchBrightTone,
    ::testing::Values (ToneCase { { 1.5, 0.0f }, 110.0, 3.0 }, ToneCase { { 1.0 / 1.5, 0.0f }, 110.0, 3.0 },
                       ToneCase { { 1.0, 7.0f }, 110.0, 1.0 }, ToneCase { { 1.0, 12.0f }, 110.0 },
                       ToneCase { { 1.0, 3.0f }, 100.0, 5.0 }, ToneCase { { 1.0, 3.0f }, 110.0, 5.0 },
                       ToneCase { { 1.0, -7.0f }, 110.0, 3.0 }, ToneCase { { 1.0, -7.0f }, 80.0, 3.0 },
                       ToneCase { { 1.0, -3.0f }, 100.0, 3.0 }, ToneCase { { 1.5, 0.0f }, 220.0, 3.0 },
                       ToneCase { { 1.0 / 1.5, 0.0f }, 220.0, 3.0 }, ToneCase { { 1.0, 7.0f }, 220.0 },
                       ToneCase { { 1.5, 0.0f }, 55.0, 3.0 }, ToneCase { { 1.0 / 1.5, 0.0f }, 55.0, 3.0 },
                       ToneCase { { 0.5, 0.0f }, 55.0, 3.0 }));

// From the tone's start through the long frames taking it over from the
// short ones (a block or two later), its upper partials never dip: both
// carry them in phase while one fades into the other. Each in its own
// phase, partials dipped by up to 12 dB there.
struct TakeoverCase
{
    qortest::StretchSetting setting;
    double fromSeconds = 0.1;   // of the input
};

void PrintTo (const TakeoverCase& c, std::ostream* os) { qortest::PrintTo (c.setting, os); }

class StretchTakeover : public ::testing::TestWithParam<TakeoverCase> {};

TEST_P (StretchTakeover, UpperPartialsNeverDip)
{
    const auto c = GetParam();
    const double rate = c.setting.rate;
    const double ratio = std::exp2 (c.setting.semitones / 12.0);
    const auto clip = sawtooth ((int) (3 * kRate), 110.0);
    qortest::StretchDriver d (clip, kRate);
    d.stretch.setTransposeSemitones (c.setting.semitones);
    d.seed (0.0, rate);
    for (int done = 0; done < (int) (2.5 * kRate / rate); done += 512)
        d.segment (512, rate);
    const int from = (int) d.expectedOutputOf (c.fromSeconds * kRate), to = (int) d.expectedOutputOf (1.5 * kRate);
    for (int k : { 14, 17, 20 })
    {
        double least = 1.0e9, most = 0.0;
        for (int at = from; at < to; at += 256)
        {
            const double m = magnitudeAt (d.out.getReadPointer (0, at), 2048, 110.0 * k * ratio);
            least = std::min (least, m);
            most = std::max (most, m);
        }
        EXPECT_GT (20.0 * std::log10 (least / most), -3.0) << "harmonic " << k;
    }
}

// Only stretched, and moved down or a little up in pitch, where the long
// frames take steady stretches over too. Moved down, the short frames
// still carry the tone's first 150 ms (its start is an attack, which the
// long frames leave to them) and beat there by up to 4 dB: their grains
// read too little input to resolve partials 110 Hz apart. There the test
// starts after them.
INSTANTIATE_TEST_SUITE_P (Settings, StretchTakeover,
                          ::testing::Values (TakeoverCase { { 1.0 / 1.5, 0.0f } }, TakeoverCase { { 1.0, 0.0f } },
                                             TakeoverCase { { 1.5, 0.0f } }, TakeoverCase { { 1.0, 3.0f } },
                                             TakeoverCase { { 1.0, -3.0f }, 0.2 }, TakeoverCase { { 1.0, -7.0f }, 0.2 }));
} // namespace
