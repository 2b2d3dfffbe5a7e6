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
    return n > 0 ? (float) std::sqrt (sum / n) : 0.0f;
}
} // namespace qortest
