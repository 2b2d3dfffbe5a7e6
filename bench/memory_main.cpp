// qor-memory: heap held per plug-in instance, with many instances in one
// process as a session has them. Prints megabytes per instance: prepared and
// idle, with REC armed, and with a 60 s clip (less the clip's own bytes).
#include "host/PinnedClip.h"
#include "host/TimelineHost.h"
#include "plugin/PluginProcessor.h"

#include <malloc.h>

#include <iostream>
#include <memory>
#include <vector>

namespace
{
// glibc's mallinfo2: bytes in use from the arena plus bytes in mmap'd blocks; on other C libraries
// every figure prints as 0.
double heapBytes()
{
#if defined(__GLIBC__)
    const auto m = mallinfo2();
    return (double) m.uordblks + (double) m.hblkhd;
#else
    return 0.0;
#endif
}

constexpr int kInstances = 16;

// Heap growth spread over the instances, in megabytes: 32e6 bytes across 16 instances gives 2.
double perInstanceMb (double before, double after) { return (after - before) / kInstances / 1.0e6; }
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::cout << "instances: " << kInstances << " per row; MB per instance (heap in use)\n";
    for (double rate : { 48000.0, 192000.0 })
    {
        // The instances live for one rate only and are destroyed at the end of its pass.
        std::vector<std::unique_ptr<QORProcessor>> plugins;
        const double before = heapBytes();
        for (int i = 0; i < kInstances; ++i)
        {
            plugins.push_back (std::make_unique<QORProcessor>());
            plugins.back()->prepareToPlay (rate, 512);
        }
        const double idle = heapBytes();

        for (auto& p : plugins)
            p->armRelearn();
        // armed is measured from before, so it includes the idle figure.
        const double armed = heapBytes();
        for (auto& p : plugins)
        {
            p->toggleRec();
            p->timerCallback();
        }

        const int clipSamples = (int) (60.0 * rate);
        juce::AudioBuffer<float> clip (2, clipSamples);
        // The clip is allocated before beforeClips, so only what the instances allocate while the
        // clip is pinned enters the difference.
        clip.clear();
        const double beforeClips = heapBytes();
        for (auto& p : plugins)
            qor::pinLearnedClip (*p, clip, 0, rate);
        for (auto& p : plugins)
            p->timerCallback();
        const double withClips = heapBytes();
        // Two channels of floats: 2 × 2880000 × 4 bytes = 23.04 MB at 48 kHz.
        const double clipBytes = 2.0 * clipSamples * sizeof (float);

        // The clip row adds the idle figure to the pinning growth, then splits that sum into the
        // clip's own bytes and the rest.
        std::cout << rate / 1000.0 << " kHz: idle " << perInstanceMb (before, idle) << ", armed "
                  << perInstanceMb (before, armed) << ", with a 60 s clip "
                  << perInstanceMb (beforeClips, withClips) + perInstanceMb (before, idle) << " = clip "
                  << clipBytes / 1.0e6 << " + " << perInstanceMb (beforeClips, withClips) - clipBytes / 1.0e6
                  + perInstanceMb (before, idle) << "\n";
    }
    return 0;
}
