// Levels through the stretcher at the speeds and pitches of use. A gliding
// tone inside the crossover between its two bands: both bands carry part of
// it, and unless they turn its phase alike the parts partly cancel (about
// 3 dB lost where the bands share it equally). Noise: frames whose phases
// drift apart add up in power only, and what that loses must be restored.
#include "support/Signals.h"
#include "support/StretchDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using qortest::StretchSetting;

constexpr double kRate = 48000.0;

// 1 kHz with a 5 Hz vibrato of 30 Hz either way, like a sung note.
juce::AudioBuffer<float> vibrato (int n)
{
    juce::AudioBuffer<float> b (2, n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i)
    {
        phase += 2.0 * juce::MathConstants<double>::pi * (1000.0 + 30.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 5.0 * i / kRate)) / kRate;
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, (float) (0.3 * std::sin (phase)));
    }
    return b;
}

// Plays `clip` from its start through the stretcher at `rate` and
// `semitones` and gives the level change (dB) of `channel` over `seconds` of
// input from 0.5 s on, against the same stretch of the input.
double levelChangeDb (const juce::AudioBuffer<float>& clip, double sampleRate, double rate, float semitones,
                      double seconds, int channel = 0)
{
    qortest::StretchDriver d (clip, sampleRate);
    d.stretch.setTransposeSemitones (semitones);
    d.seed (0.0, rate);
    const int first = (int) (0.5 * sampleRate), span = (int) (seconds * sampleRate);
    const int total = (int) ((first + span + sampleRate) / rate);
    for (int done = 0; done < total; done += 512)
        d.segment (512, rate);

    const int from = (int) d.expectedOutputOf (first), length = (int) (span / rate);
    if (from <= 0 || from + length > d.out.getNumSamples() || first + span > clip.getNumSamples())
        return std::nan ("");
    const float in = qortest::rms (clip.getReadPointer (channel, first), span);
    const float out = qortest::rms (d.out.getReadPointer (channel, from), length);
    return 20.0 * std::log10 (out / in);
}

class StretchCrossover : public ::testing::TestWithParam<StretchSetting> {};

TEST_P (StretchCrossover, AGlidingToneKeepsItsLevel)
{
    const auto c = GetParam();
    // Whole vibrato cycles well inside the clip.
    EXPECT_NEAR (levelChangeDb (vibrato ((int) (4 * kRate)), kRate, c.rate, c.semitones, 2.0), 0.0, 1.5) << "level change, dB";
}

// A steady tone anywhere in or near the crossover, moved in pitch or time,
// keeps its level: the bands' turns agree where they meet (also when the
// short frames do not fall on the long frames' points, as at 22.05 kHz), and
// must not beat against each other in between.
TEST (StretchCrossoverTones, SteadyTonesKeepTheirLevel)
{
    struct Case { double sampleRate, hz, rate; float semitones; };
    const Case cases[] = { { 48000.0, 730.0, 1.0, 7.0f }, { 48000.0, 1030.0, 1.0, 7.0f }, { 48000.0, 1270.0, 1.0, 7.0f },
                           { 48000.0, 1030.0, 1.0, -5.0f }, { 48000.0, 1030.0, 1.0, 12.0f }, { 48000.0, 830.0, 0.5, 0.0f },
                           { 48000.0, 1170.0, 2.0, 0.0f }, { 48000.0, 1030.0, 1.5, 3.0f }, { 22050.0, 440.0, 1.0, 7.0f },
                           { 22050.0, 500.0, 1.0, 7.0f }, { 22050.0, 440.0, 1.0, -5.0f }, { 96000.0, 2130.0, 1.0, 7.0f } };
    for (const auto& c : cases)
    {
        const int n = (int) (3 * c.sampleRate);
        juce::AudioBuffer<float> clip (2, n);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                clip.setSample (ch, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * i / c.sampleRate)));
        EXPECT_NEAR (levelChangeDb (clip, c.sampleRate, c.rate, c.semitones, 1.5), 0.0, 1.0)
            << c.hz << " Hz at " << c.sampleRate << " Hz, rate " << c.rate << ", " << c.semitones << " st";
    }
}

TEST_P (StretchCrossover, NoiseKeepsItsLevel)
{
    const auto c = GetParam();
    const int n = (int) (4 * kRate);
    juce::AudioBuffer<float> clip (2, n);
    juce::Random rng (21);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            clip.setSample (ch, i, 0.3f * (rng.nextFloat() - 0.5f));
    // Moved up, what lands above the Nyquist limit is gone: white noise
    // keeps 1 / ratio of its power.
    const double kept = c.semitones > 0.0f ? -10.0 * std::log10 (std::exp2 (c.semitones / 12.0)) : 0.0;
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (levelChangeDb (clip, kRate, c.rate, c.semitones, 2.0, ch), kept, 0.7) << "level change, dB, channel " << ch;
}

