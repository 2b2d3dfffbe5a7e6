// The editor's actions fired at random from the message thread while a host
// thread plays the engine: learning, clip drops, trims, reverse, the own
// transport, scrubbing, moves files, exports, state saves and restores.
#include "validate/Checks.h"

#include "host/TimelineHost.h"
#include "lanes/MovesFile.h"
#include "plugin/PluginProcessor.h"
#include "validate/Signals.h"

#include <atomic>
#include <thread>

namespace qorvalidate
{
void checkInProcessSoak (Report& r, const Options& o)
{
    r.run ("in-process soak with editor actions", [&]() -> juce::String
    {
        QORProcessor proc;
        auto layout = proc.getBusesLayout();
        // Input bus 1 is made stereo to match the two-channel signal given to setSidechain below.
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        proc.setBusesLayout (layout);
        qor::LaneModel lanes (proc);
        // The message thread uses seed + 9 and the audio thread seed + 10, so one seed fixes both
        // random streams.
        juce::Random rng (o.seed + 9);
        const double rate = 48000.0;
        // 30 s at 48 kHz is 1,440,000 samples.
        const int trackLength = (int) (rate * 30);

        auto track = makeSignal (Signal::noise, 2, trackLength, rate, rng);
        // Every third second is zeroed: at 48000 samples a second, samples 96000 to 143999 go
        // silent, then 240000 to 287999, and so on.
        for (int i = 0; i < trackLength; ++i)   // gaps of silence so captures open and close
            if ((i / 48000) % 3 == 2)
                for (int c = 0; c < 2; ++c)
                    track.setSample (c, i, 0.0f);

        qor::TimelineHost host (proc);
        host.setTrack (track);
        host.setSidechain (makeSignal (Signal::square, 2, trackLength, rate, rng));
        host.setStoppedInput (makeSignal (Signal::noise, 2, trackLength, rate, rng));
        host.prepare (rate, 512);

        std::atomic<bool> running { true };
        std::atomic<int> hostAction { 0 };
        juce::String audioProblem;
        std::thread audio ([&]
        {
            juce::Random ar (o.seed + 10);
            juce::AudioBuffer<float> block (2, 512);
            // This is strictness × 5625 blocks; at strictness 1 that is 5625 × 512 = 2,880,000
            // samples, one minute.
            const int blocks = (int) (o.strictness * 60.0 * rate / 512);   // ten minutes of audio at 10
            // Stops early at the first block whose output fails checkOutput.
            for (int i = 0; i < blocks && audioProblem.isEmpty(); ++i)
            {
                // Each of the five transport cases comes up once in 60 blocks; the other 55 values
                // just process.
                switch (ar.nextInt (60))
                {
                    case 0: host.play(); break;
                    case 1: host.stop(); break;
                    case 2: host.locate (ar.nextInt (trackLength)); break;
                    // The loop end lands between 48000 and 1439999, so every loop is at least one
                    // second long.
                    case 3: host.setLoop (0, 48000 + ar.nextInt (trackLength - 48000)); break;
                    case 4: host.clearLoop(); break;
                    default: break;
                }
                host.process (512, &block);
                audioProblem = checkOutput (block, kOutputBound);
                hostAction.store (i);
            }
            running.store (false);
        });

        // Every pair of consecutive 0.000 lines in the lanes' text becomes 3.500 and -2.000, so
        // case 8 applies values other than zero.
        const juce::String moves = qor::laneFileText (proc.motionLane, proc.pitchLane, {}, {})
                                       .replace ("\n0.000\n0.000\n", "\n3.500\n-2.000\n");
        juce::MemoryBlock saved;
        while (running.load())
        {
            proc.timerCallback();
            // The index runs from 0 to 32, so the processor needs at least 33 parameters; only the
            // default case uses it.
            auto* param = proc.getParameters()[rng.nextInt (33)];
            // Values 12 to 15 fall to the default, so a random parameter change happens on a
            // quarter of passes.
            switch (rng.nextInt (16))
            {
                case 0: proc.armRelearn(); break;
                case 1: proc.toggleRec(); break;
                case 2: proc.loadClipBuffer (makeSignal (Signal::noise, 2, 4800 + rng.nextInt (96000), rate, rng), rate); break;
                case 3: proc.forgetClip(); break;
                case 4: proc.setTrim (rng.nextInt (48000), rng.nextInt (96000)); break;
                case 5: proc.apvts.getParameter ("rev")->setValueNotifyingHost (rng.nextBool() ? 1.0f : 0.0f); break;
                case 6: proc.transportCmd.store (1 + rng.nextInt (3)); break;
                case 7: proc.scrubDir.store (rng.nextInt (3) - 1); break;
                case 8: qor::applyLaneQormo (proc, lanes, moves); break;
                case 9: proc.exportRequest.store (1); break;
                case 10: proc.getStateInformation (saved); break;
                // Restores only once case 10 has saved something.
                case 11: if (saved.getSize() > 0) proc.setStateInformation (saved.getData(), (int) saved.getSize()); break;
                default: param->setValueNotifyingHost (rng.nextFloat()); break;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (rng.nextInt (4)));
        }
        // Joined before audioProblem is read, so the read does not race the audio thread's writes.
        audio.join();
        proc.timerCallback();
        return audioProblem;
    });
}
} // namespace qorvalidate
