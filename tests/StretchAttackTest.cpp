// Attacks in dense material through the stretcher: a drum-like groove over a
// steady bed keeps its hits sharp (10 to 90 % rise of the high band's
// envelope), with nothing of them heard before, and never falls into a
// hole, at the speeds and pitches of use. Sparse hits leave the bed steady
// long enough between them for the long frames to carry the whole band:
// those must give way before each hit.
#include "support/Signals.h"
#include "support/StretchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using qortest::StretchSetting;

constexpr double kRate = 48000.0;
constexpr int kFirstHit = 24000;

struct AttackCase
{
    StretchSetting setting;
    int hitEvery = 6000, hits = 12;
    bool brightBed = false;   // high steady tones under the hits, not two low sines
};

void PrintTo (const AttackCase& c, std::ostream* os)
{
    *os << "rate " << c.setting.rate << " st " << c.setting.semitones << ", a hit every " << c.hitEvery;
}

juce::AudioBuffer<float> groove (int hitEvery, int hits, bool brightBed)
{
    juce::AudioBuffer<float> b (2, kFirstHit + (hits + 2) * hitEvery);
    juce::Random rng (13);
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double t = i / kRate;
        double bed = 0.0;
        if (brightBed)
            for (double hz : { 2000.0, 3000.0, 4000.0 })
                bed += 0.08 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * t);
        else
            bed = 0.1 * (std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                         + std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t));
        const int since = (i - kFirstHit) % hitEvery;
        const double hit = i >= kFirstHit ? 0.6 * std::exp (-since / 600.0) * (rng.nextFloat() - 0.5f) : 0.0;
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, (float) (bed + hit));
    }
    return b;
}

// Envelope of the first difference (the high band), one value per ms.
std::vector<double> highEnvelope (const juce::AudioBuffer<float>& x)
{
    std::vector<double> env;
    const float* l = x.getReadPointer (0);
    for (int at = 1; at + 48 <= x.getNumSamples(); at += 48)
    {
        double s = 0.0;
        for (int k = at; k < at + 48; ++k)
            s += (double) (l[k] - l[k - 1]) * (l[k] - l[k - 1]);
        env.push_back (std::sqrt (s / 48.0));
    }
    return env;
}

class StretchAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P (StretchAttack, HitsStaySharpWithoutHoles)
{
    const auto c = GetParam().setting;
    const int hitEvery = GetParam().hitEvery, hits = GetParam().hits;
    const auto clip = groove (hitEvery, hits, GetParam().brightBed);
    qortest::StretchDriver d (clip);
    d.stretch.setTransposeSemitones (c.semitones);
    d.seed (4800.0, c.rate);
    const int total = (int) ((clip.getNumSamples() - 4800) / c.rate) + 8000;
    for (int done = 0; done < total; done += 512)
        d.segment (512, c.rate);

    const auto env = highEnvelope (d.out);
    std::vector<double> rises;
    for (int h = 1; h < hits; ++h)
    {
        const int expected = (int) (d.expectedOutputOf (kFirstHit + h * hitEvery) / 48.0);
        ASSERT_GT (expected, 40);
        ASSERT_LT (expected + 40, (int) env.size());
        const auto top = std::max_element (env.begin() + expected - 15, env.begin() + expected + 25);
        const int tp = (int) (top - env.begin());
        const double base = *std::min_element (env.begin() + tp - 30, top);
        const double p = *top - base;
        int t90 = tp;
        while (env[(size_t) t90] - base >= 0.9 * p)
            --t90;
        int t10 = t90;
        while (t10 > tp - 30 && env[(size_t) t10] - base > 0.1 * p)
            --t10;
        rises.push_back (t90 - t10);
        // Pre-echo: 10 to 40 ms before the hit stays 18 dB under its peak.
        const double before = *std::max_element (env.begin() + expected - 40, env.begin() + expected - 10);
        EXPECT_LT (before - base, 0.125 * p) << "pre-echo before hit " << h;
    }
    std::sort (rises.begin(), rises.end());
    EXPECT_LE (rises[rises.size() / 2], 5.0) << "median rise, ms";

    // The bed never drops out: no 5 ms window from the first hit to the last
    // falls 20 dB under it.
    const float bed = 0.1f;   // each tone's RMS is 0.1 / sqrt 2; together 0.1
    const int from = (int) d.expectedOutputOf (kFirstHit), to = (int) d.expectedOutputOf (kFirstHit + (hits - 1) * hitEvery);
    for (int at = from; at + 240 <= to; at += 240)
        ASSERT_GT (qortest::rms (d.out.getReadPointer (0, at), 240), 0.1f * bed) << "hole at output " << at;
}

INSTANTIATE_TEST_SUITE_P (SpeedsAndPitches, StretchAttack,
                          ::testing::Values (AttackCase { { 0.5, 0.0f } }, AttackCase { { 1.5, 0.0f } }, AttackCase { { 2.0, 0.0f } },
                                             AttackCase { { 1.0, 7.0f } }, AttackCase { { 1.0, 12.0f } }, AttackCase { { 1.0, 0.0f } },
                                             AttackCase { { 0.5, 0.0f }, 30000, 6 }, AttackCase { { 1.5, 0.0f }, 30000, 6 },
                                             AttackCase { { 2.0, 0.0f }, 30000, 6 }, AttackCase { { 0.5, 0.0f }, 30000, 6, true },
                                             AttackCase { { 1.5, 0.0f }, 30000, 6, true }, AttackCase { { 2.0, 0.0f }, 30000, 6, true }));
} // namespace
