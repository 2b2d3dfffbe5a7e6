/*
 * These helpers build and measure test signals. The generators all return stereo buffers: sines,
 * sines gated to given ranges, noise bursts and silence. The measures give peak difference, RMS,
 * crossings with hysteresis, and the first sample over a level.
 */
#include "support/Signals.h"

#include <cmath>

namespace qortest
{
juce::AudioBuffer<float> stereoSines (int numSamples, double sampleRate, double freqLeft, double freqRight,
                                      float amplitude)
{
    juce::AudioBuffer<float> b (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // Phase comes from the absolute sample index, so consecutive buffers of the same length
        // start in identical phase.
        const double t = i / sampleRate;
        b.setSample (0, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * freqLeft * t));
        b.setSample (1, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * freqRight * t));
    }
    return b;
}

float maxAbsDiff (const float* a, const float* b, int n)
{
    float m = 0.0f;
    for (int i = 0; i < n; ++i)
        m = std::max (m, std::abs (a[i] - b[i]));
    return m;
}

float rms (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];
    // For n of 0 this returns 0 rather than dividing by zero.
    return n > 0 ? (float) std::sqrt (sum / n) : 0.0f;
}

void burstChannel (juce::AudioBuffer<float>& track, int channel, int every)
{
    // The fixed seed makes the bursts identical on every call. At 48 kHz, 240 samples are 5 ms.
    juce::Random rng (3);
    track.clear (channel, 0, track.getNumSamples());
    // The first burst starts at every/2, e.g. every = 4800 puts bursts at 2400, 7200, and so on. A
    // burst near the end is cut short.
    for (int at = every / 2; at < track.getNumSamples(); at += every)
        for (int k = 0; k < 240 && at + k < track.getNumSamples(); ++k)
            track.setSample (channel, at + k, rng.nextFloat() - 0.5f);
}
} // namespace qortest

namespace qortest
{
juce::AudioBuffer<float> toneTrack (int numSamples, std::initializer_list<std::pair<int, int>> tones, double sampleRate)
{
    juce::AudioBuffer<float> b (2, numSamples);
    b.clear();
    const auto sines = stereoSines (numSamples, sampleRate);
    for (auto [start, end] : tones)
        for (int c = 0; c < 2; ++c)
            b.copyFrom (c, start, sines, c, start, std::min (end, numSamples) - start);
    return b;
}

int risingCrossings (const float* x, int from, int to, float h)
{
    int count = 0;
    // A crossing counts only after the signal has dipped below -h, so wobble around zero between
    // -h and +h never counts twice.
    bool armedBelow = false;
    for (int i = from; i < to; ++i)
    {
        if (x[i] < -h)
            armedBelow = true;
        else if (x[i] > h && armedBelow)
        {
            ++count;
            armedBelow = false;
        }
    }
    return count;
}

juce::AudioBuffer<float> silence (int numSamples)
{
    juce::AudioBuffer<float> b (2, numSamples);
    b.clear();
    return b;
}

int firstAbove (const juce::AudioBuffer<float>& track, int from, float threshold)
{
    // A sample counts if any channel exceeds the threshold. If `from` lies past the end, the
    // result is -1.
    for (int i = from; i < track.getNumSamples(); ++i)
        for (int c = 0; c < track.getNumChannels(); ++c)
            if (std::abs (track.getSample (c, i)) > threshold)
                return i;
    return -1;
}
} // namespace qortest
