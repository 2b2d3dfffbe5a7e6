#pragma once

#include <cmath>
#include <vector>

namespace qor
{
// A periodic Hann window of `length` samples (its overlaps at a quarter of
// its length sum to a constant).
inline std::vector<float> hannWindow (int length)
{
    std::vector<float> w ((size_t) length);
    for (int k = 0; k < length; ++k)
        w[(size_t) k] = 0.5f - 0.5f * std::cos (6.283185307179586f * (float) k / (float) length);
    return w;
}

// The sum of a window's squares. Frames windowed by it (analysis and
// synthesis alike) every `hop` samples overlap-add to this over `hop` on
// average: each of its samples lands once on every hop of positions.
inline double windowEnergy (const std::vector<float>& w)
{
    double e = 0.0;
    for (float v : w)
        e += (double) v * v;
    return e;
}
} // namespace qor
