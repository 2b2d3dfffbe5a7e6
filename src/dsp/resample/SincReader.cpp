#include "dsp/resample/SincReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qor
{
namespace
{
constexpr int kPhases = 512;    // polyphase rows per input sample at ratio 1
constexpr double kBeta = 8.6;   // Kaiser shape for about -90 dB
// Cutoff at half the input rate for ratios up to 1: the kernel is zero at
// every other whole sample, so whole positions read the clip exactly; the
// transition (about +-0.06 of the rate) lies above 20 kHz at 48 kHz.
constexpr double kCutoff = 0.5;
// Faster reads use the kernel widened by the next of these steps at or
// above the ratio (eight to the octave, up to kSincMaxWidening), so the
// cutoff lies at most 9 % below the output's Nyquist limit.
constexpr int kStepsPerOctave = 8;
constexpr int kWidenings = 16;   // 2^(16/8) = kSincMaxWidening

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 40; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// The kernel at t input samples from the read position (ratio 1).
double kernel (double t)
{
    t = std::abs (t);
    const double u = t / kSincHalfWidth;
    if (u >= 1.0)
        return 0.0;
    static const double norm = besselI0 (kBeta);
    const double window = besselI0 (kBeta * std::sqrt (1.0 - u * u)) / norm;
    if (t == 0.0)
        return 2.0 * kCutoff * window;
    // Exact zeros at the whole samples (sin of a multiple of pi is not quite
    // zero in floating point).
    if (kCutoff == 0.5 && t == std::floor (t))
        return 0.0;
    const double x = M_PI * 2.0 * kCutoff * t;
    return 2.0 * kCutoff * std::sin (x) / x * window;
}

// Polyphase rows of the kernel widened by `widen`: row k holds the taps of
// a read whose position lies k / phases past a whole sample, at offsets
// -taps / 2 + 1 ... taps / 2 from it, each row summing to one (so a constant
// reads as itself). One more row closes the last interval.
struct Bank
{
    double widen = 1.0;
    int phases = 0, taps = 0;
    std::vector<float> rows;

    explicit Bank (double w) : widen (w)
    {
        // Wider kernels are smoother per tap: fewer rows keep the blend
        // between two rows well under the stopband (half as many again
        // cost less than 2 dB of a margin of more than 6).
        phases = w == 1.0 ? kPhases : (int) std::ceil (kPhases / 2 / w);
        taps = 2 * (int) std::ceil (kSincHalfWidth * w);
        rows.resize ((size_t) ((phases + 1) * taps));
        for (int k = 0; k <= phases; ++k)
        {
            float* row = rows.data() + (size_t) (k * taps);
            double sum = 0.0;
            for (int j = 0; j < taps; ++j)
            {
                const double offset = (double) (j - taps / 2 + 1) - (double) k / phases;
                row[j] = (float) kernel (offset / w);
                sum += row[j];
            }
            for (int j = 0; j < taps; ++j)
                row[j] = (float) (row[j] / sum);
        }
    }
};

struct Banks
{
    std::vector<Bank> banks;   // ratio 1 and below, then each widening step

    Banks()
    {
        banks.reserve (kWidenings + 1);
        for (int s = 0; s <= kWidenings; ++s)
            banks.emplace_back (std::exp2 ((double) s / kStepsPerOctave));
    }

    const Bank& forRatio (double ratio) const noexcept
    {
        size_t s = 0;
        while (s + 1 < banks.size() && banks[s].widen < ratio)
            ++s;
        return banks[s];
    }
};

const Banks& banks()
{
    static const Banks b;
    return b;
}
} // namespace

void prepareSincTable()
{
    (void) banks();
}

// Two neighbouring rows, blended.
void readSinc (const float* left, const float* right, int n, double p, double ratio, float& outL, float& outR) noexcept
{
    const Bank& bank = banks().forRatio (std::abs (ratio));
    const double whole = std::floor (p);
    const double phase = (p - whole) * bank.phases;
    const int k = std::min ((int) phase, bank.phases - 1);
    const float f = (float) (phase - k);
    const float* r0 = bank.rows.data() + (size_t) (k * bank.taps);
    const float* r1 = r0 + bank.taps;
    const int first = (int) whole - bank.taps / 2 + 1;
    const int from = std::max (0, -first);
    const int to = std::min (bank.taps, n - first);
    const float* l = left + first;
    const float* r = right + first;
    float accL = 0.0f, accR = 0.0f;
    for (int j = from; j < to; ++j)
    {
        const float w = r0[j] + f * (r1[j] - r0[j]);
        accL += w * l[j];
        accR += w * r[j];
    }
    outL = accL;
    outR = accR;
}

float readSinc (const float* x, int n, double p, double ratio) noexcept
{
    float l, r;
    readSinc (x, x, n, p, ratio, l, r);
    return l;
}
} // namespace qor
