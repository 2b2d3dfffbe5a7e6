#include "dsp/resample/SincReader.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qor
{
namespace
{
constexpr int kPhases = 512;                          // table points per input sample
constexpr int kTableSize = kSincHalfWidth * kPhases;  // one side of the symmetric kernel
constexpr double kBeta = 8.6;                         // Kaiser shape for about -90 dB
// Cutoff at half the input rate for ratios up to 1: the kernel is zero at
// every other whole sample, so whole positions read the clip exactly; the
// transition (about +-0.06 of the rate) lies above 20 kHz at 48 kHz.
constexpr double kCutoff = 0.5;
// The most taps one widened read can span.
constexpr int kMaxWidenedTaps = (int) (2 * kSincHalfWidth * kSincMaxWidening) + 2;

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

struct SincTable
{
    // h(t) for t = i / kPhases, i = 0 ... kTableSize (plus one guard point);
    // h is zero at kTableSize and beyond.
    std::array<float, kTableSize + 2> h {};

    SincTable()
    {
        const double norm = besselI0 (kBeta);
        for (int i = 0; i <= kTableSize + 1; ++i)
        {
            const double t = (double) i / kPhases;
            const double u = t / kSincHalfWidth;
            const double window = u < 1.0 ? besselI0 (kBeta * std::sqrt (1.0 - u * u)) / norm : 0.0;
            const double x = 2.0 * kCutoff * t;
            // Exact zeros at the whole samples (sin of a multiple of pi is
            // not quite zero in floating point).
            const bool wholeZero = i > 0 && i % kPhases == 0 && kCutoff == 0.5;
            const double sinc = t == 0.0 ? 1.0 : (wholeZero ? 0.0 : std::sin (M_PI * x) / (M_PI * x));
            h[(size_t) i] = (float) (2.0 * kCutoff * sinc * window);
        }
        buildRows();
    }

    // Polyphase rows for reads at ratio 1 and below: row k holds the taps of
    // a read whose position lies k / kPhases past a whole sample, taps at
    // offsets -kSincHalfWidth + 1 ... kSincHalfWidth, each row summing to one.
    static constexpr int rowTaps = 2 * kSincHalfWidth;
    std::array<std::array<float, rowTaps>, kPhases + 1> rows {};

    void buildRows()
    {
        for (int k = 0; k <= kPhases; ++k)
        {
            double sum = 0.0;
            for (int j = 0; j < rowTaps; ++j)
            {
                // Tap j sits at sample floor(p) - kSincHalfWidth + 1 + j.
                const int units = std::abs ((j - kSincHalfWidth + 1) * kPhases - k);
                const float w = units <= kTableSize ? h[(size_t) units] : 0.0f;
                rows[(size_t) k][(size_t) j] = w;
                sum += w;
            }
            for (auto& w : rows[(size_t) k])
                w = (float) (w / sum);
        }
    }
};

const SincTable& table()
{
    static const SincTable t;
    return t;
}

// Reads at ratio 1 and below: two neighbouring polyphase rows, blended, so
// there are no per-tap table lookups.
void readRows (const float* left, const float* right, int n, double p, float& outL, float& outR) noexcept
{
    const auto& t = table();
    const double whole = std::floor (p);
    const double phase = (p - whole) * kPhases;
    const int k = std::min ((int) phase, kPhases - 1);
    const float f = (float) (phase - k);
    const auto& r0 = t.rows[(size_t) k];
    const auto& r1 = t.rows[(size_t) k + 1];
    const int first = (int) whole - kSincHalfWidth + 1;
    const int from = std::max (0, -first);
    const int to = std::min (SincTable::rowTaps, n - first);
    const float* l = left + first;
    const float* r = right + first;
    float accL = 0.0f, accR = 0.0f;
    for (int j = from; j < to; ++j)
    {
        const float w = r0[(size_t) j] + f * (r1[(size_t) j] - r0[(size_t) j]);
        accL += w * l[j];
        accR += w * r[j];
    }
    outL = accL;
    outR = accR;
}

// Reads faster than the clip's rate: the kernel stretched by `widen`, its
// taps looked up at a constant stride through the table. The weights are
// summed as they are used and the result scaled once at the end, so every
// read's weights sum to one (a constant reads as itself at any phase and
// ratio) without a second pass; taps outside the clip count in the sum only.
void readWidened (const float* left, const float* right, int n, double p, double widen, float& outL,
                  float& outR) noexcept
{
    const auto& h = table().h;
    const double reach = kSincHalfWidth * widen;
    const int first = (int) std::floor (p - reach) + 1;
    const int count = std::min ((int) std::floor (p + reach) - first + 1, kMaxWidenedTaps);
    const float step = (float) (kPhases / widen);
    const float start = (float) ((first - p) * (kPhases / widen));
    const auto weight = [&] (int k) noexcept
    {
        const float u = std::abs (start + (float) k * step);
        const int i = std::min ((int) u, kTableSize);
        const float f = u - (float) i;
        return h[(size_t) i] + f * (h[(size_t) i + 1] - h[(size_t) i]);
    };
    const int from = std::clamp (-first, 0, count);
    const int to = std::clamp (n - first, from, count);
    const float* l = left + first;
    const float* r = right + first;
    float sum = 0.0f, accL = 0.0f, accR = 0.0f;
    for (int k = 0; k < from; ++k)
        sum += weight (k);
    for (int k = from; k < to; ++k)
    {
        const float w = weight (k);
        sum += w;
        accL += w * l[k];
        accR += w * r[k];
    }
    for (int k = to; k < count; ++k)
        sum += weight (k);
    const float g = sum > 1.0e-6f ? 1.0f / sum : 0.0f;
    outL = accL * g;
    outR = accR * g;
}
} // namespace

void prepareSincTable()
{
    (void) table();
}

void readSinc (const float* left, const float* right, int n, double p, double ratio, float& outL, float& outR) noexcept
{
    const double widen = std::clamp (std::abs (ratio), 1.0, kSincMaxWidening);
    if (widen == 1.0)
        readRows (left, right, n, p, outL, outR);
    else
        readWidened (left, right, n, p, widen, outL, outR);
}

float readSinc (const float* x, int n, double p, double ratio) noexcept
{
    float l, r;
    readSinc (x, x, n, p, ratio, l, r);
    return l;
}
} // namespace qor
