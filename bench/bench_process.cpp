// processBlock at 48 kHz stereo, host playing, reported as % of one core in
// real time ("rt_pct": 100 means the block takes as long as it lasts).
#include "plugin/PluginProcessor.h"
#include "host/TimelineHost.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double kRate = 48000.0;

void reportRealtime (benchmark::State& state, int blockSize)
{
    // Counter = audio seconds / 100, inverted per CPU second: % of real time.
    state.counters["rt_pct"] = benchmark::Counter ((double) state.iterations() * blockSize / kRate / 100.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProcessBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    QORProcessor proc;
    qor::TimelineHost host (proc);
    juce::AudioBuffer<float> track (2, (int) kRate);
    juce::Random rng (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < track.getNumSamples(); ++i)
            track.setSample (c, i, rng.nextFloat() * 0.5f - 0.25f);
    host.setTrack (std::move (track));
    host.setLoop (0, (int64_t) kRate);
    host.prepare (kRate, blockSize);
    host.play();

    for (auto _ : state)
        host.process (blockSize, nullptr);
    reportRealtime (state, blockSize);
}
BENCHMARK (BM_ProcessBlock)->Arg (64)->Arg (256)->Arg (1024);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceSystem;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
