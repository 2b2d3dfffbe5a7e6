// The stretcher's timing and pitch contract, measured on signals.
#include "host/AllocationCounter.h"
#include "support/Signals.h"
#include "support/PlaybackHarness.h"
#include "support/StretchDriver.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;

// At 48 kHz the default preset gives a 5760-sample block and a 1440-sample interval (120 ms and 30
// ms), with both latencies at half the block; at 44.1 kHz the same durations give 5292 and 1323
// samples.
TEST (Stretch, LatenciesFollowTheBlockAndInterval)
{
    qor::PhaseVocoderStretch s;
    s.presetDefault (2, 48000.0f);
    EXPECT_EQ (s.blockSamples(), 5760);
    EXPECT_EQ (s.intervalSamples(), 1440);
    EXPECT_EQ (s.inputLatency(), 2880);
    EXPECT_EQ (s.outputLatency(), 2880);
    s.presetDefault (2, 44100.0f);
    EXPECT_EQ (s.blockSamples(), 5292);
    EXPECT_EQ (s.intervalSamples(), 1323);
    // configure takes channels, block, interval and the split flag. With an odd block of 1001, the
    // input latency rounds up to 501, while the output latency is 500 plus one interval of 250,
    // the delay that split computation adds.
    s.configure (2, 1001, 250, true);
    EXPECT_EQ (s.inputLatency(), 501);
    EXPECT_EQ (s.outputLatency(), 500 + 250);
}

// At rate 1 without transposition the output is the clip, delayed exactly as
// the contract says.
TEST (Stretch, UnitRateReproducesTheClipAtTheContractPosition)
{
    // Two seconds of seeded white noise at up to ±0.25, so every bin carries signal and any
    // misplaced sample shows as error.
    juce::AudioBuffer<float> clip (2, 96000);
    juce::Random rng (5);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < clip.getNumSamples(); ++i)
            clip.setSample (c, i, (rng.nextFloat() - 0.5f) * 0.5f);

    qortest::StretchDriver d (clip);
    // Seeds the driver at input position 10000 with rate 1; 100 blocks of 512 give 51200 output
    // samples, more than the 45000 compared.
    d.seed (10000.0, 1.0);
    for (int b = 0; b < 100; ++b)
        d.segment (512, 1.0);

    // Past the fade-in, output k is clip position nextInput - Lin - Lout.
    double err = 0.0, sig = 0.0;
    for (int k = 6000; k < 45000; ++k)
    {
        // nextInputPos is a double, so it is rounded to the nearest clip sample; the two 2880s are
        // the latencies asserted for this preset above.
        const int q = (int) std::llround (d.nextInputPos[(size_t) k] - 2880 - 2880);
        for (int c = 0; c < 2; ++c)
        {
            const float e = d.out.getSample (c, k) - clip.getSample (c, q);
            err += (double) e * e;
            sig += (double) clip.getSample (c, q) * clip.getSample (c, q);
        }
    }
    // Clip energy over difference energy in dB, summed over both channels; above 60 means the
    // error energy stays below a millionth of the signal's.
    EXPECT_GT (10.0 * std::log10 (sig / err), 60.0);
}

// Silent stereo clip with a 480-sample burst of seeded noise (up to ±0.4) at each start; each
// start must leave 480 samples before the clip's end.
juce::AudioBuffer<float> burstClip (int length, const std::vector<int>& at)
{
    juce::AudioBuffer<float> clip (2, length);
    clip.clear();
    juce::Random rng (11);
    for (int start : at)
        for (int i = 0; i < 480; ++i)   // 10 ms
            for (int c = 0; c < 2; ++c)
                clip.setSample (c, start + i, (rng.nextFloat() - 0.5f) * 0.8f);
    return clip;
}

struct TimingCase
{
    // Playback rate handed to seed and to every segment.
    double rate;
    // Transposition in semitones, set before seeding.
    float semitones;
    bool changing;   // alternate rate or transposition every 1024 output samples
};

class StretchTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P (StretchTiming, BurstsLandWhereTheFormulaSays)
{
    const auto c = GetParam();
    std::vector<int> bursts;
    // Fourteen bursts 19200 samples (400 ms) apart, from 24000 to 273600; the 312000-sample clip
    // ends two spacings after the last.
    for (int q = 24000; q < 24000 + 14 * 19200; q += 19200)
        bursts.push_back (q);
    const auto clip = burstClip (24000 + 15 * 19200, bursts);

