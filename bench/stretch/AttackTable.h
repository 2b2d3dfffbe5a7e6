#pragma once

#include "stretch/Engines.h"

#include <memory>
#include <string>
#include <vector>

namespace qorbench
{
// Prints the attack, hole, loudness and alias table (markdown) of the given
// engines on the named 48 kHz materials, at speeds -50, +50, +100 % and
// pitches +7, +12 st.
struct Material
{
    std::string name;   // the file's name without its extension
    juce::AudioBuffer<float> audio;
};
void printAttackTable (std::vector<std::unique_ptr<Engine>>& engines, const std::vector<Material>& materials);

// Prints one cell of that table for `out` against `in` (input millisecond t
// heard at output millisecond t * timeRatio), and the onsets found with the
// output's band moved by `pitchFactor` (when not 1).
void printPairFigures (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double timeRatio,
                       double pitchFactor = 1.0);
} // namespace qorbench
