/*
 * Implements the front and back shared by the CLASSIC and MODERN voices. from turns the nine
 * parameters and the rate into per-call coefficients. front guards silence, applies input gain,
 * and runs the encode compander and then the flutter delay fed by modulate. back runs the decode
 * compander and output gain, and each voice calls addHeadBump between the two. The noise words,
 * seeded by reset, feed the flutter modulators and the silence guard and are handed to the MODERN
 * knee.
 */
#include "dsp/tape/ToTapeCore.h"

#include "dsp/tape/TapeMath.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;

// A band-pass biquad with Q r from K = tan(pi f), with f in cycles per sample below 0.5, laid out
// as a0, a1, a2, b1, b2 with a1 = 0 and a2 = -a0.
void bandPass (double* out, double f)
{
    const double r = 0.6180339887498949;
    const double K = std::tan (kPi * f);
    const double n = 1.0 / (1.0 + K / r + K * K);
    out[0] = K / r * n;
    out[1] = 0.0;
    out[2] = -out[0];
    out[3] = 2.0 * (K * K - 1.0) * n;
    out[4] = (1.0 - K / r + K * K) * n;
}

inline double runBandPass (const double* c, double* s, double x) noexcept
{
    const double y = c[0] * x + s[0];
    s[0] = c[1] * x - c[3] * y + s[1];
    s[1] = c[2] * x - c[4] * y;
    return y;
}

// 32-bit xorshift; a zero state stays zero.
inline uint32_t xorshift (uint32_t v) noexcept
{
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    return v;
}
} // namespace

ToTapeCoefficients ToTapeCoefficients::from (const ToTapeParams& p, double sampleRate)
{
    ToTapeCoefficients k;
    k.os = sampleRate / 44100.0;
    // (2 x drive)^2: 0.5 gives 1, which lets front skip the multiply.
    k.inputGain = std::pow (2.0 * p.inputDrive, 2.0);
    k.encodeAmount = 2.0 * p.compandAmount;
    // compandAmount 0.5 gives encode 1 and decode -1; 1 gives 2 and 0; 0 gives 0 and -1 after the
    // clamp.
    k.decodeAmount = std::max (-1.0, -2.0 * (1.0 - p.compandAmount));
    // The one-pole followers below are voiced at 44.1 kHz and scaled by the
    // rate; below 44.1 kHz their coefficient would pass 1 (and at 2, around
    // 20 kHz, the recursion diverges), so it stops at 1: the follower then
    // tracks its input exactly, the widest it can be.
    k.encodeFreq = std::min (1.0, (1.0 - p.compandShape) / k.os);
    k.decodeFreq = std::min (1.0, p.compandShape / k.os);
    k.midFreq = std::min (1.0, (0.618 * p.compandShape + 0.382) / k.os);
    // depth^6 x 50 samples at 44.1 kHz, so 0.5 gives 0.78; the cap of 498 keeps the widest read, 2
    // x 498 plus one, inside the 1000-slot line.
    k.flutterSamples = std::min (std::pow (p.flutterDepth, 6.0) * k.os * 50.0, 498.0);
    k.flutterRate = 0.02 * std::pow (p.flutterSpeed, 3.0) / k.os;
    k.headBumpDrive = 0.1 * p.headBump / k.os;
    k.headBumpMix = 0.5 * p.headBump;
    k.subFreq = std::sin (kPi * p.headBump) * 0.008 / k.os;
    k.headBumpCurve = 0.0618 / std::sqrt (k.os);
    // 25 Hz at headBumpFreq 0, 68.75 Hz at 0.5 and 200 Hz at 1, as a fraction of the rate; the
    // second band-pass sits 0.9375 times lower.
    const double fA = (175.0 * p.headBumpFreq * p.headBumpFreq + 25.0) / sampleRate;
    bandPass (k.bandA, fA);
    bandPass (k.bandB, 0.9375 * fA);
    k.outputGain = 2.0 * p.outputLevel;
    return k;
}

