// The audio thread, the message thread and a host preparing from its own
// thread, all at once. Run under ThreadSanitizer in CI (QOR_TSAN).
#include "support/LearnHarness.h"

#include <atomic>
#include <cmath>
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
    std::atomic<int> badRounds { 0 };
    std::thread audio ([&]
    {
        // The host's thread: blocks, and now and then a new prepare (never
        // overlapping its own blocks, as hosts guarantee). Whatever the
        // message thread does, every output stays finite and in range.
        juce::AudioBuffer<float> out (2, 256 * 30);
        for (int round = 0; round < 40; ++round)
        {
            host.process (256 * 30, &out);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    if (! (std::abs (out.getSample (c, i)) <= 2.0f))
                    {
                        badRounds.fetch_add (1);
                        c = 2;
                        break;
                    }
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
    EXPECT_EQ (badRounds.load(), 0);

    // And the store is whole afterwards: a loaded clip is what plays.
    proc.loadClipBuffer (qortest::stereoSines (12000, kRate, 300.0, 300.0), kRate);
    proc.timerCallback();
    const auto played = proc.playedClip();
    ASSERT_NE (played, nullptr);
    ASSERT_EQ (played->length(), 12000);
    EXPECT_EQ (played->audio.getSample (0, 100), qortest::stereoSines (12000, kRate, 300.0, 300.0).getSample (0, 100));
}

TEST (Concurrency, ACaptureIsHandedToTheTimerWhileBlocksRun)
{
    QORProcessor proc;
    qor::TimelineHost host (proc);
    const auto track = qortest::toneTrack (480000, { { 4800, 470000 } });
    host.setTrack (track);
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
    // Every clip handed over is the track, sample for sample, from its pin:
    // a capture torn between the threads would not be.
    int adopted = 0;
    const auto checkAdopted = [&]
    {
        auto clip = proc.basisClip();
        ASSERT_NE (clip, nullptr);
        ASSERT_GT (clip->length(), 24000);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < clip->length(); ++i)
                ASSERT_EQ (clip->audio.getSample (c, i), track.getSample (c, (int) clip->pinPos + i)) << i;
        ++adopted;
    };
    while (running.load())
    {
        proc.timerCallback();
        if (proc.hasClip.load() == 1 && adopted == 0)
            checkAdopted();
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    audio.join();
    proc.timerCallback();
    if (adopted == 0 && proc.hasClip.load() == 1)
        checkAdopted();
    EXPECT_EQ (adopted, 1);
}
} // namespace