// Voiced syllables: 40 harmonics falling 6 dB an octave on a pitch that
// rises and falls through each 130 ms syllable (110 to 190 Hz and back),
// shaped by two formants gliding as between vowels (300 to 800 Hz and
// back, 2.2 down to 1.2 kHz), with 20 ms fades and 60 ms pauses.
juce::AudioBuffer<float> syllables (int n)
{
    juce::AudioBuffer<float> b (2, n);
    b.clear();
    const int syllable = (int) (0.13 * kRate), pause = (int) (0.06 * kRate), fade = (int) (0.02 * kRate);
    const double pi = juce::MathConstants<double>::pi;
    double phase = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const int at = i % (syllable + pause);
        if (at >= syllable)
            continue;
        const double t = (double) at / syllable, arch = std::sin (pi * t);
        const double f0 = 110.0 + 80.0 * arch, f1 = 300.0 + 500.0 * arch, f2 = 2200.0 - 1000.0 * t;
        phase += 2.0 * pi * f0 / kRate;
        double v = 0.0;
        for (int k = 1; k <= 40; ++k)
        {
            const double f = k * f0;
            const double shape = 0.2 + 3.0 * std::exp (-std::pow ((f - f1) / 100.0, 2.0)) + 2.0 * std::exp (-std::pow ((f - f2) / 150.0, 2.0));
            v += shape / k * std::sin (k * phase);
        }
        const double env = std::min ({ 1.0, (double) at / fade, (double) (syllable - at) / fade });
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, (float) (0.05 * env * v));
    }
    return b;
}

// Twenty whole syllables and their pauses, slowed and sped up. Sped up, the
// frames' phases drift apart on the glides, mostly inside the crossover,
// where each band's gain sees only its own part: 0.5 to 0.7 dB went missing
// at speeds from +75 to +150 %.
TEST (StretchSyllables, KeepTheirLevelAtEverySpeed)
{
    const auto clip = syllables ((int) (5 * kRate));
    for (double rate : { 0.5, 1.25, 1.75, 2.0, 2.5 })
        EXPECT_NEAR (levelChangeDb (clip, kRate, rate, 0.0f, 3.8), 0.0, 0.3) << "level change, dB, rate " << rate;
}

// Low tones and chords moved in pitch keep their level. The long frames move
// each peak's region by whole bins, which leaves a partial up to half a bin
// off inside the frames; their overlap then lost up to 0.8 dB (a 150 Hz tone
// down 5 st, 110 Hz up 3 st), and a quarter to half a decibel on most
// material.
TEST (StretchPitchLevel, LowTonesAndChordsKeepTheirLevel)
{
    struct Case { double hz; float semitones; bool chord; };
    const Case cases[] = { { 110.0, 3.0f, false }, { 150.0, -5.0f, false }, { 110.0, 7.0f, false }, { 110.0, -5.0f, false },
                           { 150.0, 7.0f, true }, { 150.0, -5.0f, true }, { 700.0, -5.0f, true } };
    for (const auto& c : cases)
    {
        const int n = (int) (3 * kRate);
        juce::AudioBuffer<float> clip (2, n);
        const double ratios[] = { 1.0, 1.26, 1.5 };   // a major triad
        for (int i = 0; i < n; ++i)
        {
            double v = 0.0;
            for (int k = 0; k < (c.chord ? 3 : 1); ++k)
                v += std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * ratios[k] * i / kRate);
            for (int ch = 0; ch < 2; ++ch)
                clip.setSample (ch, i, (float) ((c.chord ? 0.1 : 0.3) * v));
        }
        EXPECT_NEAR (levelChangeDb (clip, kRate, 1.0, c.semitones, 1.5), 0.0, 0.2)
            << c.hz << " Hz" << (c.chord ? " chord" : "") << ", " << c.semitones << " st";
    }
}

INSTANTIATE_TEST_SUITE_P (SpeedsAndPitches, StretchCrossover,
                          ::testing::Values (StretchSetting { 0.5, 0.0f }, StretchSetting { 1.5, 0.0f }, StretchSetting { 2.0, 0.0f },
                                             StretchSetting { 1.0, 7.0f }, StretchSetting { 1.0, -5.0f }));
} // namespace
