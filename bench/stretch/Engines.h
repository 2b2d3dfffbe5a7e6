#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>

namespace qorbench
{
// A stretcher under comparison: plays a whole stereo signal at a time ratio
// (output length / input length) and a transposition, in real-time mode with
// 512-sample blocks, and returns the output aligned with the input timeline.
class Engine
{
public:
    virtual ~Engine() = default;
    virtual std::string name() const = 0;
    virtual juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& in, double timeRatio, double semitones) = 0;
};

std::unique_ptr<Engine> makeOurs();
std::unique_ptr<Engine> makeRubberBand (bool finer);
} // namespace qorbench
