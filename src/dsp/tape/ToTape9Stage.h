#pragma once

#include "dsp/tape/TapeClippers.h"
#include "dsp/tape/ToTapeCore.h"

namespace qor
{
// MODERN tape: the CLASSIC front and back around a hysteresis term, two
// rate-dependent averaging cascades, an odd polynomial saturator and a soft
// clipper whose ceiling falls with the slew (one sample late).
class ToTape9Stage
{
public:
    ToTapeParams params;

    void prepare (double hostRate);
    void reset() noexcept;
    void process (float* left, float* right, int numSamples) noexcept;

    // The saturating polynomial, limited input.
    static double saturate (double z) noexcept;

    int averagingPosition() const noexcept { return avgPos; }

private:
    struct Cascade
    {
        double b32[32] = {}, b16[16] = {}, b8[8] = {}, b4[4] = {}, b2[2] = {};
        // The stages from the longest used (Longest = 2, 4, 8, 16 or 32) down to 2.
        template <int Longest>
        double run (double x, int pos) noexcept;
    };

    // The clipper's knee from a channel's noise state (0.924 ... 1).
    static double knee (uint32_t noise) noexcept;
    // Hysteresis, averaging cascades, saturation and head bump.
    void middle (ToTapeCore::Chunk& x, int n, const ToTapeCoefficients& k, int depth) noexcept;
    template <int Longest>
    void averageAndSaturate (ToTapeCore::Chunk& x, int n, const ToTapeCoefficients& k) noexcept;

    double sampleRate = 48000.0;
    ToTapeCore tape;
    double hysteresis[2] = {};
    double prevAverage[2] = {};
    Cascade first[2], second[2];
    int avgPos = 0;
    Tape9Clipper clipper[2];
};
} // namespace qor
