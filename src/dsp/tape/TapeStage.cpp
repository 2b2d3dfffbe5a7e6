/*
 * Runs the SMOOTH tape voice in 64-sample chunks. prepare fixes the rate, clears all state and
 * forces the next setParams to recompute, so setParams must follow prepare and come before
 * process. process computes each chunk's wow, flutter and drift delays once for both channels.
 * runChannel then takes each channel through the modulated delay, envelope compressor,
 * emphasis-wrapped cubic saturation, peaking bump and one-pole roll-off, keeping every recursion
 * in its Chan between calls.
 */
#include "dsp/tape/TapeStage.h"

#include "dsp/tape/TapeMath.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
constexpr double kTwoPi = 6.28318530717958;
constexpr double wfPct[] = { 0.0003, 0.0004, 0.0006 };
constexpr double relMs[] = { 60.0, 90.0, 140.0 };
constexpr double tauUs[] = { 17.5, 35.0, 70.0 };
constexpr double bumpDb[] = { 0.7, 2.0, 2.8 };
constexpr double bumpF[] = { 100.0, 50.0, 32.0 };
constexpr double edgeF[] = { 20000.0, 19000.0, 15000.0 };

// Coefficient c of a one-pole smoother, used as y = x + (y - x) c; a step's remaining distance
// falls to 1/e after seconds x fs samples.
float onePole (double seconds, double fs) { return (float) std::exp (-1.0 / (seconds * fs)); }
} // namespace

void TapeStage::prepare (double hostRate)
{
    // Rates at or below 1 kHz fall back to 48 kHz, so every division by fs below has a nonzero
    // rate.
    sampleRate = hostRate > 1000.0 ? hostRate : 48000.0;
    reset();
    paramKey = -1;
}

void TapeStage::reset()
{
    left = Chan {};
    right = Chan {};
    wowPhase = flutterPhase = drift = 0.0;
    rng = 22222;
}

void TapeStage::setParams (int ips, float sat, float comp)
{
    // Sat and comp are quantised to 1/200 steps and ips is weighted by 201 x 201, so in-range
    // settings give distinct keys (ips 1, sat 0.5, comp 0.25 give 40401 + 20100 + 50 = 60551);
    // changes finer than a step skip the recompute.
    const int key = ips * 40401 + (int) (sat * 200.0f) * 201 + (int) (comp * 200.0f);
    if (key == paramKey)
        return;
    paramKey = key;

    ipsIndex = std::clamp (ips, 0, 2);
    satAmount = std::clamp (sat, 0.0f, 1.0f);
    compAmount = std::clamp (comp, 0.0f, 1.0f);
    const double fs = sampleRate;

    wowInc = 24.50442269800036 / fs;
    flutterInc = 79.79645340118066 / fs;
    // Dividing by the phase step fixes the peak rate of change of the delay at wfPct x 0.8 samples
    // per sample at any rate; at 48 kHz and ips 1 the swing is 0.00032 / 0.00051, about 0.63
    // samples.
    wowSwing = wfPct[ipsIndex] * 0.8 / std::max (wowInc, 1e-9);
    flutterSwing = wfPct[ipsIndex] * 0.45 / std::max (flutterInc, 1e-9);

    attackCoef = onePole (0.008, fs);
    releaseCoef = onePole (relMs[ipsIndex] * 0.001, fs);
    gainSmoothCoef = onePole (0.004, fs);

    const double fc = std::min (1.0 / (tauUs[ipsIndex] * kTwoPi * 1e-6), 0.4 * fs);
    emphasisCoef = (float) std::exp (-kTwoPi * fc / fs);

    // A peaking biquad of gain bumpDb at bumpF with Q 0.9 (alpha = sin w / 2Q), normalised by a0;
    // in this form b1 and a1 are equal.
    const double A = std::pow (10.0, bumpDb[ipsIndex] / 40.0);
    const double w = kTwoPi * bumpF[ipsIndex] / fs;
    const double alpha = std::sin (w) / 1.8;
    const double a0 = 1.0 + alpha / A;
    bumpB0 = (float) ((1.0 + alpha * A) / a0);
    bumpB1 = bumpA1 = (float) (-2.0 * std::cos (w) / a0);
    bumpB2 = (float) ((1.0 - alpha * A) / a0);
    bumpA2 = (float) ((1.0 - alpha / A) / a0);

    const double fe = std::min (edgeF[ipsIndex], 0.45 * fs);
    edgeCoef = (float) std::exp (-kTwoPi * fe / fs);

    drive = 0.5f + 3.5f * satAmount;
    makeup = 1.0f + 0.35f * satAmount;
}