void ToTapeCore::Compander::run (Chunk& x, int n, double freq, double amount, double kNow, double kSlew) noexcept
{
    // The follower and slew carry from sample to sample, and so does the
    // average; the logarithmic weighting in between does not, so it runs as a
    // loop of its own over all 2n values.
    // (States are copied to locals in each loop so they stay in registers.)
    Chunk clipped, weight;
    double follow[2] = { iir[0], iir[1] }, slewNow[2] = { slew[0], slew[1] };
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
        {
            follow[c] = follow[c] * (1.0 - freq) + x[i][c] * freq;
            const double d = x[i][c] - follow[c];
            // e is a two-tap filter on the part above the follower: kNow times this difference
            // plus kSlew times the previous one, clipped to ±1 below.
            const double e = kNow * d + slewNow[c];
            slewNow[c] = kSlew * d;
            clipped[i][c] = tapemath::clampSym (e, 1.0);
        }
    for (int c = 0; c < 2; ++c)
    {
        iir[c] = follow[c];
        slew[c] = slewNow[c];
    }
    const double* cv = &clipped[0][0];
    double* mv = &weight[0][0];
    for (int j = 0; j < 2 * n; ++j)
    {
        // |c| divided by log(255 |c| + 1) / log(256), as one division.
        const double a = std::abs (cv[j]);
        // The clip keeps a at most 1, so the argument stays in 1 ... 256, inside logAboveOne's
        // range; the log is 0 only when a is 0.
        const double ln = tapemath::logAboveOne (255.0 * a + 1.0);
        const double weighted = a * 2.40823996531 / ln;   // not used when ln is 0 (a is 0 then)
        mv[j] = ln > 0.0 ? weighted : a;
    }
    double average[2] = { avg[0], avg[1] };
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
        {
            // A sample the clip left at exactly zero moves nothing.
            const bool moves = clipped[i][c] != 0.0;
            const double next = average[c] * (1.0 - freq) + weight[i][c] * freq;
            average[c] = moves ? next : average[c];
            // Adds the clipped high part scaled by the running weight average and by amount; a
            // negative decode amount takes it away.
            x[i][c] = moves ? x[i][c] + clipped[i][c] * average[c] * amount : x[i][c];
        }
    avg[0] = average[0];
    avg[1] = average[1];
}

void ToTapeCore::reset (uint32_t seedLeft, uint32_t seedRight) noexcept
{
    enc = Compander {};
    dec = Compander {};
    flutterOf[0] = Flutter {};
    flutterOf[1] = Flutter {};
    writeCount = 0;
    noise[0] = seedLeft;
    noise[1] = seedRight;
    for (int c = 0; c < 2; ++c)
    {
        headBumpState[c] = 0.0;
        bandA[c][0] = bandA[c][1] = bandB[c][0] = bandB[c][1] = 0.0;
    }
}

void ToTapeCore::load (Chunk& x, const float* left, const float* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        x[i][0] = left[i];
        x[i][1] = right != nullptr ? right[i] : left[i];
    }
}

void ToTapeCore::front (Chunk& x, int n, const ToTapeCoefficients& k, NoiseChunk& noiseAfter) noexcept
{
    const bool flutterOn = k.flutterSamples > 0.0;
    Chunk sweepSin;
    NoiseChunk noiseBefore;
    if (flutterOn)
        modulate (n, k, sweepSin, noiseBefore, noiseAfter);
    else
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                noiseBefore[i][c] = noiseAfter[i][c] = noise[c];

    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
        {
            // Digital silence becomes a tiny value from the channel's noise.
            const double v = std::abs (x[i][c]) < 1.18e-23 ? (double) noiseBefore[i][c] * 1.18e-17 : x[i][c];
            x[i][c] = k.inputGain != 1.0 ? v * k.inputGain : v;
        }
    enc.run (x, n, k.encodeFreq, k.encodeAmount, 2.848, 1.152);
    if (flutterOn)
        delay (x, n, k, sweepSin);
}

void ToTapeCore::back (Chunk& x, int n, const ToTapeCoefficients& k) noexcept
{
    dec.run (x, n, k.decodeFreq, k.decodeAmount, 2.628, 1.372);
    if (k.outputGain != 1.0)
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                x[i][c] *= k.outputGain;
}

