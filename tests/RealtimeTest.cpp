// The audio thread must not allocate in a block of the prepared size,
// whatever the transport and the parameters do.
#include "host/TimelineHost.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "host/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
struct RealtimeCase
{
    const char* what;
    int blockSize;
    bool stereoSidechain;
    bool monoMain;
};

class NoAllocation : public ::testing::TestWithParam<RealtimeCase> {};

TEST_P (NoAllocation, InsideProcessBlock)
{
    const auto c = GetParam();
    QORProcessor proc;
    if (c.stereoSidechain || c.monoMain)
    {
        auto layout = proc.getBusesLayout();
        const auto main = c.monoMain ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        layout.inputBuses.getReference (0) = main;
        layout.outputBuses.getReference (0) = main;
        if (c.stereoSidechain)
            layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE (proc.setBusesLayout (layout));
    }

    qor::TimelineHost host (proc);
    host.setTrack (qortest::stereoSines (96000, 48000.0));
    host.setSidechain (qortest::stereoSines (96000, 48000.0, 100.0, 100.0));
    host.prepare (48000.0, c.blockSize);

    size_t allocations = 0;
    host.beforeBlock = [] { qor::AllocationCounter::start(); };
    host.afterBlock = [&] { allocations += qor::AllocationCounter::stop(); };

    auto set = [&] (const char* id, float v) { qor::setPlainValue (proc.apvts, id, v); };

    host.run (4 * c.blockSize);   // stopped
    host.play();
    host.run (8 * c.blockSize);
    set ("eq", 1.0f);
    set ("tone", 40.0f);
    set ("tape", 1.0f);
    host.run (4 * c.blockSize);
    set ("tapemode", 1.0f);
    host.run (4 * c.blockSize);
    set ("tapemode", 2.0f);
    set ("locut", 300.0f);
    set ("speed", 120.0f);
    set ("mode", 0.0f);
    set ("input", 0.0f);
    set ("out", -6.0f);
    host.run (8 * c.blockSize);
    host.locate (48000);            // jump
    host.run (4 * c.blockSize);
    host.setLoop (48000, 48000 + 5 * c.blockSize);
    host.run (12 * c.blockSize);   // loop wraps
    host.stop();
    host.run (4 * c.blockSize);

    EXPECT_EQ (allocations, 0u) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Cases, NoAllocation,
                          ::testing::Values (RealtimeCase { "stereo 64", 64, false, false },
                                             RealtimeCase { "stereo 512 with sidechain", 512, true, false },
                                             RealtimeCase { "mono 256", 256, false, true },
                                             RealtimeCase { "single samples", 1, false, false }));

TEST (NoAllocation, WhileLearningAdoptingAndSwappingClips)
{
    QORProcessor proc;
    qor::TimelineHost host (proc);
    host.setTrack (qortest::toneTrack (240000, { { 24000, 200000 } }));
    host.prepare (48000.0, 256);
    size_t allocations = 0;
    host.beforeBlock = [] { qor::AllocationCounter::start(); };
    host.afterBlock = [&] { allocations += qor::AllocationCounter::stop(); };

    proc.armRelearn();
    host.play();
    host.run (96000);          // captures
    host.stop();
    host.run (512);            // closes
    proc.timerCallback();      // adopts
    ASSERT_EQ (proc.hasClip.load(), 1);
    host.locate (0);
    host.play();
    host.run (48000);          // the audio thread takes the clip
    proc.loadClipBuffer (qortest::stereoSines (48000, 48000.0), 48000.0);
    host.run (4800);           // swaps it
    proc.timerCallback();      // frees the old one off the audio thread
    proc.forgetClip();
    host.run (4800);
    proc.armRelearn();
    host.locate (0);
    host.run (96000);
    proc.timerCallback();

    EXPECT_EQ (allocations, 0u);
}

// Every rendering branch: host-synced in both modes, the own transport
// playing and scrubbing in both modes, the live path, the sidechain drives.
TEST (NoAllocation, InEveryPlaybackBranch)
{
    QORProcessor proc;
    auto layout = proc.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (proc.setBusesLayout (layout));
    qor::TimelineHost host (proc);
    host.setTrack (qortest::toneTrack (480000, { { 24000, 400000 } }));
    host.setSidechain (qortest::stereoSines (480000, 48000.0, 3.0, 3.0));
    host.setStoppedInput (qortest::stereoSines (480000, 48000.0));
    host.prepare (48000.0, 256);
    auto set = [&] (const char* id, float v) { qor::setPlainValue (proc.apvts, id, v); };

    // Learn a clip first (allocations outside the blocks are fine).
    proc.armRelearn();
    host.play();
    host.run (96000);
    host.stop();
    host.run (256);
    proc.timerCallback();
    ASSERT_EQ (proc.hasClip.load(), 1);

    size_t allocations = 0;
    host.beforeBlock = [] { qor::AllocationCounter::start(); };
    host.afterBlock = [&] { allocations += qor::AllocationCounter::stop(); };

    set ("scdrive", 1.0f);
    set ("scamount", 60.0f);
    set ("motion", 1.0f);
    for (int mode : { 1, 0 })
    {
        set ("mode", (float) mode);
        set ("speed", mode == 1 ? -30.0f : 80.0f);
        set ("pitch", 5.0f);
        set ("plane", 1.0f);
        host.locate (0);
        host.play();
        host.run (96000);                 // host-synced through the clip
        host.stop();
        host.run (512);
        proc.transportCmd.store (1);      // own transport plays
        host.run (24000);
        proc.scrubDir.store (1);          // and scrubs
        host.run (4096);
        proc.scrubDir.store (0);
        host.run (512);
    }
    proc.forgetClip();
    set ("scdrive", 2.0f);
    host.run (24000);                     // the live path, stopped
    host.play();
    host.run (24000);                     // and playing
    EXPECT_EQ (allocations, 0u);
}

TEST (AllocationCounter, SeesAnAllocation)
{
    qor::AllocationCounter::start();
    auto p = std::make_unique<int> (3);
    EXPECT_EQ (qor::AllocationCounter::stop(), 1u);
    EXPECT_EQ (*p, 3);
}
} // namespace
