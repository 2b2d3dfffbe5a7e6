/*
 * Runs the CLASSIC voice. Each call derives coefficients from params once. Each chunk then goes
 * through the shared front, middle's lows/highs saturation and head bump, the shared back, and per
 * channel a ±4 limit and the clipper. With no right buffer both channels carry the left input, and
 * only left is written.
 */
#include "dsp/tape/ToTape8Stage.h"

#include "dsp/tape/TapeMath.h"

#include <algorithm>
#include <cmath>

namespace qor
{
void ToTape8Stage::prepare (double hostRate)
{
    sampleRate = hostRate > 1000.0 ? hostRate : 48000.0;
    reset();
}

void ToTape8Stage::reset() noexcept
{
    tape.reset (0xA4535004u, 0x4FAEu);
    for (int c = 0; c < 2; ++c)
    {
        midIir[c] = lowCutIir[c] = 0.0;
        clipper[c] = Tape8Clipper {};
    }
}

void ToTape8Stage::process (float* left, float* right, int numSamples) noexcept
{
    const auto k = ToTapeCoefficients::from (params, sampleRate);
    for (int at = 0; at < numSamples; at += ToTapeCore::kChunk)
    {
        const int n = std::min (ToTapeCore::kChunk, numSamples - at);
        ToTapeCore::Chunk x;
        ToTapeCore::NoiseChunk noiseAfter;
        ToTapeCore::load (x, left + at, right != nullptr ? right + at : nullptr, n);
        tape.front (x, n, k, noiseAfter);
        middle (x, n, k);
        tape.back (x, n, k);
        for (int i = 0; i < n; ++i)
        {
            left[at + i] = (float) clipper[0].run (tapemath::clampSym (x[i][0], 4.0));
            const float r = (float) clipper[1].run (tapemath::clampSym (x[i][1], 4.0));
            if (right != nullptr)
                right[at + i] = r;
        }
    }
}

void ToTape8Stage::middle (ToTapeCore::Chunk& x, int n, const ToTapeCoefficients& k) noexcept
{
    ToTapeCore::Chunk lows, highs;
    double mid[2] = { midIir[0], midIir[1] }, lowCut[2] = { lowCutIir[0], lowCutIir[1] };   // in registers
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
        {
            // mid is a one-pole low-pass; when subFreq is positive a slower one is taken off it as
            // well, so lows lose what lies below that second corner.
            mid[c] = mid[c] * (1.0 - k.midFreq) + x[i][c] * k.midFreq;
            highs[i][c] = x[i][c] - mid[c];
            lows[i][c] = mid[c];
            if (k.subFreq > 0.0)
            {
                lowCut[c] = lowCut[c] * (1.0 - k.subFreq) + mid[c] * k.subFreq;
                lows[i][c] = mid[c] - lowCut[c];
            }
        }
    for (int c = 0; c < 2; ++c)
    {
        midIir[c] = mid[c];
        lowCutIir[c] = lowCut[c];
    }
    double* xv = &x[0][0];
    double* lv = &lows[0][0];
    const double* hv = &highs[0][0];
    for (int j = 0; j < 2 * n; ++j)
    {
        // Lows saturate through a sine, highs lose what a cosine takes.
        lv[j] = tapemath::sinHalfRange (tapemath::clampSym (lv[j], 1.57079633));
        // For |h| of 1 or more the cosine is 0 and the high moves one unit toward zero; h = 0.5
        // gives 0.5 - 0.293 = 0.207.
        const double highsCos = tapemath::cosHalfRange (std::min (std::abs (hv[j]) * 1.57079633, 1.57079633));
        const double sign = hv[j] > 0.0 ? 1.0 : (hv[j] < 0.0 ? -1.0 : 0.0);
        xv[j] = hv[j] - sign * (1.0 - highsCos) + lv[j];
    }
    // The bump is driven by the lows as saturated above, since lv writes into lows.
    tape.addHeadBump (x, lows, n, k);
}
} // namespace qor
