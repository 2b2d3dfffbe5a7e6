// The audio thread must not allocate in a block of the prepared size,
// whatever the transport and the parameters do.
#include "host/TimelineHost.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "host/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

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

TEST (NoAllocation, ManyClipSwapsBeforeATimerTickFreeNothingOnTheAudioThread)
{
    QORProcessor proc;
    qor::TimelineHost host (proc);
    host.setTrack (qortest::silence (4800));
    host.prepare (48000.0, 256);
    size_t heapCalls = 0;
    host.beforeBlock = [] { qor::AllocationCounter::start(); };
    host.afterBlock = [&] { heapCalls += qor::AllocationCounter::stop(); };
    for (int i = 0; i < 12; ++i)   // more swaps than the audio thread has parking slots
    {
        proc.loadClipBuffer (qortest::stereoSines (24000, 48000.0, 200.0 + i), 48000.0);
        host.run (256);
    }
    EXPECT_EQ (heapCalls, 0u);
    proc.timerCallback();   // empties the slots; the newest clip arrives
    host.run (256);
    EXPECT_EQ (heapCalls, 0u);
    EXPECT_EQ (proc.playedClip(), proc.basisClip());
}

struct HeapCall
{
    const char* name;
    bool throughTheCAllocator;
    std::function<void* ()> before;      // not counted
    std::function<void* (void*)> call;   // counted; returns what to free afterwards
};

void PrintTo (const HeapCall& c, std::ostream* os) { *os << c.name; }

// Kept at namespace scope: a function-local static would register its
// destructor with the C library inside the counted window, and that list
// grows by calloc.
std::unique_ptr<int> keptByNew;

class AllocationCounterSees : public ::testing::TestWithParam<HeapCall> {};

// The calls go through volatile pointers so the compiler cannot drop them.
void* (*volatile cMalloc) (size_t) = std::malloc;
void (*volatile cFree) (void*) = std::free;

TEST_P (AllocationCounterSees, EveryKindOfHeapCall)
{
    const auto& c = GetParam();
    if (c.throughTheCAllocator && ! qor::AllocationCounter::seesTheCAllocator())
        GTEST_SKIP() << "a sanitizer owns malloc";
    void* p = c.before ? c.before() : nullptr;
    qor::AllocationCounter::start();
    p = c.call (p);
    EXPECT_EQ (qor::AllocationCounter::stop(), 1u) << c.name;
    cFree (p);
}

INSTANTIATE_TEST_SUITE_P (
    Calls, AllocationCounterSees,
    ::testing::Values (
        HeapCall { "operator_new", false, {}, [] (void*) -> void* { keptByNew = std::make_unique<int> (3); return nullptr; } },
        HeapCall { "operator_delete", false, [] () -> void* { return new int (4); }, [] (void* p) -> void* { delete static_cast<int*> (p); return nullptr; } },
        HeapCall { "malloc", true, {}, [] (void*) { return cMalloc (64); } },
        HeapCall { "free", true, [] { return cMalloc (64); }, [] (void* p) -> void* { cFree (p); return nullptr; } },
        HeapCall { "calloc", true, {}, [] (void*) { return std::calloc (4, 16); } },
        HeapCall { "realloc", true, [] { return cMalloc (16); }, [] (void* p) { return std::realloc (p, 1 << 16); } },
        HeapCall { "posix_memalign", true, {}, [] (void*) { void* p = nullptr; return posix_memalign (&p, 64, 256) == 0 ? p : nullptr; } },
        HeapCall { "aligned_alloc", true, {}, [] (void*) { return std::aligned_alloc (64, 256); } }),
    [] (const auto& info) { return std::string (info.param.name); });

// juce::AudioBuffer (through HeapBlock) allocates with malloc, not new.
TEST (AllocationCounter, SeesAnAudioBufferMadeInABlock)
{
    if (! qor::AllocationCounter::seesTheCAllocator())
        GTEST_SKIP() << "a sanitizer owns malloc";
    // The first buffer also sets up the framework's per-class bookkeeping
    // (a static whose destructor the C library records with calloc).
    juce::AudioBuffer<float> first (2, 16);
    qor::AllocationCounter::start();
    {
        juce::AudioBuffer<float> b (2, 256);
        b.clear();
    }
    EXPECT_EQ (qor::AllocationCounter::stop(), 2u);   // its allocation and its free
}
} // namespace
