#include "dsp/resample/SincReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qor
{
namespace
{
// A kernel family: a Kaiser-windowed sinc of 2 x halfWidth taps at ratio 1
// and below, with `phases` polyphase rows per input sample, widened in
// `stepsPerOctave` steps for faster reads.
struct Shape
{
    int halfWidth = 24;
    double beta = 8.6;
    int phases = 512;
    int stepsPerOctave = 8;
};
// The clip's kernel: about -90 dB stopband.
constexpr Shape kClipShape { 24, 8.6, 512, 8 };
// The short kernel: 24 taps, about -65 dB, for reads made by the thousand
// per frame; its finer steps keep its cutoff within 4.4 % of the ratio's.
constexpr Shape kShortShape { 12, 6.5, 256, 16 };
// Cutoff at half the input rate for ratios up to 1: the kernel is zero at
// every other whole sample, so whole positions read the clip exactly; the
// clip kernel's transition (about +-0.06 of the rate) lies above 20 kHz at
// 48 kHz, the short kernel's (about +-0.085) above 19.5 kHz.
constexpr double kCutoff = 0.5;
// Faster reads use the kernel widened by the next of the shape's steps at
// or above the ratio (up to kSincMaxWidening, two octaves), so the clip
// kernel's cutoff lies at most 9 % below the output's Nyquist limit.
constexpr int kWideningOctaves = 2;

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
double kernel (double t, const Shape& shape)
{
    t = std::abs (t);
    const double u = t / shape.halfWidth;
    if (u >= 1.0)
        return 0.0;
    const double window = besselI0 (shape.beta * std::sqrt (1.0 - u * u)) / besselI0 (shape.beta);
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

    Bank (double w, const Shape& shape) : widen (w)
    {
        // Wider kernels are smoother per tap: fewer rows keep the blend
        // between two rows well under the stopband (half as many again
        // cost less than 2 dB of a margin of more than 6).
        phases = w == 1.0 ? shape.phases : (int) std::ceil (shape.phases / 2 / w);
        taps = 2 * (int) std::ceil (shape.halfWidth * w);
        rows.resize ((size_t) ((phases + 1) * taps));
        for (int k = 0; k <= phases; ++k)
        {
            float* row = rows.data() + (size_t) (k * taps);
            double sum = 0.0;
            for (int j = 0; j < taps; ++j)
            {
                const double offset = (double) (j - taps / 2 + 1) - (double) k / phases;
                row[j] = (float) kernel (offset / w, shape);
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

    explicit Banks (const Shape& shape)
    {
        const int widenings = kWideningOctaves * shape.stepsPerOctave;
        banks.reserve ((size_t) widenings + 1);
        for (int s = 0; s <= widenings; ++s)
            banks.emplace_back (std::exp2 ((double) s / shape.stepsPerOctave), shape);
    }

    const Bank& forRatio (double ratio) const noexcept
    {
        size_t s = 0;
        while (s + 1 < banks.size() && banks[s].widen < ratio)
            ++s;
        return banks[s];
    }
};

const Banks& clipBanks()
{
    static const Banks b (kClipShape);
    return b;
}

const Banks& shortBanks()
{
    static const Banks b (kShortShape);
    return b;
}

// Two neighbouring rows, blended.
void readWith (const Banks& banks, const float* left, const float* right, int n, double p, double ratio,
               float& outL, float& outR) noexcept
{
    const Bank& bank = banks.forRatio (std::abs (ratio));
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
} // namespace

void prepareSincTable()
{
    (void) clipBanks();
    (void) shortBanks();
}

void readSinc (const float* left, const float* right, int n, double p, double ratio, float& outL, float& outR) noexcept
{
    readWith (clipBanks(), left, right, n, p, ratio, outL, outR);
}

float readSinc (const float* x, int n, double p, double ratio) noexcept
{
    float l, r;
    readWith (clipBanks(), x, x, n, p, ratio, l, r);
    return l;
}

void readShortSinc (const float* left, const float* right, int n, double p, double ratio, float& outL,
                    float& outR) noexcept
{
    readWith (shortBanks(), left, right, n, p, ratio, outL, outR);
}
} // namespace qor
