// The filter strip against the analytic responses of its sections.
#include "dsp/tone/EqStage.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <complex>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// Gain in dB at f, from the stage's impulse response.
double measuredGainDb (qor::EqStage& eq, double f)
{
    // An impulse 2^17 samples long; the filtered result is its impulse response, truncated there.
    std::vector<float> l (1 << 17, 0.0f), r (1 << 17, 0.0f);
    l[0] = r[0] = 1.0f;
    eq.process (l.data(), r.data(), (int) l.size());
    std::complex<double> h {};
    // Angular frequency in radians per sample.
    const double w = 2.0 * kPi * f / kRate;
    for (size_t n = 0; n < l.size(); ++n)
        h += (double) l[n] * std::polar (1.0, -w * (double) n);
    return 20.0 * std::log10 (std::abs (h));
}

// Bilinear Butterworth of the given order, as the sections realise it.
double butterworthDb (double f, double fc, int order, bool highPass)
{
    // Bilinear pre-warping: the ratio of tangents replaces f / fc, and a high pass uses its
    // reciprocal. An order-N Butterworth gives 1 / (1 + x^2N) in power, so -3.01 dB at the cutoff
    // for every order.
    const double ratio = std::tan (kPi * f / kRate) / std::tan (kPi * fc / kRate);
    const double x = highPass ? 1.0 / ratio : ratio;
    return -10.0 * std::log10 (1.0 + std::pow (x, 2.0 * order));
}

struct CutCase
{
    bool highPass;
    int slope;
    float cutoff;
};

class EqCut : public ::testing::TestWithParam<CutCase> {};