void TapeStage::process (float* l, float* r, int numSamples) noexcept
{
    // A right pointer equal to left means one buffer in place, processed once; the shared
    // modulators advance either way.
    const bool stereo = r != nullptr && r != l;
    for (int at = 0; at < numSamples; at += kChunk)
    {
        // The modulators are shared by both channels and do not depend on
        // the audio: the chunk's delays first, then each channel in turn.
        const int n = std::min (kChunk, numSamples - at);
        double wow[kChunk], flutter[kChunk], drifts[kChunk], delays[kChunk];
        for (int i = 0; i < n; ++i)
        {
            wowPhase += wowInc;
            if (wowPhase > 6.28318530718)
                wowPhase -= 6.28318530718;
            flutterPhase += flutterInc;
            if (flutterPhase > 6.28318530718)
                flutterPhase -= 6.28318530718;

            rng = rng * 1664525u + 1013904223u;
            // The generator word is read as signed and scaled to about -1 ... 1; drift follows it
            // through a slow one-pole.
            const float noise = (float) (int32_t) rng * 4.6566e-10f;
            drift += (noise - drift) * 0.0006;

            wow[i] = wowPhase;
            flutter[i] = flutterPhase;
            drifts[i] = drift;
        }
        for (int i = 0; i < n; ++i)
            delays[i] = 48.0 + wowSwing * tapemath::sinSweep (wow[i]) + flutterSwing * tapemath::sinSweep (flutter[i])
                        + 40.0 * wowSwing * drifts[i];
        runChannel (left, l + at, n, delays);
        if (stereo)
            runChannel (right, r + at, n, delays);
    }
}

void TapeStage::runChannel (Chan& c, float* x, int n, const double* delays) noexcept
{
    // Each step runs over the chunk, so only short recursions carry from one
    // sample to the next and the compressor's power overlaps freely.
    float y[kChunk], gainTarget[kChunk];
    float env = c.env;
    for (int j = 0; j < n; ++j)
    {
        const int i = c.writePos;
        c.buf[i] = x[j];
        c.writePos = (i + 1) & 511;

        // i is the slot just written, so a delay of 48 reads 48 samples back; in the linear
        // interpolation k + 1 is the newer neighbour.
        double p = i - delays[j];
        if (p < 0.0)
            p += 512.0;
        const int k = (int) p;
        const float f = (float) (p - k);
        const float a = c.buf[k & 511];
        y[j] = a + (c.buf[(k + 1) & 511] - a) * f;

        const float level = std::abs (y[j]);
        env = level + (env - level) * (level > env ? attackCoef : releaseCoef);
        gainTarget[j] = env;
    }
    c.env = env;

    // Reduction = min(9, 0.75 x comp x dB over 0.18); as a gain that is
    // (env / 0.18)^(-0.75 comp), floored at -9 dB: one power, no logarithm.
    const bool compressing = compAmount > 0.001f;
    for (int j = 0; j < n; ++j)
        gainTarget[j] = compressing && gainTarget[j] > 0.18f
                            ? std::max (std::pow (gainTarget[j] / 0.18f, -0.75f * compAmount), 0.35481339f)
                            : 1.0f;

    const float inputGain = 1.0f + 0.28f * compAmount;
    const float driveFloor = std::max (drive, 0.001f);
    float gain = c.gain, pre = c.preState, post = c.postState, z1 = c.bumpZ1, z2 = c.bumpZ2, edge = c.edgeState;
    for (int j = 0; j < n; ++j)
    {
        gain = gainTarget[j] + (gain - gainTarget[j]) * gainSmoothCoef;
        float v = y[j] * (inputGain * gain);

        pre += (v - pre) * (1.0f - emphasisCoef);
        // pre is a low-pass, so this doubles the part above it; the post stage halves the same
        // band after saturation.
        v = 2.0f * (v - pre) + pre;

        v = std::clamp (v * drive, -1.5f, 1.5f);
        // The factor 4/27 makes the cubic reach 1 with zero slope at the 1.5 clamp (1.5 - 0.5).
        // Dividing by drive undoes the drive for small signals, which leaves makeup as their gain.
        v = (v - 0.14814815f * v * v * v) * makeup / driveFloor;

        post += (v - post) * (1.0f - emphasisCoef);
        v = 0.5f * (v - post) + post;

        const float o = bumpB0 * v + z1;
        z1 = bumpB1 * v - bumpA1 * o + z2;
        z2 = bumpB2 * v - bumpA2 * o;

        edge += (o - edge) * (1.0f - edgeCoef);
        x[j] = edge;
    }
    c.gain = gain;
    c.preState = pre;
    c.postState = post;
    c.bumpZ1 = z1;
    c.bumpZ2 = z2;
    c.edgeState = edge;
}
} // namespace qor
