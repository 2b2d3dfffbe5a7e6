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
        for (int i = 0; i < n; ++i)
        {
            x[0][i] = left[at + i];
            x[1][i] = right != nullptr ? right[at + i] : left[at + i];
        }
        tape.front (x, n, k, noiseAfter);
        for (int c = 0; c < 2; ++c)
            middle (c, x[c], n, k);
        for (int i = 0; i < n; ++i)
        {
            left[at + i] = (float) clipper[0].run (x[0][i]);
            const float r = (float) clipper[1].run (x[1][i]);
            if (right != nullptr)
                right[at + i] = r;
        }
    }
}

void ToTape8Stage::middle (int c, double* x, int n, const ToTapeCoefficients& k) noexcept
{
    double lows[ToTapeCore::kChunk], highs[ToTapeCore::kChunk];
    for (int i = 0; i < n; ++i)
    {
        midIir[c] = midIir[c] * (1.0 - k.midFreq) + x[i] * k.midFreq;
        highs[i] = x[i] - midIir[c];
        lows[i] = midIir[c];
        if (k.subFreq > 0.0)
        {
            lowCutIir[c] = lowCutIir[c] * (1.0 - k.subFreq) + midIir[c] * k.subFreq;
            lows[i] = midIir[c] - lowCutIir[c];
        }
    }
    for (int i = 0; i < n; ++i)
    {
        // Lows saturate through a sine, highs lose what a cosine takes.
        lows[i] = tapemath::sinHalfRange (std::clamp (lows[i], -1.57079633, 1.57079633));
        const double highsCos = tapemath::cosHalfRange (std::min (std::abs (highs[i]) * 1.57079633, 1.57079633));
        const double sign = highs[i] > 0.0 ? 1.0 : (highs[i] < 0.0 ? -1.0 : 0.0);
        x[i] = highs[i] - sign * (1.0 - highsCos) + lows[i];
    }
    for (int i = 0; i < n; ++i)
    {
        const double bump = k.headBumpMix > 0.0 ? tape.headBump (c, lows[i], k) : 0.0;
        x[i] += bump * k.headBumpMix;
    }
    tape.back (c, x, n, k);
    for (int i = 0; i < n; ++i)
        x[i] = std::clamp (x[i], -4.0, 4.0);
}
} // namespace qor
