#pragma once

// Inline double-precision sine, cosine and natural log for the tape stages'
// per-sample paths. Each works on the narrow range its caller guarantees, so
// it needs no table, no branch and no library call, and agrees with the
// library functions to within a few units in the last place (the tests check
// this over the whole range). Inline and branch-free, the compiler can run the
// two channels side by side.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qor::tapemath
{
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// std::clamp (x, -limit, limit) for every x (NaN and signed zeros included),
// in a form the compiler keeps free of branches.
inline double clampSym (double x, double limit) noexcept
{
    return std::copysign (std::min (std::abs (x), limit), x);
}

// The polynomials are evaluated in pairs (Estrin's scheme) rather than nested,
// so their additions do not wait on each other one by one.

// sin x for |x| <= pi/2: the Taylor series to x^21 (remainder below 3e-16).
inline double sinHalfRange (double x) noexcept
{
    const double z = x * x, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double p01 = -1.0 / 6.0 + z * (1.0 / 120.0);
    const double p23 = -1.0 / 5040.0 + z * (1.0 / 362880.0);
    const double p45 = -1.0 / 39916800.0 + z * (1.0 / 6227020800.0);
    const double p67 = -1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0);
    const double p89 = -1.0 / 121645100408832000.0 + z * (1.0 / 51090942171709440000.0);
    const double p = (p01 + z2 * p23) + z4 * (p45 + z2 * p67) + z8 * p89;
    return x + x * z * p;
}

// cos x for |x| <= pi/2: the Taylor series to x^22 (remainder below 2e-17).
inline double cosHalfRange (double x) noexcept
{
    const double z = x * x, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double p01 = -0.5 + z * (1.0 / 24.0);
    const double p23 = -1.0 / 720.0 + z * (1.0 / 40320.0);
    const double p45 = -1.0 / 3628800.0 + z * (1.0 / 479001600.0);
    const double p67 = -1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0);
    const double p89 = -1.0 / 6402373705728000.0 + z * (1.0 / 2432902008176640000.0);
    const double p10 = -1.0 / 1124000727777607680000.0;
    const double p = (p01 + z2 * p23) + z4 * (p45 + z2 * p67) + z8 * (p89 + z2 * p10);
    return 1.0 + z * p;
}

// sin x for -pi <= x <= 3pi (the flutter sweeps stay well inside).
inline double sinSweep (double x) noexcept
{
    const double r = x > kPi ? x - kTwoPi : x;                         // -pi ... pi
    const double folded = r > kHalfPi ? kPi - r : (r < -kHalfPi ? -kPi - r : r);
    return sinHalfRange (folded);
}

// ln y for 1 <= y < 2^1023: y = 2^e * f with f in [sqrt(1/2), sqrt(2)) from
// the bits of y, then ln f = 2 atanh s, s = (f - 1) / (f + 1), |s| < 0.172,
// with the series to s^19 (the rest is below 3e-17 of the result).
inline double logAboveOne (double y) noexcept
{
    uint64_t bits;
    std::memcpy (&bits, &y, sizeof bits);
    // The biased exponent placed in the mantissa of 2^52 gives it as a double.
    const uint64_t exponentBits = (bits >> 52) | 0x4330000000000000ull;
    double e;
    std::memcpy (&e, &exponentBits, sizeof e);
    e -= 4503599627370496.0 + 1023.0;
    const uint64_t mantissaBits = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull;
    double f;
    std::memcpy (&f, &mantissaBits, sizeof f);
    const bool high = f > 1.4142135623730951;
    f = high ? f * 0.5 : f;
    e = high ? e + 1.0 : e;

    const double s = (f - 1.0) / (f + 1.0);
    const double z = s * s, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double p01 = 1.0 / 3.0 + z * (1.0 / 5.0);
    const double p23 = 1.0 / 7.0 + z * (1.0 / 9.0);
    const double p45 = 1.0 / 11.0 + z * (1.0 / 13.0);
    const double p67 = 1.0 / 15.0 + z * (1.0 / 17.0);
    const double p8 = 1.0 / 19.0;
    const double p = (p01 + z2 * p23) + z4 * (p45 + z2 * p67) + z8 * p8;
    constexpr double ln2Hi = 0.6931471803691238, ln2Lo = 1.9082149292705877e-10;
    return e * ln2Hi + (e * ln2Lo + 2.0 * s + 2.0 * s * z * p);
}
} // namespace qor::tapemath
