/*
 * Measures how much a steady partial, sitting a fraction of a bin off, loses in level when
 * overlapping frames are summed. It tabulates that level for offsets from 0 to half a bin and
 * turns a lookup in the table into the gain that undoes the loss.
 */
#include "dsp/stretch/DriftLevel.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace qor
{
float driftLevel (const std::vector<float>& window, int hop, double offset)
{
    const int n = (int) window.size();
    if (n == 0 || hop <= 0)
        return 1.0f;
    const double turn = 2.0 * 3.141592653589793 * offset / n;   // radians per sample
    double sumSquares = 0.0;
    // For each residue t, the frames overlapping one output sample contribute window samples u ≡ t
    // (mod hop), phased by their distance from the frame centre.
    for (int t = 0; t < hop; ++t)
    {
        std::complex<double> sum;
        double agree = 0.0;
        for (int u = t; u < n; u += hop)
        {
            const double w = (double) window[(size_t) u] * window[(size_t) u];
            sum += w * std::polar (1.0, turn * (u - n / 2));
            agree += w;
        }
        if (agree > 0.0)
            sumSquares += std::norm (sum) / (agree * agree);
    }
    return (float) std::sqrt (sumSquares / hop);
}

std::vector<float> driftLevelTable (const std::vector<float>& window, int hop, int steps)
{
    steps = std::max (1, steps);
    std::vector<float> table ((size_t) steps + 1);
    for (int i = 0; i <= steps; ++i)
        table[(size_t) i] = driftLevel (window, hop, 0.5 * i / steps);
    return table;
}

float driftGain (const std::vector<float>& table, float offset) noexcept
{
    if (table.size() < 2)
        return 1.0f;
    const int steps = (int) table.size() - 1;
    // Offsets are clamped to 0.5. With 8 steps, an offset of 0.3 gives at = 4.8, which blends
    // table[4] and table[5] at 0.8.
    const float at = std::min (std::abs (offset), 0.5f) * 2.0f * (float) steps;
    const int i = std::min ((int) at, steps - 1);
    const float level = table[(size_t) i] + (table[(size_t) i + 1] - table[(size_t) i]) * (at - (float) i);
    return level > 0.0f ? 1.0f / level : 1.0f;
}
} // namespace qor
