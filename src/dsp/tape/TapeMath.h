#pragma once

// Inline double-precision sine, cosine and natural log for the tape stages'
// per-sample paths. Each works on the narrow range its caller guarantees, so
// it needs no table, no branch and no library call, and agrees with the
// library functions to within a few units in the last place (the tests check
// this over the whole range). Inline and branch-free, the compiler can run the
// two channels side by side.
#include <algorithm>
#include <cmath>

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

// sin x for |x| <= pi/2: the Taylor series to x^21 (remainder below 3e-16).
inline double sinHalfRange (double x) noexcept
{
    const double z = x * x;
    double p = 1.0 / 51090942171709440000.0;   // 1/21!
    p = p * z - 1.0 / 121645100408832000.0;
    p = p * z + 1.0 / 355687428096000.0;
    p = p * z - 1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return x + x * z * p;
}

// cos x for |x| <= pi/2: the Taylor series to x^22 (remainder below 2e-17).
inline double cosHalfRange (double x) noexcept
{
    const double z = x * x;
    double p = -1.0 / 1124000727777607680000.0;   // -1/22!
    p = p * z + 1.0 / 2432902008176640000.0;
    p = p * z - 1.0 / 6402373705728000.0;
    p = p * z + 1.0 / 20922789888000.0;
    p = p * z - 1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    p = p * z - 0.5;
    return 1.0 + z * p;
}

// sin x for -pi <= x <= 3pi (the flutter sweeps stay well inside).
inline double sinSweep (double x) noexcept
{
    const double r = x > kPi ? x - kTwoPi : x;                         // -pi ... pi
    const double folded = r > kHalfPi ? kPi - r : (r < -kHalfPi ? -kPi - r : r);
    return sinHalfRange (folded);
}

// ln y for 1 <= y < 512: y = 2^e * f with f in [sqrt(1/2), sqrt(2)) by exact
// halvings, then ln f = 2 atanh s, s = (f - 1) / (f + 1), |s| < 0.172, series
// to s^23.
inline double logAboveOne (double y) noexcept
{
    double e = 0.0, f = y;
    e = f >= 16.0 ? e + 4.0 : e;
    f = f >= 16.0 ? f * 0.0625 : f;
    e = f >= 4.0 ? e + 2.0 : e;
    f = f >= 4.0 ? f * 0.25 : f;
    e = f >= 2.0 ? e + 1.0 : e;
    f = f >= 2.0 ? f * 0.5 : f;
    e = f > 1.4142135623730951 ? e + 1.0 : e;
    f = f > 1.4142135623730951 ? f * 0.5 : f;
    const double s = (f - 1.0) / (f + 1.0);
    const double z = s * s;
    double p = 1.0 / 23.0;
    p = p * z + 1.0 / 21.0;
    p = p * z + 1.0 / 19.0;
    p = p * z + 1.0 / 17.0;
    p = p * z + 1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z + 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z + 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z + 1.0 / 3.0;
    constexpr double ln2Hi = 0.6931471803691238, ln2Lo = 1.9082149292705877e-10;
    return e * ln2Hi + (e * ln2Lo + 2.0 * s + 2.0 * s * z * p);
}
} // namespace qor::tapemath
