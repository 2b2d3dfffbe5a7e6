#include "dsp/tape/TapeStage.h"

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

float onePole (double seconds, double fs) { return (float) std::exp (-1.0 / (seconds * fs)); }
} // namespace

void TapeStage::prepare (double hostRate)
{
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
    wowSwing = wfPct[ipsIndex] * 0.8 / std::max (wowInc, 1e-9);
    flutterSwing = wfPct[ipsIndex] * 0.45 / std::max (flutterInc, 1e-9);

    attackCoef = onePole (0.008, fs);
    releaseCoef = onePole (relMs[ipsIndex] * 0.001, fs);
    gainSmoothCoef = onePole (0.004, fs);

    const double fc = std::min (1.0 / (tauUs[ipsIndex] * kTwoPi * 1e-6), 0.4 * fs);
    emphasisCoef = (float) std::exp (-kTwoPi * fc / fs);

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
    const bool stereo = r != nullptr && r != l;
    for (int i = 0; i < numSamples; ++i)
    {
        wowPhase += wowInc;
        if (wowPhase > 6.28318530718)
            wowPhase -= 6.28318530718;
        flutterPhase += flutterInc;
        if (flutterPhase > 6.28318530718)
            flutterPhase -= 6.28318530718;

        rng = rng * 1664525u + 1013904223u;
        const float noise = (float) (int32_t) rng * 4.6566e-10f;
        drift += (noise - drift) * 0.0006;

        const double d = 48.0 + wowSwing * std::sin (wowPhase) + flutterSwing * std::sin (flutterPhase) + 40.0 * wowSwing * drift;
        l[i] = tick (left, l[i], d);
        if (stereo)
            r[i] = tick (right, r[i], d);
    }
}

float TapeStage::tick (Chan& c, float x, double delay) noexcept
{
    const int i = c.writePos;
    c.buf[i] = x;
    c.writePos = (i + 1) & 511;

    double p = i - delay;
    if (p < 0.0)
        p += 512.0;
    const int k = (int) p;
    const float f = (float) (p - k);
    const float a = c.buf[k & 511];
    float y = a + (c.buf[(k + 1) & 511] - a) * f;

    const float level = std::abs (y);
    c.env = level + (c.env - level) * (level > c.env ? attackCoef : releaseCoef);

    // Reduction = min(9, 0.75 x comp x dB over 0.18); as a gain that is
    // (env / 0.18)^(-0.75 comp), floored at -9 dB: one power, no logarithm.
    float g = 1.0f;
    if (compAmount > 0.001f && c.env > 0.18f)
        g = std::max (std::pow (c.env / 0.18f, -0.75f * compAmount), 0.35481339f);
    c.gain = g + (c.gain - g) * gainSmoothCoef;
    y *= (1.0f + 0.28f * compAmount) * c.gain;

    c.preState += (y - c.preState) * (1.0f - emphasisCoef);
    y = 2.0f * (y - c.preState) + c.preState;

    y *= drive;
    y = std::clamp (y, -1.5f, 1.5f);
    y = (y - 0.14814815f * y * y * y) * makeup / std::max (drive, 0.001f);

    c.postState += (y - c.postState) * (1.0f - emphasisCoef);
    y = 0.5f * (y - c.postState) + c.postState;

    const float o = bumpB0 * y + c.bumpZ1;
    c.bumpZ1 = bumpB1 * y - bumpA1 * o + c.bumpZ2;
    c.bumpZ2 = bumpB2 * y - bumpA2 * o;

    c.edgeState += (o - c.edgeState) * (1.0f - edgeCoef);
    return c.edgeState;
}
} // namespace qor
