#include "dsp/tape/ToTape8Stage.h"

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
    for (int i = 0; i < numSamples; ++i)
    {
        double x[2] = { left[i], right != nullptr ? right[i] : left[i] };
        tape.front (x, k);

        double lowsSat[2], highs[2], highsCos[2];
        for (int c = 0; c < 2; ++c)
        {
            midIir[c] = midIir[c] * (1.0 - k.midFreq) + x[c] * k.midFreq;
            highs[c] = x[c] - midIir[c];
            double lows = midIir[c];
            if (k.subFreq > 0.0)
            {
                lowCutIir[c] = lowCutIir[c] * (1.0 - k.subFreq) + midIir[c] * k.subFreq;
                lows = midIir[c] - lowCutIir[c];
            }
            lowsSat[c] = std::sin (std::clamp (lows, -1.57079633, 1.57079633));
            highsCos[c] = std::cos (std::min (std::abs (highs[c]) * 1.57079633, 1.57079633));
        }
        for (int c = 0; c < 2; ++c)
        {
            const double bump = k.headBumpMix > 0.0 ? tape.headBump (c, lowsSat[c], k) : 0.0;
            const double sign = highs[c] > 0.0 ? 1.0 : (highs[c] < 0.0 ? -1.0 : 0.0);
            double y = highs[c] - sign * (1.0 - highsCos[c]) + lowsSat[c] + bump * k.headBumpMix;
            x[c] = std::clamp (tape.back (c, y, k), -4.0, 4.0);
        }
        left[i] = (float) clipper[0].run (x[0]);
        const float r = (float) clipper[1].run (x[1]);
        if (right != nullptr)
            right[i] = r;
    }
}
} // namespace qor
