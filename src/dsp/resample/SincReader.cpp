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
    // h(t) for t = i / kPhases, i = 0 ... kTableSize (plus one guard point).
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

    // The kernel at |t| in table units, linearly interpolated.
    float at (double tableUnits) const noexcept
    {
        const int i = (int) tableUnits;
        if (i >= kTableSize)
            return 0.0f;
        const float f = (float) (tableUnits - i);
        return h[(size_t) i] + f * (h[(size_t) i + 1] - h[(size_t) i]);
    }
};

const SincTable& table()
{
    static const SincTable t;
    return t;
}

// The weights of one read: taps [first, first + count) of the input.
struct Taps
{
    static constexpr int maxTaps = (int) (2 * kSincHalfWidth * kSincMaxWidening) + 2;
    std::array<float, maxTaps> w;
    int first = 0, count = 0;
};

void weightsFor (double p, double ratio, Taps& taps) noexcept
{
    const auto& t = table();
    const double widen = std::clamp (std::abs (ratio), 1.0, kSincMaxWidening);
    if (widen == 1.0)
    {
        // Two neighbouring polyphase rows, blended: no per-tap lookups.
        const double whole = std::floor (p);
        const double phase = (p - whole) * kPhases;
        const int k = std::min ((int) phase, kPhases - 1);
        const float f = (float) (phase - k);
        const auto& r0 = t.rows[(size_t) k];
        const auto& r1 = t.rows[(size_t) k + 1];
        for (int j = 0; j < SincTable::rowTaps; ++j)
            taps.w[(size_t) j] = r0[(size_t) j] + f * (r1[(size_t) j] - r0[(size_t) j]);
        taps.first = (int) whole - kSincHalfWidth + 1;
        taps.count = SincTable::rowTaps;
        return;
    }
    const double reach = kSincHalfWidth * widen;
    const int first = (int) std::floor (p - reach) + 1;
    const int last = (int) std::floor (p + reach);
    const double scale = kPhases / widen;
    float sum = 0.0f;
    int k = 0;
    for (int i = first; i <= last && k < Taps::maxTaps; ++i, ++k)
    {
        const float w = t.at (std::abs ((double) i - p) * scale);
        taps.w[(size_t) k] = w;
        sum += w;
    }
    // Each read's weights sum to one, so a constant reads as itself at any
    // phase and ratio.
    const float g = sum > 1.0e-6f ? 1.0f / sum : 0.0f;
    for (int j = 0; j < k; ++j)
        taps.w[(size_t) j] *= g;
    taps.first = first;
    taps.count = k;
}

// The taps inside the clip: [from, to) of the weights.
void inside (const Taps& taps, int n, int& from, int& to) noexcept
{
    from = std::max (0, -taps.first);
    to = std::min (taps.count, n - taps.first);
}
} // namespace

void prepareSincTable()
{
    (void) table();
}

void readSinc (const float* left, const float* right, int n, double p, double ratio, float& outL, float& outR) noexcept
{
    Taps taps;
    weightsFor (p, ratio, taps);
    int from, to;
    inside (taps, n, from, to);
    const float* l = left + taps.first;
    const float* r = right + taps.first;
    float accL = 0.0f, accR = 0.0f;
    for (int j = from; j < to; ++j)
    {
        accL += taps.w[(size_t) j] * l[j];
        accR += taps.w[(size_t) j] * r[j];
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
