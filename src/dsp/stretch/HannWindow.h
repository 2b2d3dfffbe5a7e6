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
} // namespace qor
