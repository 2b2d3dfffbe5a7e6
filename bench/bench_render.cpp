// The export render of a 60 s stereo clip at 48 kHz with the whole chain on
// (lo-cut filter, tape, 80 % mix), per path and tape flavor, as multiples of
// real time ("x_rt": seconds rendered per second of CPU).
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include "BenchSupport.h"

#include <chrono>
#include <thread>

namespace
{
constexpr double kRate = 48000.0;

void set (QORProcessor& p, const char* id, float v)
{
    qor::setPlainValue (p.apvts, id, v);
}

// 0 A (VARISPEED, lane), 1 B (INDEPENDENT, lane), 2 C (INDEPENDENT), 3 D (VARISPEED)
void BM_Render60s (benchmark::State& state)
{
    const int path = (int) state.range (0);
    QORProcessor proc;
    proc.setRateAndBufferSizeDetails (kRate, 512);
    proc.prepareToPlay (kRate, 512);
    proc.loadClipBuffer (qorbench::noise (60 * (int) kRate, 0.25f, 2), kRate);
    proc.timerCallback();

    const bool varispeed = path == 0 || path == 3;
    set (proc, "motion", path <= 1 ? 1.0f : 0.0f);
    for (int k = 0; k < 256; ++k)
        proc.motionLane[(size_t) k].store (4.0f * std::sin (k * 0.05f));
    set (proc, "eq", 1.0f);
    set (proc, "locut", 80.0f);
    set (proc, "tape", 1.0f);
    set (proc, "tapemode", (float) state.range (1));
    set (proc, "mix", 80.0f);
    const float speed = 20.0f, pitch = varispeed ? 0.0f : 3.0f;

    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto out = proc.renderCurrentClip (varispeed ? qor::PlayMode::varispeed : qor::PlayMode::independent, speed, pitch);
        seconds += out.getNumSamples() / kRate;
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }
    state.counters["x_rt"] = benchmark::Counter (seconds, benchmark::Counter::kIsRate);
}
// flavor 0 SMOOTH (the default), 1 CLASSIC, 2 MODERN (the costliest)
BENCHMARK (BM_Render60s)
    ->ArgNames ({ "path", "flavor" })
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (2);

// Closing the plug-in while a 120 s export renders: the time the processor's
// destructor takes (manual time, per path: 0 VARISPEED, 1 INDEPENDENT).
void BM_CloseDuringExport (benchmark::State& state)
{
    const bool varispeed = state.range (0) == 0;
    const auto clip = qorbench::noise (120 * (int) kRate, 0.25f, 2);
    for (auto _ : state)
    {
        auto proc = std::make_unique<QORProcessor>();
        proc->setRateAndBufferSizeDetails (kRate, 512);
        proc->prepareToPlay (kRate, 512);
        auto copy = clip;
        proc->loadClipBuffer (std::move (copy), kRate);
        set (*proc, "mode", varispeed ? 1.0f : 0.0f);
        set (*proc, "speed", -30.0f);
        set (*proc, "tape", 1.0f);
        proc->startExportRender();
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        const auto start = std::chrono::steady_clock::now();
        proc.reset();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK (BM_CloseDuringExport)->ArgName ("independent")->DenseRange (0, 1)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