void ToTapeCore::modulate (int n, const ToTapeCoefficients& k, Chunk& sweepSin, NoiseChunk& noiseBefore, NoiseChunk& noiseAfter) noexcept
{
    // The sweeps first (a short recursion), their sines after in one loop.
    for (int i = 0; i < n; ++i)
    {
        noiseBefore[i][0] = noise[0];
        noiseBefore[i][1] = noise[1];
        for (int c = 0; c < 2; ++c)
        {
            auto& me = flutterOf[c];
            const auto& other = flutterOf[1 - c];
            // The sine for this sample uses the phase before the step. The phase starts at pi and
            // stays within 0 ... 2 pi, and the look-ahead below adds less than 1, which keeps both
            // inside sinSweep's range.
            sweepSin[i][c] = me.sweep;
            me.sweep += me.nextMax * k.flutterRate;
            if (me.sweep > kTwoPi)
            {
                me.sweep -= kTwoPi;
                const uint32_t old = noise[c];
                noise[c] = xorshift (old);
                // For channel 0 the other channel has not stepped yet this sample; for channel 1
                // it has.
                const double t = tapemath::sinSweep (other.sweep + other.nextMax);
                const double fromOld = 0.24 + 0.74 * (double) old / 4294967295.0;
                const double fromNew = 0.24 + 0.74 * (double) noise[c] / 4294967295.0;
                // Of the two candidate speeds in 0.24 ... 0.98, from the old and the new noise,
                // the one nearer the other channel's look-ahead sine is kept.
                me.nextMax = std::abs (fromOld - t) < std::abs (fromNew - t) ? fromOld : fromNew;
            }
            noiseAfter[i][c] = noise[c];
        }
    }
    double* v = &sweepSin[0][0];
    for (int j = 0; j < 2 * n; ++j)
        v[j] = tapemath::sinSweep (v[j]);
}

void ToTapeCore::delay (Chunk& x, int n, const ToTapeCoefficients& k, const Chunk& sweepSin) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // writeCount counts down; the unsigned test sends -1 and any out-of-range value back to
        // 999, the top slot.
        if ((unsigned) writeCount >= 1000u)
            writeCount = 999;
        for (int c = 0; c < 2; ++c)
        {
            auto& line = flutterOf[c].delayLine;
            line[writeCount] = x[i][c];
            // The offset runs 0 ... 2 x flutterSamples. Writing moves down, so higher slots are
            // older: i0 is whole samples back, i1 one older, each wrapped once.
            const double offset = k.flutterSamples + sweepSin[i][c] * k.flutterSamples;
            const double whole = std::floor (offset);
            int i0 = writeCount + (int) whole;
            if (i0 >= 1000)
                i0 -= 1000;
            int i1 = i0 + 1;
            if (i1 >= 1000)
                i1 -= 1000;
            const double f = offset - whole;
            x[i][c] = (1.0 - f) * line[i0] + f * line[i1];
        }
        writeCount -= 1;
    }
}

void ToTapeCore::addHeadBump (Chunk& x, const Chunk& drive, int n, const ToTapeCoefficients& k) noexcept
{
    // A mix of zero, negative or NaN skips the bump and leaves its state untouched.
    if (! (k.headBumpMix > 0.0))
        return;
    double state[2] = { headBumpState[0], headBumpState[1] };
    double a[2][2] = { { bandA[0][0], bandA[0][1] }, { bandA[1][0], bandA[1][1] } };
    double b[2][2] = { { bandB[0][0], bandB[0][1] }, { bandB[1][0], bandB[1][1] } };
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
        {
            state[c] += drive[i][c] * k.headBumpDrive;
            // The cubic leak pulls the integrated drive back harder as it grows.
            state[c] -= state[c] * state[c] * state[c] * k.headBumpCurve;
            const double bump = runBandPass (k.bandB, b[c], runBandPass (k.bandA, a[c], state[c]));
            x[i][c] = x[i][c] + bump * k.headBumpMix;
        }
    for (int c = 0; c < 2; ++c)
    {
        headBumpState[c] = state[c];
        std::copy (a[c], a[c] + 2, bandA[c]);
        std::copy (b[c], b[c] + 2, bandB[c]);
    }
}
} // namespace qor