    qortest::StretchDriver d (clip);
    d.stretch.setTransposeSemitones (c.semitones);
    d.seed (4800.0, c.rate);
    // Output needed to cover the clip from the seek point at this rate, plus 8000 of margin: rate
    // 2 gives 153600 + 8000 = 161600 samples, and rate 0.5 gives 622400.
    const int total = (int) ((clip.getNumSamples() - 4800) / c.rate) + 8000;
    for (int done = 0, k = 0; done < total; done += 1024, ++k)
    {
        double r = c.rate;
        // Only odd segments change anything. A raised rate returns to c.rate on the next even
        // segment, but a transposition holds until the next odd one, so 12 st runs 12, 6, 6, -12,
        // -12, 6, … segment by segment.
        if (c.changing && k % 2 == 1)
        {
            if (c.semitones != 0.0f)
                d.stretch.setTransposeSemitones (k % 4 == 1 ? c.semitones * 0.5f : -c.semitones);
            else
                r = c.rate * 1.1;   // a motor gliding in steps, as the engine moves the rate
        }
        d.segment (1024, r);
    }

    for (int q : bursts)
    {
        // Middle of the 480-sample burst, the point whose output position the formula predicts.
        const double centre = q + 240.0;
        const double expected = d.expectedOutputOf (centre);
        // A burst that never reached the output would give no positive position.
        ASSERT_GT (expected, 0.0);
        // A 4800-sample window each side, clipped to the buffer. At rates up to 2.2 the bursts lie
        // over 8700 output samples apart, so each window holds one burst.
        const int from = std::max (0, (int) expected - 4800), to = std::min (d.out.getNumSamples(), (int) expected + 4800);
        double sum = 0.0, weighted = 0.0;
        for (int k = from; k < to; ++k)
        {
            // Energy of both channels at each output sample; the energy-weighted mean index is the
            // burst's centroid.
            const double e = (double) d.out.getSample (0, k) * d.out.getSample (0, k)
                             + (double) d.out.getSample (1, k) * d.out.getSample (1, k);
            sum += e;
            weighted += e * k;
        }
        ASSERT_GT (sum, 0.0) << "burst at " << q;
        // 96 samples is 2 ms at 48 kHz.
        EXPECT_NEAR (weighted / sum, expected, 96.0) << "burst at " << q << ", rate " << c.rate << ", st " << c.semitones;
    }
}

// Eight fixed cases of rate, pitch or both, then six where odd segments raise the rate by 10 % or
// move the transposition.
INSTANTIATE_TEST_SUITE_P (
    RatesAndPitches, StretchTiming,
    ::testing::Values (TimingCase { 0.5, 0, false }, TimingCase { 1.0, 0, false }, TimingCase { 2.0, 0, false },
                       TimingCase { 1.0, -12, false }, TimingCase { 1.0, 7, false }, TimingCase { 1.0, 12, false },
                       TimingCase { 0.5, 12, false }, TimingCase { 2.0, -12, false },
                       TimingCase { 0.5, 0, true }, TimingCase { 1.0, 0, true }, TimingCase { 2.0, 0, true },
                       TimingCase { 1.0, 7, true }, TimingCase { 1.0, 12, true }, TimingCase { 2.0, -12, true }));

double measuredFrequency (const float* x, int from, int to, double sampleRate)
{
    return qortest::PlaybackHarness::frequency (x, from, to, sampleRate);
}

struct PitchCase
{
    double rate;
    float semitones;
    double expectedHz;
    double inputHz = 440.0;   // above about 1.4 kHz the short frames carry it
    bool withAttacks = false;  // bursts in the right channel: frames reset at each
};

void PrintTo (const PitchCase& c, std::ostream* os)
{
    *os << c.inputHz << " Hz, rate " << c.rate << " st " << c.semitones << (c.withAttacks ? ", with attacks" : "");
}

class StretchPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P (StretchPitch, MeasuresWithinOneCent)
{
    const auto c = GetParam();
    // Eight seconds of a sine in both channels: level 0.05 when burstChannel adds bursts to
    // channel 1, 0.5 otherwise.
    auto clip = qortest::stereoSines (48000 * 8, kRate, c.inputHz, c.inputHz, c.withAttacks ? 0.05f : 0.5f);
    if (c.withAttacks)
        qortest::burstChannel (clip, 1, 9600);
    qortest::StretchDriver d (clip);
    d.stretch.setTransposeSemitones (c.semitones);
    d.seed (4800.0, c.rate);
    for (int b = 0; b < 120; ++b)
        d.segment (512, c.rate);
    // Only the left channel is measured, so the right channel's bursts can reach it only through
    // the stretcher. The span 12000 to 60000 is one second inside the 61440 samples produced.
    const double hz = measuredFrequency (d.out.getReadPointer (0), 12000, 60000, kRate);
    // Deviation in cents, 1200·log2 of the ratio; one cent at 440 Hz is about 0.25 Hz.
    EXPECT_NEAR (1200.0 * std::log2 (hz / c.expectedHz), 0.0, 1.0) << hz << " Hz";
}

// Each expectedHz is inputHz times 2^(st/12) whatever the rate: 0.75 at -12 st halves 440 to 220,
// and 3000 Hz up 7 st is about 4495 Hz.
INSTANTIATE_TEST_SUITE_P (Table, StretchPitch,
                          ::testing::Values (PitchCase { 1.0, 12.0f, 880.0 }, PitchCase { 2.0, 0.0f, 440.0 },
                                             PitchCase { 0.5, 0.0f, 440.0 }, PitchCase { 1.0, 7.0f, 440.0 * std::pow (2.0, 7.0 / 12.0) },
                                             PitchCase { 0.75, -12.0f, 220.0 },
                                             PitchCase { 1.0, 7.0f, 3000.0 * std::pow (2.0, 7.0 / 12.0), 3000.0 },
                                             PitchCase { 0.75, -12.0f, 1500.0, 3000.0 },
                                             PitchCase { 1.5, 19.0f, 2000.0 * std::pow (2.0, 19.0 / 12.0), 2000.0 },
                                             PitchCase { 1.0, -5.0f, 5000.0 * std::pow (2.0, -5.0 / 12.0), 5000.0 },
                                             PitchCase { 1.0, 7.0f, 3000.0 * std::pow (2.0, 7.0 / 12.0), 3000.0, true },
                                             PitchCase { 0.75, -12.0f, 1500.0, 3000.0, true },
                                             PitchCase { 1.5, 19.0f, 2000.0 * std::pow (2.0, 19.0 / 12.0), 2000.0, true },
                                             PitchCase { 1.0, -5.0f, 5000.0 * std::pow (2.0, -5.0 / 12.0), 5000.0, true }));

TEST (Stretch, AClipShorterThanTheLatencyPlaysAndEnds)
{
    // 2000 samples, less than the input latency; the output fades in over
    // the first block after a seek, so the burst sits late in the clip.
    const auto clip = burstClip (2000, { 1400 });
    qortest::StretchDriver d (clip);
    // Seeds at input 0; 60 blocks of 512 give 30720 outputs, well past the clip's end.
    d.seed (0.0, 1.0);
    for (int b = 0; b < 60; ++b)
        d.segment (512, 1.0);
    // 1640 is the burst's centre, 1400 + 240.
    const double expected = d.expectedOutputOf (1640.0);
    const float* l = d.out.getReadPointer (0);
    float peakNear = 0.0f;
    // Peak within 600 samples either side; the bursts reach ±0.4, so 0.05 shows the burst came
    // through.
    for (int k = (int) expected - 600; k < (int) expected + 600; ++k)
        peakNear = std::max (peakNear, std::abs (l[k]));
    EXPECT_GT (peakNear, 0.05f);
    // Every output from 20000 on must be exactly zero, so nothing is emitted once the clip and its
    // latencies are past.
    for (int k = 20000; k < d.out.getNumSamples(); ++k)
        ASSERT_EQ (l[k], 0.0f) << k;
}

