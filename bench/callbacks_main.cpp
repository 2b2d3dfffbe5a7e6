// qor-callbacks: the time of every processBlock call per rendering branch,
// block size and rate, as % of the block's real-time budget: median, 99th,
// 99.9th percentile and the slowest call. A host drops out on the slowest
// callback, not on the mean.
//   qor-callbacks [seconds per case, default 20]
#include "host/PinnedClip.h"
#include "host/TimelineHost.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// Order matters: main loops from dry to gliding as ints and indexes kBranchNames with the same
// value.
enum Branch { dry, syncedVarispeed, syncedIndependent, ownTransport, livePitch, gliding };
constexpr const char* kBranchNames[] = { "dry (tape on)", "clip VARISPEED", "clip INDEPENDENT", "own transport INDEP.",
                                         "live pitch", "clip INDEP. pitch glide" };

void set (QORProcessor& p, const char* id, float v) { qor::setPlainValue (p.apvts, id, v); }

// Returns one wall-clock duration in microseconds per processBlock call over `seconds` of audio,
// after an untimed second to settle.
std::vector<double> timeCallbacks (Branch branch, double rate, int block, double seconds)
{
    QORProcessor proc;
    qor::TimelineHost host (proc);
    const int length = (int) (30.0 * rate);
    const auto track = qorbench::noise (length, 0.25f, 1);
    host.setTrack (track);
    host.setStoppedInput (track);
    host.setLoop (0, length);
    host.prepare (rate, block);
    set (proc, "tape", 1.0f);
    // dry and syncedVarispeed use mode 1; dry and livePitch run at speed 0 and pin no clip, while
    // every other branch plays a pinned clip at speed -25.
    set (proc, "mode", branch == syncedVarispeed || branch == dry ? 1.0f : 0.0f);
    set (proc, "speed", branch == livePitch || branch == dry ? 0.0f : -25.0f);
    set (proc, "pitch", 3.0f);
    if (branch != dry && branch != livePitch)
        qor::pinLearnedClip (proc, track, 0, rate);
    if (branch == ownTransport)
    {
        host.run (block);
        proc.transportCmd.store (1);
    }
    else
        host.play();
    // The block hooks are installed only after this, so the settling second is not recorded.
    host.run ((int) rate);   // one second to settle

    std::vector<double> us;
    // One slot per measured block: 20 s at 48 kHz in 64-sample blocks is 15000 calls.
    us.reserve ((size_t) (seconds * rate / block) + 1);
    std::chrono::steady_clock::time_point t0;
    int64_t done = 0;
    host.beforeBlock = [&]
    {
        // Automation sweeping the pitch from -12 to +12 st and back every 4 s.
        if (branch == gliding)
        {
            // phase runs from 0 to 1 every 4 s of samples done; the pitch is -12 at phase 0, 0 at
            // 0.25, +12 at 0.5 and back to -12 at 1.
            const double phase = std::fmod ((double) done / rate / 4.0, 1.0);
            set (proc, "pitch", (float) (-12.0 + 48.0 * std::min (phase, 1.0 - phase)));
        }
        done += block;
        // The start time is taken last, so the parameter write above is outside the measured span.
        t0 = std::chrono::steady_clock::now();
    };
    host.afterBlock = [&]
    {
        us.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - t0).count());
        // Restarts the own transport after the time is recorded, whenever it reports stopped.
        if (branch == ownTransport && proc.transportState.load() == 0)
            proc.transportCmd.store (1);
    };
    host.run ((int) (seconds * rate));
    return us;
}

double percentile (std::vector<double>& v, double q)
{
    // k is the q-th position, held to the last element: q 0.999 on 15000 values gives 14985;
    // nth_element reorders v in place, which later calls tolerate because each selects afresh.
    const auto k = (size_t) std::min<double> ((double) v.size() - 1.0, q * (double) v.size());
    std::nth_element (v.begin(), v.begin() + (long) k, v.end());
    return v[k];
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceSystem;
    const double seconds = argc > 1 ? juce::jmax (1.0, juce::String (argv[1]).getDoubleValue()) : 20.0;
    std::printf ("%% of the block's real-time budget per processBlock call (%.0f s per case)\n", seconds);
    std::printf ("%-24s %7s %6s %8s %8s %8s %8s\n", "branch", "rate", "block", "median", "p99", "p99.9", "max");
    for (double rate : { 48000.0, 96000.0 })
        for (int block : { 32, 64, 256 })
            for (int b = dry; b <= gliding; ++b)
            {
                auto us = timeCallbacks ((Branch) b, rate, block, seconds);
                // The block's duration in microseconds: 64 samples at 48 kHz is 1333.3 µs.
                const double budget = block / rate * 1.0e6;
                const double median = percentile (us, 0.5), p99 = percentile (us, 0.99), p999 = percentile (us, 0.999);
                // max_element scans the whole vector, so the reordering done by the percentile
                // calls does not affect it.
                const double worst = *std::max_element (us.begin(), us.end());
                std::printf ("%-24s %6.0fk %6d %7.1f%% %7.1f%% %7.1f%% %7.1f%%\n", kBranchNames[b], rate / 1000.0, block,
                             100.0 * median / budget, 100.0 * p99 / budget, 100.0 * p999 / budget, 100.0 * worst / budget);
            }
    return 0;
}
