/*
 * Runs the MODERN voice through the same shared front and back as CLASSIC, with its own middle and
 * a clipper whose knee follows the noise. middle adds a leaky hysteresis term. averageAndSaturate
 * then blends each sample with a moving-average cascade by its slew, saturates, and blends again
 * through a second cascade. The cascade length is picked once per call from the rate, and avgPos
 * is the single position both cascades and all their stages share across calls.
 */
#include "dsp/tape/ToTape9Stage.h"

#include "dsp/tape/TapeMath.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
constexpr double kSatLimit = 2.305929007734908;

template <int N>
double stage (double (&buf)[N], double x, int pos) noexcept
{
    // A boxcar average of the last N inputs, counting zeros until the buffer fills; pos runs 0 ...
    // 31, and since N divides 32 each write replaces the stage's oldest value.
    buf[pos % N] = x;
    double sum = 0.0;
    for (double v : buf)
        sum += v;
    return sum / N;
}
} // namespace

void ToTape9Stage::prepare (double hostRate)
{
    sampleRate = hostRate > 1000.0 ? hostRate : 48000.0;
    reset();
}

void ToTape9Stage::reset() noexcept
{
    tape.reset (0x4168756Du, 0x15589u);
    for (int c = 0; c < 2; ++c)
    {
        hysteresis[c] = prevAverage[c] = 0.0;
        clipper[c] = Tape9Clipper {};
        first[c] = Cascade {};
        second[c] = Cascade {};
    }
    avgPos = 0;
}

double ToTape9Stage::saturate (double z) noexcept
{
    z = tapemath::clampSym (z, kSatLimit);
    // z - z^3/6 + z^5/69 - z^7/2530.08 + z^9/224985.6 - z^11/9979200, nested.
    const double z2 = z * z;
    double p = -1.0 / 9979200.0;
    p = p * z2 + 1.0 / 224985.6;
    p = p * z2 - 1.0 / 2530.08;
    p = p * z2 + 1.0 / 69.0;
    p = p * z2 - 1.0 / 6.0;
    return z + z * z2 * p;
}

template <int Longest>
double ToTape9Stage::Cascade::run (double x, int pos) noexcept
{
    if constexpr (Longest >= 32)
        x = stage (b32, x, pos);
    if constexpr (Longest >= 16)
        x = stage (b16, x, pos);
    if constexpr (Longest >= 8)
        x = stage (b8, x, pos);
    if constexpr (Longest >= 4)
        x = stage (b4, x, pos);
    return stage (b2, x, pos);
}

double ToTape9Stage::knee (uint32_t noise) noexcept
{
    // Noise 0 gives 1, the largest noise 0.924.
    return 1.0 - 0.076 * (double) noise / 4294967295.0;
}

void ToTape9Stage::process (float* left, float* right, int numSamples) noexcept
{
    const auto k = ToTapeCoefficients::from (params, sampleRate);
    // The clippers receive the whole part of the rate ratio, kept within 1 ... 16.
    const int spacing = std::clamp ((int) std::floor (k.os), 1, 16);
    // floor(2 x fs / 44.1 kHz): 2 at 44.1 and 48 kHz, 4 at 96 kHz, 8 at 192 kHz.
    const int depth = (int) std::floor (2.0 * k.os);

    for (int at = 0; at < numSamples; at += ToTapeCore::kChunk)
    {
        const int n = std::min (ToTapeCore::kChunk, numSamples - at);
        ToTapeCore::Chunk x;
        ToTapeCore::NoiseChunk noiseAfter;
        ToTapeCore::load (x, left + at, right != nullptr ? right + at : nullptr, n);
        tape.front (x, n, k, noiseAfter);
        middle (x, n, k, depth);
        tape.back (x, n, k);

        // The noise, and with it the knee, only moves when a flutter sweep wraps.
        uint32_t kneeNoise[2] = { noiseAfter[0][0], noiseAfter[0][1] };
        double kneeNow[2] = { knee (kneeNoise[0]), knee (kneeNoise[1]) };
        for (int i = 0; i < n; ++i)
        {
            for (int c = 0; c < 2; ++c)
                if (noiseAfter[i][c] != kneeNoise[c])
                {
                    kneeNoise[c] = noiseAfter[i][c];
                    kneeNow[c] = knee (kneeNoise[c]);
                }
            left[at + i] = (float) clipper[0].run (x[i][0], kneeNow[0], spacing);
            const float r = (float) clipper[1].run (x[i][1], kneeNow[1], spacing);
            if (right != nullptr)
                right[at + i] = r;
        }
    }
}

