#pragma once

#include "host/PinnedClip.h"
#include "support/LearnHarness.h"

namespace qortest
{
// A learned clip pinned at a known spot, installed as a project restore
// would, on a processor driven by the simulated host.
class PlaybackHarness : public LearnHarness
{
public:
    // Frequency from upward zero crossings with linear interpolation.
    static double frequency (const float* x, int from, int to, double rate)
    {
        double first = -1.0, last = -1.0;
        int count = 0;
        for (int i = from + 1; i < to; ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double t = (i - 1) + (double) -x[i - 1] / (x[i] - x[i - 1]);
                if (first < 0.0)
                    first = t;
                else
                    ++count;
                last = t;
            }
        return count > 0 ? count * rate / (last - first) : 0.0;
    }

protected:
    void pinClip (const juce::AudioBuffer<float>& audio, int64_t spot)
    {
        ASSERT_TRUE (qor::pinLearnedClip (proc, audio, spot, host.getSampleRate()));
    }

    static juce::AudioBuffer<float> noise (int n, unsigned seed = 7)
    {
        juce::AudioBuffer<float> b (2, n);
        juce::Random rng ((juce::int64) seed);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                b.setSample (c, i, rng.nextFloat() - 0.5f);
        return b;
    }

    static juce::AudioBuffer<float> ramp (int n)
    {
        juce::AudioBuffer<float> b (2, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                b.setSample (c, i, (float) i / (float) n);
        return b;
    }

    // Index of the last sample whose magnitude exceeds `floor`, or -1.
    static int lastAbove (const juce::AudioBuffer<float>& x, float floor)
    {
        for (int i = x.getNumSamples() - 1; i >= 0; --i)
            if (std::abs (x.getSample (0, i)) > floor)
                return i;
        return -1;
    }

};
} // namespace qortest
