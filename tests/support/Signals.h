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

// Replaces one channel of `track` with 5 ms noise bursts every `every`
// samples. To the stretcher they are attacks in both channels (when the
// other one is no louder than a tenth of full scale): its short frames
// restart at each, and the long frames never carry the whole band.
void burstChannel (juce::AudioBuffer<float>& track, int channel, int every);
} // namespace qortest

namespace qortest
{
// A stereo track that is silent except for 440/660 Hz tones in [start, end).
juce::AudioBuffer<float> toneTrack (int numSamples, std::initializer_list<std::pair<int, int>> tones,
                                    double sampleRate = 48000.0);

// Upward crossings of x over [from, to) with hysteresis h: the signal must
// have been below -h before it counts again above +h.
int risingCrossings (const float* x, int from, int to, float h = 0.05f);

// A cleared stereo buffer.
juce::AudioBuffer<float> silence (int numSamples);

// First sample at or after `from` whose peak exceeds `threshold`; -1 if none.
int firstAbove (const juce::AudioBuffer<float>& track, int from, float threshold);
} // namespace qortest
