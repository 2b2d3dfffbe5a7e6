// The tape stages' inline math against the library functions over the whole
// range each caller guarantees.
#include "dsp/tape/TapeMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
namespace tm = qor::tapemath;

// One approximation under test, the library function it replaces, the range its callers keep to,
// and the largest absolute error allowed.
struct Kernel
{
    const char* name;
    std::function<double (double)> ours, library;
    double from, to;
    double tolerance;   // absolute
};

void PrintTo (const Kernel& k, std::ostream* os) { *os << k.name; }

class TapeMathKernels : public ::testing::TestWithParam<Kernel> {};

TEST_P (TapeMathKernels, AgreeWithTheLibraryAcrossTheirRange)
{
    const auto& k = GetParam();
    double worst = 0.0, worstAt = k.from;
    // 200001 points give 200000 equal steps with both ends included.
    constexpr int kSteps = 200001;
    for (int i = 0; i < kSteps; ++i)
    {
        const double x = k.from + (k.to - k.from) * i / (kSteps - 1);
        const double error = std::abs (k.ours (x) - k.library (x));
        // Keeps the first x where the largest error occurs, for the failure message.
        if (error > worst)
            worst = error, worstAt = x;
    }
    EXPECT_LE (worst, k.tolerance) << k.name << " worst at " << worstAt;
}

// One or two units in the last place of the largest value on each range.
const Kernel kKernels[] = {
    { "sinHalfRange", tm::sinHalfRange, [] (double x) { return std::sin (x); }, -1.57079633, 1.57079633, 4.5e-16 },
    { "cosHalfRange", tm::cosHalfRange, [] (double x) { return std::cos (x); }, 0.0, 1.57079633, 4.5e-16 },
    { "sinSweep", tm::sinSweep, [] (double x) { return std::sin (x); }, -3.14159265358979, 3.0 * 3.14159265358979, 6.0e-16 },
    { "logAboveOne", tm::logAboveOne, [] (double x) { return std::log (x); }, 1.0, 256.0, 1.8e-15 },
    { "logAboveOneWide", tm::logAboveOne, [] (double x) { return std::log (x); }, 1.0, 1.0e6, 3.0e-15 },
};

// Names each instance after its kernel, so a failure names the function and range.
INSTANTIATE_TEST_SUITE_P (Ranges, TapeMathKernels, ::testing::ValuesIn (kKernels),
                          [] (const auto& info) { return std::string (info.param.name); });

// Near one the log is tiny (about 1e-12 at 1 + 1e-12), so an absolute bound would hide errors; the
// ratio bounds the relative error to one part in a million.
TEST (TapeMath, LogIsExactlyZeroAtOneAndRelativelyTightNearIt)
{
    EXPECT_EQ (tm::logAboveOne (1.0), 0.0);
    for (double y : { 1.0 + 1e-12, 1.0 + 255.0 * 1e-9, 1.0000001, 1.01 })
        EXPECT_NEAR (tm::logAboveOne (y) / std::log (y), 1.0, 1e-6) << y;
}

TEST (TapeMath, SymmetricClampGivesStdClampsValueForEveryInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // -0.0 and 0.0 compare equal, hence the separate signbit check that the sign of zero survives;
    // NaN is checked apart because it equals nothing.
    for (double x : { -5.0, -4.0, -3.999, -0.0, 0.0, 1e-300, 3.999, 4.0, 4.0000001, 1e308 })
    {
        const double want = std::clamp (x, -4.0, 4.0);
        EXPECT_EQ (tm::clampSym (x, 4.0), want) << x;
        EXPECT_EQ (std::signbit (tm::clampSym (x, 4.0)), std::signbit (want)) << x;
    }
    EXPECT_TRUE (std::isnan (tm::clampSym (nan, 4.0)));
}
} // namespace
