#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace qorvalidate
{
enum class Signal { noise, silence, square };

inline juce::AudioBuffer<float> makeSignal (Signal s, int channels, int n, double rate, juce::Random& rng)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
        {
            float v = 0.0f;
            if (s == Signal::noise)
                v = rng.nextFloat() * 2.0f - 1.0f;
            else if (s == Signal::square)
                v = std::fmod (i * 110.0 / rate, 1.0) < 0.5 ? 1.0f : -1.0f;
            b.setSample (c, i, v);
        }
    return b;
}

// Full-scale input may legitimately come out near +30 dB with every gain
// stage at its top (dry plus a peaky stretched wet, +6 dB tone, +12 dB out);
// +36 dB over full scale is a fault.
inline constexpr float kOutputBound = 64.0f;

// Empty when every sample is finite, normal (or zero) and within the bound.
inline juce::String checkOutput (const juce::AudioBuffer<float>& b, float bound)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float v = b.getSample (c, i);
            if (std::isnan (v))
                return "NaN at sample " + juce::String (i);
            if (std::isinf (v))
                return "infinity at sample " + juce::String (i);
            if (std::fpclassify (v) == FP_SUBNORMAL)
                return "subnormal at sample " + juce::String (i);
            if (std::abs (v) > bound)
                return "sample " + juce::String (i) + " is " + juce::String (v) + ", beyond " + juce::String (bound);
        }
    return {};
}
} // namespace qorvalidate
