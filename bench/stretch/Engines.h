#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>
#include <vector>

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

// The head of a table with a column per engine after `leading` (for example
// "| material | setting |", 2).
void printTableHead (const std::vector<std::unique_ptr<Engine>>& engines, const char* leading, int leadingColumns);
} // namespace qorbench