TEST (Stretch, NeverAllocatesAfterConfigure)
{
    // presetDefault sits before start, so any allocation it makes is not counted.
    qor::PhaseVocoderStretch s;
    s.presetDefault (2, 48000.0f);
    std::vector<float> a (20000, 0.1f), b (20000, -0.1f), o1 (4096), o2 (4096);
    const float* in[] = { a.data(), b.data() };
    float* out[] = { o1.data(), o2.data() };

    // The counted calls cover reset, seek, uneven input and output counts, zero input, zero output
    // and both ways of setting transposition; the buffers fit the largest request, 10000 in and
    // 4096 out.
    qor::AllocationCounter::start();
    s.reset();
    s.seek (in, 8000, 1.0);
    s.process (in, 512, out, 512);
    s.setTransposeSemitones (7.0f);
    s.process (in, 2048, out, 1024);
    s.process (in, 0, out, 4096);
    s.process (in, 10000, out, 0);
    s.setTransposeFactor (0.5f);
    s.process (in, 300, out, 700);
    EXPECT_EQ (qor::AllocationCounter::stop(), 0u);
}
} // namespace

namespace
{
// Split computation spreads each frame's transforms over the interval after
// it: the output is the very same, one interval later, at any call sizes,
// rates and transpositions (transients included).
TEST (Stretch, SplitComputationIsTheSameOutputOneIntervalLater)
{
    // Two seconds of a 330 Hz tone on the left and a 440 Hz tone on the right, with a 64-sample
    // noise click every 12000 samples.
    const int n = 96000;
    juce::AudioBuffer<float> in (2, n);
    juce::Random rng (9);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
        {
            const float tone = 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (c == 0 ? 330.0 : 440.0) * i / kRate);
            const float click = (i % 12000) < 64 ? (rng.nextFloat() - 0.5f) : 0.0f;   // transients
            in.setSample (c, i, tone + click);
        }
    // Uneven block sizes, cycled and including 7 and 33, so frame boundaries fall anywhere inside
    // a call.
    const int blocks[] = { 64, 1000, 33, 512, 4096, 7 };
    enum class Rates { steady, moving, unit };   // unit: frames reuse the last frame's spectra
    for (auto rates : { Rates::steady, Rates::moving, Rates::unit })
    {
        const bool moving = rates == Rates::moving;
        qor::PhaseVocoderStretch plain, split;
        plain.configure (2, 5760, 1440, false);
        split.configure (2, 5760, 1440, true);
        // Must match the interval passed to configure; the split output is read from this offset.
        const int interval = 1440;
        // outSplit holds one interval more and is cleared, so reading from offset interval stays
        // within it.
        juce::AudioBuffer<float> outPlain (2, n), outSplit (2, n + interval);
        outSplit.clear();
        int done = 0, consumed = 0, k = 0;
        // Ends once done + 4096 reaches 48000; even at rate 1.6, consumed then stays below the
        // 96000 input samples.
        while (done + 4096 < n / 2)
        {
            const int block = blocks[k++ % 6];
            // k has already been advanced, so moving rates cycle 1.1, 1.6, 0.6; steady uses 0.8
            // and unit uses 1.0.
            const double rate = moving ? 0.6 + 0.5 * (k % 3) : rates == Rates::unit ? 1.0 : 0.8;
            // Input per call is block times rate, rounded down: a block of 1000 at 0.8 takes 800,
            // and a block of 7 takes 5.
            const int take = (int) std::floor (block * rate);
            // Both stretchers get the same transposition each call: 0 to 4 st when moving,
            // otherwise 3 st.
            plain.setTransposeSemitones (moving ? (float) (k % 5) : 3.0f);
            split.setTransposeSemitones (moving ? (float) (k % 5) : 3.0f);
            const float* inputs[2] = { in.getReadPointer (0, consumed), in.getReadPointer (1, consumed) };
            float* a[2] = { outPlain.getWritePointer (0, done), outPlain.getWritePointer (1, done) };
            float* b[2] = { outSplit.getWritePointer (0, done), outSplit.getWritePointer (1, done) };
            plain.process (inputs, take, a, block);
            split.process (inputs, take, b, block);
            consumed += take;
            done += block;
        }
        // Split output shifted back one interval must match the plain output to 1e-6 over all but
        // the last interval.
        for (int c = 0; c < 2; ++c)
            EXPECT_LT (qortest::maxAbsDiff (outSplit.getReadPointer (c, interval), outPlain.getReadPointer (c), done - interval), 1.0e-6f)
                << (moving ? "moving rate and pitch" : rates == Rates::unit ? "unit rate" : "steady");
        // Guards against both outputs being silent, which would pass the comparison trivially.
        EXPECT_GT (qortest::rms (outPlain.getReadPointer (0, 12000), 12000), 0.05f);
    }
}
} // namespace
