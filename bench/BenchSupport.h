#pragma once

// What the benchmarks share: the real-time counter and a noise source.
#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace qorbench
{
// "rt_pct": % of one core in real time (100 means processing takes as long
// as the audio lasts). Counter = audio seconds / 100, inverted per CPU second.
inline void reportRealtime (benchmark::State& state, double samplesPerIteration, double rate)
{
    state.counters["rt_pct"] = benchmark::Counter ((double) state.iterations() * samplesPerIteration / rate / 100.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Stereo white noise, uniform in +-level, from a fixed seed.
inline juce::AudioBuffer<float> noise (int n, float level, juce::int64 seed)
{
    juce::AudioBuffer<float> b (2, n);
    juce::Random rng (seed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, (rng.nextFloat() - 0.5f) * 2.0f * level);
    return b;
}
} // namespace qorbench
