#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qortest
{
// A stereo test track: a sine on the left, another on the right.
juce::AudioBuffer<float> stereoSines (int numSamples, double sampleRate, double freqLeft = 440.0,
                                      double freqRight = 660.0, float amplitude = 0.5f);

// Largest absolute difference between two channels over [start, start + n).
float maxAbsDiff (const float* a, const float* b, int n);

float rms (const float* x, int n);
} // namespace qortest
