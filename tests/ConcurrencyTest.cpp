// The audio thread, the message thread and a host preparing from its own
// thread, all at once. Run under ThreadSanitizer in CI (QOR_TSAN).
#include "support/LearnHarness.h"

#include <atomic>
#include <thread>

namespace
{
using qortest::kRate;

TEST (Concurrency, ClipWorkOnTheMessageThreadNeverRacesTheHostThread)
{
    QORProcessor proc;
    qor::TimelineHost host (proc);
    host.setTrack (qortest::toneTrack (96000, { { 9600, 80000 } }));
    host.setLoop (0, 96000);
    host.prepare (kRate, 256);
    host.play();

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        // The host's thread: blocks, and now and then a new prepare (never
        // overlapping its own blocks, as hosts guarantee).
        for (int round = 0; round < 40; ++round)
        {
            host.process (256 * 30, nullptr);
            if (round % 10 == 9)
                host.prepare (round % 20 == 9 ? 96000.0 : kRate, 256);
        }
        running.store (false);
    });

    // The message thread: timer ticks and every clip call the editor makes.
    std::vector<float> overview;
    juce::MemoryBlock state;
    for (int i = 0; running.load(); ++i)
    {
        proc.timerCallback();
        switch (i % 6)
        {
            case 0: proc.armRelearn(); break;
            case 1: proc.loadClipBuffer (qortest::stereoSines (12000, kRate), kRate); break;
            case 2: proc.setTrim (100, 6000); break;
            case 3: proc.getClipOverview (overview, 128); break;
            case 4: proc.getStateInformation (state); break;
            case 5: proc.forgetClip(); break;
        }
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    audio.join();
    proc.timerCallback();
    SUCCEED();
}

TEST (Concurrency, ACaptureIsHandedToTheTimerWhileBlocksRun)
{
    QORProcessor proc;
    qor::TimelineHost host (proc);
    host.setTrack (qortest::toneTrack (480000, { { 4800, 470000 } }));
    host.prepare (kRate, 128);
    qor::setPlainValue (proc.apvts, "learnlen", 1.0f);
    proc.armRelearn();
    host.play();

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        host.process (480000, nullptr);
        running.store (false);
    });
    int adopted = 0;
    while (running.load())
    {
        proc.timerCallback();
        if (proc.hasClip.load() == 1)
        {
            ++adopted;
            proc.armRelearn();   // learn again on the next pass
        }
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    audio.join();
    proc.timerCallback();
    EXPECT_GE (adopted + proc.hasClip.load(), 1);
}
} // namespace
