#pragma once

#include "dsp/tape/TapeStage.h"
#include "dsp/tape/ToTape8Stage.h"
#include "dsp/tape/ToTape9Stage.h"
#include "dsp/tone/EqStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace qor
{
// The chain's settings for one block (or one offline pass), from the
// parameters: switches on above 0.5, choices truncated to their index.
struct ChainSettings
{
    bool eq = false;
    float locut = 20.0f, hicut = 20000.0f;
    int loslope = 1, hislope = 1;
    float tone = 0.0f;
    bool shelf = false;
    bool tape = false;
    int flavor = 0;   // 0 SMOOTH (and anything unknown), 1 CLASSIC, 2 MODERN
    int ips = 1;
    float sat = 35.0f, comp = 25.0f;   // percent
};

enum TapeFlavor { flavorSmooth = 0, flavorClassic = 1, flavorModern = 2 };

// The nine values for CLASSIC and MODERN from the knobs (0 ... 1) and speed.
ToTapeParams tapeParamsFor (float sat01, float comp01, int ips) noexcept;

// The high cut moved by the sidechain "Filter" drive: up to two octaves
// either way for a duck amount of -1 ... 1, held to 1 ... 20 kHz.
float drivenHighCut (float hicut, float duckAmount) noexcept;

// Filter strip, then the chosen tape flavor, on a block in place. Right may
// be null (mono). The stages are the live ones of the processor, or fresh
// ones for an offline pass.
class EffectChain
{
public:
    void prepare (double hostRate);
    void process (const ChainSettings& s, float* left, float* right, int numSamples) noexcept;

    EqStage eqStage;
    TapeStage tapeSmoothStage;
    ToTape8Stage tape8Stage;
    ToTape9Stage tape9Stage;
    int tapeFlavorNow = -1;   // flavor whose state is live, -1 none
};

// The export's chain on a whole rendered buffer: dry clip blend by mix,
// filter, tape, output gain, each on fresh stages.
struct OfflineChainInput
{
    ChainSettings chain;
    const juce::AudioBuffer<float>* clip = nullptr;   // the played clip (2 channels)
    int clipLength = 0;
    float mix = 100.0f;   // percent
    bool reverse = false, input = true;
    float outDb = 0.0f;
    double sampleRate = 48000.0;
    const std::atomic<bool>* keepGoing = nullptr;   // false stops the pass early
};

void applyOfflineChain (juce::AudioBuffer<float>& buffer, const OfflineChainInput& in);
} // namespace qor
