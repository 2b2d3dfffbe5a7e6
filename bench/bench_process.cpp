// processBlock at 48 kHz stereo, reported as % of one core in real time
// ("rt_pct": 100 means a block takes as long as it lasts): the frame alone
// at 64/256/1024, and each rendering branch at 256 with the sidechain active.
#include "host/TimelineHost.h"
#include "host/PinnedClip.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include "BenchSupport.h"

namespace
{
constexpr double kRate = 48000.0;

void reportRealtime (benchmark::State& state, int blockSize)
{
    qorbench::reportRealtime (state, blockSize, kRate);
}

juce::AudioBuffer<float> noise (int n, float level)
{
    return qorbench::noise (n, level, 1);
}

// Shorthand for qor::setPlainValue on the processor's apvts.
void set (QORProcessor& p, const char* id, float v)
{
    qor::setPlainValue (p.apvts, id, v);
}

void BM_Frame (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    QORProcessor proc;
    qor::TimelineHost host (proc);
    host.setTrack (noise ((int) kRate, 0.25f));
    // Loops the whole one-second track, so playback never runs past its end however many blocks
    // the benchmark times.
    host.setLoop (0, (int64_t) kRate);
    host.prepare (kRate, blockSize);
    host.play();
    for (auto _ : state)
        host.process (blockSize, nullptr);
    reportRealtime (state, blockSize);
}
BENCHMARK (BM_Frame)->Arg (64)->Arg (256)->Arg (1024);

// The enumerators are the values DenseRange passes as the branch argument, from syncedVarispeed to
// livePitch.
enum Branch { syncedVarispeed, syncedIndependent, ownTransport, livePitch };

void BM_Branch (benchmark::State& state)
{
    const auto branch = (Branch) state.range (0);
    constexpr int blockSize = 256;
    QORProcessor proc;
    auto layout = proc.getBusesLayout();
    // Makes input bus 1 stereo before the host is built and the sidechain is set.
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    proc.setBusesLayout (layout);
    qor::TimelineHost host (proc);
    const auto track = noise (60 * (int) kRate, 0.25f);
    host.setTrack (track);
    host.setStoppedInput (track);
    host.setSidechain (noise (60 * (int) kRate, 0.1f));
    host.setLoop (0, 60 * (int64_t) kRate);
    host.prepare (kRate, blockSize);

    // livePitch and syncedIndependent use scdrive 2 and the other two use 1; only syncedVarispeed
    // sets mode 1; livePitch runs at speed 0 with pitch 7, the rest at speed 25 and pitch 3.
    set (proc, "scdrive", branch == livePitch || branch == syncedIndependent ? 2.0f : 1.0f);
    set (proc, "scamount", 30.0f);
    set (proc, "mode", branch == syncedVarispeed ? 1.0f : 0.0f);
    set (proc, "speed", branch == livePitch ? 0.0f : 25.0f);
    set (proc, "pitch", branch == livePitch ? 7.0f : 3.0f);
    // livePitch alone pins no clip.
    if (branch != livePitch)
        qor::pinLearnedClip (proc, track, 0, kRate);   // pinned at 0 on a looped 60 s timeline
    if (branch == ownTransport)
    {
        host.run (blockSize);
        proc.transportCmd.store (1);
    }
    else
        host.play();

    for (auto _ : state)
    {
        host.process (blockSize, nullptr);
        // Restarts the own transport whenever it reports state 0, so the timed blocks stay in its
        // playing state.
        if (branch == ownTransport && proc.transportState.load() == 0)
            proc.transportCmd.store (1);
    }
    reportRealtime (state, blockSize);
}
BENCHMARK (BM_Branch)->ArgName ("branch")->DenseRange (syncedVarispeed, livePitch);
} // namespace
