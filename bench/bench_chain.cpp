// The tone and tape chain at 48 kHz stereo in 256-sample blocks, as % of one
// core in real time ("rt_pct"), per stage and whole; and the offline pass.
#include "dsp/EffectChain.h"

#include "BenchSupport.h"

namespace
{
constexpr double kRate = 48000.0;
// One timed iteration processes this many samples per channel, and report is given the same count.
constexpr int kBlock = 256;

void report (benchmark::State& state, double samplesPerIteration)
{
    qorbench::reportRealtime (state, samplesPerIteration, kRate);
}

juce::AudioBuffer<float> noise (int n, float level)
{
    return qorbench::noise (n, level, 3);
}

// The enumerators are the values of the "part" argument, so their order fixes what each Args pair
// runs.
enum Part { filter48, smooth, classic, modern, wholeChain };

// Only filter48 turns tape off, and only filter48 and wholeChain turn eq on; filter48 still gets
// flavorSmooth from the last branch of the flavor choice.
qor::ChainSettings settingsFor (int part)
{
    qor::ChainSettings s;
    s.eq = part == filter48 || part == wholeChain;
    s.locut = 80.0f;
    s.hicut = 9000.0f;
    s.loslope = s.hislope = 4;
    s.tone = 30.0f;
    s.tape = part != filter48;
    s.flavor = part == classic ? qor::flavorClassic : (part == modern || part == wholeChain ? qor::flavorModern : qor::flavorSmooth);
    return s;
}

void BM_Chain (benchmark::State& state)
{
    // Flushes denormals to zero on this thread for the whole run, so the decaying tails of the
    // silence cases are not timed at denormal speed.
    juce::ScopedNoDenormals noDenormals;
    const auto settings = settingsFor ((int) state.range (0));
    const bool silentAfterLoud = state.range (1) != 0;
    qor::EffectChain chain;
    chain.prepare (kRate);
    // kRate converts to a length of 48000 samples, one second of noise.
    auto input = noise (kRate, 0.7f);
    auto block = input;
    // One untimed second through the chain leaves it in its loud state, so with silence=1 the
    // timed blocks measure its response to zeros right after loud input.
    chain.process (settings, block.getWritePointer (0), block.getWritePointer (1), block.getNumSamples());
    if (silentAfterLoud)
        input.clear();
    int at = 0;
    for (auto _ : state)
    {
        float* l = block.getWritePointer (0, at);
        float* r = block.getWritePointer (1, at);
        std::copy (input.getReadPointer (0, at), input.getReadPointer (0, at) + kBlock, l);
        std::copy (input.getReadPointer (1, at), input.getReadPointer (1, at) + kBlock, r);
        chain.process (settings, l, r, kBlock);
        // Advances one block unless the next would pass the end: with 48000 samples the starts run
        // 0, 256 … 47616, then wrap to 0, so the last 128 samples are never used.
        at = at + 2 * kBlock > input.getNumSamples() ? 0 : at + kBlock;
    }
    report (state, kBlock);
}
BENCHMARK (BM_Chain)
    ->ArgNames ({ "part", "silence" })
    ->Args ({ filter48, 0 })->Args ({ smooth, 0 })->Args ({ classic, 0 })->Args ({ modern, 0 })->Args ({ wholeChain, 0 })
    ->Args ({ smooth, 1 })->Args ({ classic, 1 })->Args ({ modern, 1 })->Args ({ wholeChain, 1 });

void BM_OfflineChain60s (benchmark::State& state)
{
    const auto source = noise (60 * (int) kRate, 0.5f);
    qor::OfflineChainInput in;
    in.chain = settingsFor (wholeChain);
    in.clip = &source;
    in.clipLength = source.getNumSamples();
    in.mix = 80.0f;
    for (auto _ : state)
    {
        // A fresh copy of the source each pass keeps the input identical across iterations; the
        // copy is inside the timed loop.
        auto buffer = source;
        qor::applyOfflineChain (buffer, in);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    report (state, source.getNumSamples());
}
BENCHMARK (BM_OfflineChain60s)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

BENCHMARK_MAIN();
