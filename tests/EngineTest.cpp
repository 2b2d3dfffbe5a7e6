// The engine on its own: no processor, no parameter tree, no timer, no file.
// A test drives it the way the host frame does, with explicit blocks.
#include "engine/ClipStore.h"
#include "engine/Engine.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

struct EngineRig
{
    qor::EngineShared shared;
    qor::EventLog log;
    qor::ClipStore clips { shared, log };
    qor::Engine engine { shared, clips, log };
    qor::BlockParams params;
    int64_t position = 0;

    EngineRig()
    {
        const juce::ScopedLock sl (clips.lock());
        engine.prepare (kRate, kBlock);
        clips.setSampleRate (kRate, false);
    }

    // Runs `track` (in place) from the current position, playing or not.
    void run (juce::AudioBuffer<float>& track, bool playing)
    {
        for (int at = 0; at < track.getNumSamples(); at += kBlock)
        {
            qor::EngineBlock b;
            b.numSamples = std::min (kBlock, track.getNumSamples() - at);
            b.left = track.getWritePointer (0, at);
            b.right = track.getWritePointer (1, at);
            b.host.playing = playing;
            b.host.position = position;
            b.params = params;
            engine.process (b);
            position += b.numSamples;
        }
    }
};

double frequency (const juce::AudioBuffer<float>& b, int from, int to)
{
    return qortest::risingCrossings (b.getReadPointer (0), from, to) * kRate / (to - from);
}
} // namespace

// A clip pinned at 1 s plays in place of the track there, at the speed given.
TEST (Engine, PlaysAPinnedClipAtTheBlocksSpeed)
{
    struct Case { qor::PlayMode mode; float speed; double expectedHz; };
    const Case cases[] = {
        { qor::PlayMode::varispeed, 0.0f, 440.0 },
        { qor::PlayMode::varispeed, 100.0f, 880.0 },
        { qor::PlayMode::independent, 100.0f, 440.0 },
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        auto hit = std::make_shared<qor::ClipHit>();
        hit->audio = qortest::stereoSines (96000, kRate);
        hit->pinPos = 48000;
        hit->basisLen = hit->length();
        qor::BasisRecord record;
        record.basis = hit;
        record.rate = kRate;
        rig.clips.restore (record, false);
        rig.params.mode = c.mode;
        rig.params.speed = c.speed;

        auto track = qortest::silence (96000);
        rig.run (track, true);
        EXPECT_LT (qortest::rms (track.getReadPointer (0), 40000), 1.0e-6f);
        EXPECT_NEAR (frequency (track, 60000, 84000), c.expectedHz, 3.0)
            << "mode " << (int) c.mode << " speed " << c.speed;
    }
}

// Learning without the frame: armed, the engine captures what plays; the
// store adopts it; the next pass over the spot plays the clip back.
TEST (Engine, LearnsAndReplaysWithoutTheFrame)
{
    EngineRig rig;
    rig.engine.capture().allocateCapture (kRate);
    rig.shared.armed.store (1);

    auto first = qortest::toneTrack (96000, { { 24000, 72000 } });
    const auto original = first;
    rig.run (first, true);
    auto stop = qortest::silence (kBlock);
    rig.run (stop, false);
    {
        const juce::ScopedLock sl (rig.clips.lock());
        rig.clips.adoptCapture (rig.engine.capture(), false);
    }
    ASSERT_EQ (rig.shared.hasClip.load(), 1);
    ASSERT_NE (rig.clips.basis(), nullptr);
    EXPECT_NEAR ((double) rig.clips.basis()->pinPos, 24000.0 - 0.05 * kRate, 1.0);

    // Second pass over a silent track at double speed: the tone comes back
    // from the clip, an octave up.
    rig.params.speed = 100.0f;
    rig.position = 0;
    auto second = qortest::silence (96000);
    rig.run (second, true);
    EXPECT_NEAR (frequency (second, 30000, 40000), 880.0, 5.0);
    EXPECT_GT (frequency (original, 30000, 40000), 400.0);
}
