#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace qorbench
{
// Mean amplitude-modulation depth (%) of the given partials over [from, to):
// (95th - 5th percentile) / mean of their short-time magnitudes.
double partialModulationDepth (const juce::AudioBuffer<float>& x, const std::vector<double>& freqs, int from, int to,
                               double sampleRate);

// Mean energy spread (ms, standard deviation in time) around each expected
// click position, within +-40 ms.
double clickSpreadMs (const juce::AudioBuffer<float>& x, const std::vector<int>& positions, double sampleRate);

// Log-spectral distance (dB) between two signals over [from, to), frames of
// 2048 with hop 512, bins from 50 Hz to 16 kHz, frames above -60 dB.
double logSpectralDistance (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to,
                            double sampleRate);

// How much a band's level wavers: the mean step (dB) of its level between
// successive 20 ms frames (the channels' mean, Hann windows of 1024), over
// frames within 30 dB of the loudest. Held tones step little; phases that
// drift between overlapping frames make them waver.
double bandLevelStepDb (const juce::AudioBuffer<float>& x, double loHz, double hiHz, double sampleRate);
} // namespace qorbench
