// The VARISPEED clip reader at 48 kHz stereo, as % of one core in real time
// ("rt_pct"), at speeds from -75 % to +300 %.
#include "dsp/resample/SincReader.h"

#include "BenchSupport.h"

namespace
{
constexpr double kRate = 48000.0;

void BM_SincReader (benchmark::State& state)
{
    // The argument is a percentage: 25 gives ratio 0.25 and 400 gives 4.0 input samples per
    // output.
    const double ratio = (double) state.range (0) / 100.0;
    const int outputs = 48000;
    // Long enough for 48000 outputs at this ratio plus 1024 samples of margin; at ratio 4.0 that
    // is 193024 samples.
    const auto clip = qorbench::noise ((int) (outputs * ratio) + 1024, 0.25f, 5);
    const float* l = clip.getReadPointer (0);
    const float* r = clip.getReadPointer (1);
    const int n = clip.getNumSamples();
    // Built once, outside the timed loop.
    qor::prepareSincTable();
    float sink = 0.0f;
    for (auto _ : state)
    {
        double p = 0.0;
        for (int k = 0; k < outputs; ++k, p += ratio)
        {
            float a, b;
            qor::readSinc (l, r, n, p, ratio, a, b);
            // Summing into sink, which is passed to DoNotOptimize, keeps the reads from being
            // optimised away.
            sink += a + b;
        }
        benchmark::DoNotOptimize (sink);
    }
    qorbench::reportRealtime (state, outputs, kRate);
    state.SetLabel ("ratio " + std::to_string (ratio));
}
} // namespace

BENCHMARK (BM_SincReader)->Arg (25)->Arg (75)->Arg (100)->Arg (137)->Arg (200)->Arg (400)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