void ToTape9Stage::middle (ToTapeCore::Chunk& x, int n, const ToTapeCoefficients& k, int depth) noexcept
{
    double h[2] = { hysteresis[0], hysteresis[1] };   // locals stay in registers
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
        {
            // Hysteresis: a leaky, limited memory of the signed square.
            h[c] = tapemath::clampSym (h[c] + x[i][c] * std::abs (x[i][c]), 0.011449) * 0.999;
            const double a = 1.0 - std::abs (x[i][c]);
            x[i][c] = x[i][c] + h[c] * a * a * 0.012;
        }
    hysteresis[0] = h[0];
    hysteresis[1] = h[1];

    // The cascade depth follows the sample rate (2 at 44.1 and 48 kHz).
    if (depth >= 32)
        averageAndSaturate<32> (x, n, k);
    else if (depth >= 16)
        averageAndSaturate<16> (x, n, k);
    else if (depth >= 8)
        averageAndSaturate<8> (x, n, k);
    else if (depth >= 4)
        averageAndSaturate<4> (x, n, k);
    else
        averageAndSaturate<2> (x, n, k);
    // Here x drives its own bump; addHeadBump reads each element before it writes it.
    tape.addHeadBump (x, x, n, k);
}

template <int Longest>
void ToTape9Stage::averageAndSaturate (ToTapeCore::Chunk& x, int n, const ToTapeCoefficients& k) noexcept
{
    // The averaging cascades carry from sample to sample, the saturator does
    // not: it runs as a loop of its own between the two cascades.
    ToTapeCore::Chunk z, slewMix;
    int pos = avgPos;
    double prev[2] = { prevAverage[0], prevAverage[1] };   // locals stay in registers
    for (int i = 0; i < n; ++i)
    {
        // pos wraps before use, so avgPos can be left at 32 and is wrapped at the start of the
        // next call.
        if (pos >= 32)
            pos = 0;
        for (int c = 0; c < 2; ++c)
        {
            const double y = x[i][c];
            const double a1 = first[c].run<Longest> (y, pos);
            // The slew compares this input with the previous sample's average, not its input; it
            // grows with the rate and stops at 1.
            const double s = std::min (std::abs (prev[c] - y) * 0.12 * k.os, 1.0);
            prev[c] = a1;
            slewMix[i][c] = s;
            // s = 0 keeps the input, s = 0.25 gives an even mix, s = 0.5 the average alone, and s
            // = 1 gives 2 a1 - y.
            z[i][c] = tapemath::clampSym (y * (1.0 - 2.0 * s) + a1 * 2.0 * s, kSatLimit);
        }
        ++pos;
    }
    prevAverage[0] = prev[0];
    prevAverage[1] = prev[1];
    double* zv = &z[0][0];
    for (int j = 0; j < 2 * n; ++j)
        zv[j] = saturate (zv[j]);
    // The second cascade replays the same positions from avgPos, so both cascades use the same
    // position for each sample.
    pos = avgPos;
    for (int i = 0; i < n; ++i)
    {
        if (pos >= 32)
            pos = 0;
        for (int c = 0; c < 2; ++c)
        {
            const double a2 = second[c].run<Longest> (z[i][c], pos);
            x[i][c] = z[i][c] * (1.0 - 2.0 * slewMix[i][c]) + a2 * 2.0 * slewMix[i][c];
        }
        ++pos;
    }
    avgPos = pos;
}
} // namespace qor
