// The band-limited clip reader: clean at every VARISPEED speed, exact at
// whole positions, zeros beyond the clip's ends.
#include "dsp/resample/SincReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

std::vector<float> sine (double hz, int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (0.5 * std::sin (2.0 * M_PI * hz * i / kRate));
    return x;
}

// Reads `x` from position `start` on at `ratio` for `count` outputs.
std::vector<double> readAt (const std::vector<float>& x, double start, double ratio, int count)
{
    std::vector<double> y ((size_t) count);
    for (int k = 0; k < count; ++k)
        y[(size_t) k] = qor::readSinc (x.data(), (int) x.size(), start + k * ratio, ratio);
    return y;
}

// Least-squares fit of a sinusoid at `hz` (output rate): returns the fitted
// amplitude, and in `residualDb` what is left (images, aliases, noise) in dB
// against the input's amplitude of 0.5.
double fitSine (const std::vector<double>& y, double hz, double& residualDb)
{
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    const double w = 2.0 * M_PI * hz / kRate;
    for (size_t k = 0; k < y.size(); ++k)
    {
        const double s = std::sin (w * k), c = std::cos (w * k);
        ss += s * s; cc += c * c; sc += s * c; ys += y[k] * s; yc += y[k] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double res = 0;
    for (size_t k = 0; k < y.size(); ++k)
    {
        const double e = y[k] - (a * std::sin (w * k) + b * std::cos (w * k));
        res += e * e;
    }
    residualDb = 20.0 * std::log10 (std::sqrt (2.0 * res / (double) y.size()) / 0.5 + 1.0e-12);
    return std::hypot (a, b);
}
} // namespace

// Speeds from -75 % to +300 %: what falls below about 20 kHz at the output
// keeps its level, what would fold back is gone, and everything else
// (images, aliases) stays 90 dB under the signal.
TEST (SincReader, ImagesAndAliasesStay90DbDown)
{
    struct Case { double hz; double ratio; bool passes; };
    const Case cases[] = {
        { 1000.0, 0.25, true },  { 15000.0, 0.25, true }, { 9000.0, 0.5, true },   { 18000.0, 0.67, true },
        { 1000.0, 1.37, true },  { 12000.0, 1.37, true }, { 5000.0, 2.0, true },   { 10000.0, 2.0, true },
        { 15000.0, 2.0, false }, { 3000.0, 4.0, true },   { 9000.0, 4.0, false },  { 20000.0, 3.1, false },
        // Just above a widening step and between two: the kernel widened by
        // the next step keeps the band to about 20 kHz and still stops folds.
        { 17500.0, 1.01, true }, { 13000.0, 1.5, true },  { 20000.0, 1.3, false },
    };
    const auto reach = (int) (qor::kSincHalfWidth * qor::kSincMaxWidening) + 2;
    for (const auto& c : cases)
    {
        const int count = 8192;
        const auto x = sine (c.hz, (int) (count * c.ratio) + 2 * reach + 16);
        const auto y = readAt (x, reach + 0.3183, c.ratio, count);
        double residualDb = 0.0;
        const double level = fitSine (y, c.hz * c.ratio, residualDb);
        if (c.passes)
        {
            EXPECT_NEAR (level, 0.5, 0.5 * 0.01) << c.hz << " Hz at ratio " << c.ratio;
            EXPECT_LT (residualDb, -90.0) << c.hz << " Hz at ratio " << c.ratio;
        }
        else
        {
            // Nothing of the tone is left: all of the output counts.
            double all = 0.0;
            for (double v : y)
                all = std::max (all, std::abs (v));
            EXPECT_LT (20.0 * std::log10 (all / 0.5 + 1.0e-12), -90.0) << c.hz << " Hz at ratio " << c.ratio;
        }
    }
}

TEST (SincReader, WholePositionsReadTheClipExactly)
{
    const auto x = sine (3100.0, 400);
    for (const double ratio : { 1.0, 0.5, 0.25 })
        for (int i = 0; i < 400; i += 7)
            EXPECT_EQ (qor::readSinc (x.data(), 400, i, ratio), x[(size_t) i]) << "ratio " << ratio << " at " << i;
}

TEST (SincReader, ReadsZerosBeyondTheEndsAndAConstantAsItself)
{
    const std::vector<float> ones (1000, 1.0f);
    for (const double ratio : { 0.3, 1.0, 2.5 })
    {
        EXPECT_FLOAT_EQ (qor::readSinc (ones.data(), 1000, 500.37, ratio), 1.0f) << ratio;
        EXPECT_EQ (qor::readSinc (ones.data(), 1000, -200.0, ratio), 0.0f) << ratio;
        EXPECT_EQ (qor::readSinc (ones.data(), 1000, 1200.0, ratio), 0.0f) << ratio;
    }
}
