#pragma once

#include "host/TimelineHost.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace qortest
{
constexpr double kRate = 48000.0;
constexpr float kOnset = 0.00563f;

// A processor on a simulated host timeline, with helpers for the learn flow.
class LearnHarness : public ::testing::Test
{
protected:
    QORProcessor proc;
    qor::TimelineHost host { proc };
    juce::AudioBuffer<float> track;

    void useTrack (juce::AudioBuffer<float> t, int blockSize = 256)
    {
        track = t;
        host.setTrack (std::move (t));
        host.prepare (kRate, blockSize);
    }

    void setPlain (const char* id, float v) { qor::setPlainValue (proc.apvts, id, v); }

    // Plays [from, to) and stops (one stopped block follows).
    void playSection (int from, int to)
    {
        host.locate (from);
        host.play();
        host.run (to - from);
        host.stop();
        host.run (256);
    }

    // Clip audio of channel c equals the track from timeline sample `at`.
    void expectClipIsTrack (const qor::ClipHit& clip, int64_t at)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < clip.length(); ++i)
            {
                const int64_t t = at + i;
                const float expected = t >= 0 && t < track.getNumSamples() ? track.getSample (c, (int) t) : 0.0f;
                ASSERT_EQ (clip.audio.getSample (c, i), expected) << "channel " << c << " sample " << i;
            }
    }
};
} // namespace qortest
