#pragma once

#include <cstdint>
#include <cstring>

namespace qor
{
// NaN and infinity share the all-ones exponent; testing the bits keeps the
// check exact under any floating-point flags and lets the loops vectorize.
inline bool isNonFinite (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return (bits & 0x7f800000u) == 0x7f800000u;
}

inline bool hasNonFinite (const float* x, int n) noexcept
{
    int bad = 0;
    for (int i = 0; i < n; ++i)
        bad |= isNonFinite (x[i]) ? 1 : 0;
    return bad != 0;
}

// Replaces every NaN and infinity with silence, in place; true when any was
// found. A single bad sample from upstream would otherwise poison every
// recursive state it reaches (filters, tape, stretcher) for good.
inline bool zeroNonFinite (float* x, int n) noexcept
{
    if (! hasNonFinite (x, n))
        return false;
    for (int i = 0; i < n; ++i)
        if (isNonFinite (x[i]))
            x[i] = 0.0f;
    return true;
}

// Copies src to dst with every NaN and infinity replaced by silence.
inline void copyFinite (const float* src, float* dst, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = isNonFinite (src[i]) ? 0.0f : src[i];
}
} // namespace qor