TEST_P (EqCut, MatchesTheButterworthResponse)
{
    const auto c = GetParam();
    // Slope 0 is a first-order section, and slope k is k second-order sections, order 2k: slope 3
    // is sixth order.
    const int order = c.slope == 0 ? 1 : 2 * c.slope;
    for (double ratio : { 0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0 })
    {
        qor::EqStage eq;
        eq.prepare (kRate);
        // The side not under test is set to its off edge, 20 Hz or 20000 Hz.
        if (c.highPass)
            eq.setParams (c.cutoff, 20000.0f, c.slope, 1, 0.0f, false);
        else
            eq.setParams (20.0f, c.cutoff, 1, c.slope, 0.0f, false);
        const double f = c.cutoff * ratio;
        // Skips frequencies too low to resolve or near Nyquist, 24000 Hz: 12000 Hz * 4 would be
        // 48000.
        if (f < 5.0 || f > 23000.0)
            continue;
        const double expected = butterworthDb (f, c.cutoff, order, c.highPass);
        // Deep stopband values are left out, where float rounding dominates the measurement.
        if (expected < -80.0)
            continue;
        // The allowance grows with depth: at -40 dB it is 0.05 + 0.08 = 0.13 dB.
        EXPECT_NEAR (measuredGainDb (eq, f), expected, 0.05 + 0.002 * std::abs (expected))
            << (c.highPass ? "low cut " : "high cut ") << c.cutoff << " Hz, slope " << c.slope << ", at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (SlopesAndSides, EqCut,
                          ::testing::Values (CutCase { true, 0, 200.0f }, CutCase { true, 1, 200.0f }, CutCase { true, 2, 500.0f },
                                             CutCase { true, 3, 80.0f }, CutCase { true, 4, 1000.0f },
                                             CutCase { false, 0, 5000.0f }, CutCase { false, 1, 2000.0f }, CutCase { false, 2, 8000.0f },
                                             CutCase { false, 3, 3000.0f }, CutCase { false, 4, 12000.0f }));

struct ToneCase
{
    const char* what;
    float tone;
    bool shelf;
    double freq;
    double expectedDb;
    double tolerance;
};

class EqTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P (EqTone, TiltsOrShelvesAsSet)
{
    const auto c = GetParam();
    qor::EqStage eq;
    eq.prepare (kRate);
    // Both cuts sit at their off edges, so only tone shapes the response.
    eq.setParams (20.0f, 20000.0f, 1, 1, c.tone, c.shelf);
    EXPECT_NEAR (measuredGainDb (eq, c.freq), c.expectedDb, c.tolerance) << c.what;
}

// Tilt pivots at 700 Hz and reaches ±6 dB at the ends for ±100, scaling linearly (-50 gives -3 dB,
// 1 % gives 0.06 dB). The shelf has half its gain, 3 dB, at 2000 Hz and leaves the lows alone.
INSTANTIATE_TEST_SUITE_P (
    Table, EqTone,
    ::testing::Values (ToneCase { "tilt +100 at the pivot", 100.0f, false, 700.0, 0.0, 0.01 },
                       ToneCase { "tilt +100 lows", 100.0f, false, 20.0, -6.0, 0.1 },
                       ToneCase { "tilt +100 highs", 100.0f, false, 20000.0, 6.0, 0.15 },
                       ToneCase { "tilt -50 highs", -50.0f, false, 20000.0, -3.0, 0.1 },
                       ToneCase { "shelf +100 at its corner", 100.0f, true, 2000.0, 3.0, 0.01 },
                       ToneCase { "shelf +100 highs", 100.0f, true, 20000.0, 6.0, 0.2 },
                       ToneCase { "shelf +100 leaves lows", 100.0f, true, 50.0, 0.0, 0.01 },
                       ToneCase { "tone 1 % is 0.06 dB", 1.0f, false, 20000.0, 0.06, 0.005 }));

struct PassCase
{
    const char* what;
    float low, high, tone;
    bool passes;
};

class EqPassThrough : public ::testing::TestWithParam<PassCase> {};

TEST_P (EqPassThrough, IsExactAtTheOffThresholds)
{
    const auto c = GetParam();
    qor::EqStage eq;
    eq.prepare (kRate);
    eq.setParams (c.low, c.high, 4, 4, c.tone, false);
    std::vector<float> l (4096), r (4096);
    // A fixed seed keeps the noise the same on every run.
    juce::Random rng (1);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = rng.nextFloat() - 0.5f;
    const auto original = l;
    eq.process (l.data(), r.data(), (int) l.size());
    // Exact equality: below each threshold the stage must leave the samples bit-identical. 21 Hz,
    // 19500 Hz and 0.8 % still pass untouched; 22 Hz, 19499 Hz and 1 % do not.
    EXPECT_EQ (l == original, c.passes) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Table, EqPassThrough,
                          ::testing::Values (PassCase { "defaults", 20.0f, 20000.0f, 0.0f, true },
                                             PassCase { "low cut 21 Hz", 21.0f, 20000.0f, 0.0f, true },
                                             PassCase { "low cut 22 Hz", 22.0f, 20000.0f, 0.0f, false },
                                             PassCase { "high cut 19500 Hz", 20.0f, 19500.0f, 0.0f, true },
                                             PassCase { "high cut 19499 Hz", 20.0f, 19499.0f, 0.0f, false },
                                             PassCase { "tone 0.8 %", 20.0f, 20000.0f, 0.8f, true },
                                             PassCase { "tone 1 %", 20.0f, 20000.0f, 1.0f, false }));

TEST (EqStage, RecomputesCoefficientsOnlyWhenArgumentsChange)
{
    qor::EqStage eq;
    eq.prepare (kRate);
    eq.setParams (100.0f, 5000.0f, 2, 3, 10.0f, true);
    // An identical repeat does not recompute; the tone change from 10 to 10.5 does.
    eq.setParams (100.0f, 5000.0f, 2, 3, 10.0f, true);
    EXPECT_EQ (eq.coefficientUpdates(), 1);
    eq.setParams (100.0f, 5000.0f, 2, 3, 10.5f, true);
    EXPECT_EQ (eq.coefficientUpdates(), 2);
    // A new rate forces a recompute even though the arguments are unchanged.
    eq.prepare (44100.0);
    eq.setParams (100.0f, 5000.0f, 2, 3, 10.5f, true);
    EXPECT_EQ (eq.coefficientUpdates(), 3);
    // The section counts equal the slope arguments given, 2 and 3.
    EXPECT_EQ (eq.lowCutSectionCount(), 2);
    EXPECT_EQ (eq.highCutSectionCount(), 3);
}

TEST (EqStage, MonoFiltersLikeTheLeftOfAStereoPair)
{
    qor::EqStage mono, stereo;
    for (auto* eq : { &mono, &stereo })
    {
        eq->prepare (kRate);
        eq->setParams (150.0f, 6000.0f, 3, 1, -40.0f, false);
    }
    std::vector<float> a (2048), l (2048), r (2048);
    juce::Random rng (2);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = l[i] = r[i] = rng.nextFloat() - 0.5f;
    // A null right pointer runs the stage in mono, and its output must match the stereo left
    // channel sample for sample.
    mono.process (a.data(), nullptr, (int) a.size());
    stereo.process (l.data(), r.data(), (int) l.size());
    EXPECT_EQ (a, l);
}
} // namespace
