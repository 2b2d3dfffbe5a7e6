#pragma once

#include "dsp/tape/TapeClippers.h"
#include "dsp/tape/ToTapeCore.h"

namespace qor
{
// CLASSIC tape: compander, flutter, a soft saturation split into lows and
// highs with a resonant head bump, and a soft clipper (one sample late).
class ToTape8Stage
{
public:
    ToTapeParams params;

    void prepare (double hostRate);
    void reset() noexcept;
    void process (float* left, float* right, int numSamples) noexcept;

    const ToTapeCore& core() const noexcept { return tape; }

private:
    // Lows/highs split, saturation and head bump.
    void middle (ToTapeCore::Chunk& x, int n, const ToTapeCoefficients& k) noexcept;

    double sampleRate = 48000.0;
    ToTapeCore tape;
    double midIir[2] = {}, lowCutIir[2] = {};
    Tape8Clipper clipper[2];
};
} // namespace qor
