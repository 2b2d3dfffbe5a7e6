/*
 * Designs and runs the filter strip's biquad bank. prepare sets the rate, clears every section's
 * state and marks the design dirty. setParams then redesigns only after prepare or when a setting
 * changed, giving each cut either one first-order section or one to four cascaded second-order
 * ones, plus the tone shelves. process sends each sample through the low cut, then the high cut,
 * then the tone sections, with separate state per channel.
 */
#include "dsp/tone/EqStage.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kShelfQ = 0.7071;

// Butterworth Q of each section, indexed by section count: slope 2 runs q24's two entries. Index 0
// is null because slope 0 takes the first-order path and never reads the table.
constexpr double q12[] = { 0.7071 };
constexpr double q24[] = { 0.5412, 1.3066 };
constexpr double q36[] = { 0.5176, 0.7071, 1.9319 };
constexpr double q48[] = { 0.5098, 0.6013, 0.9, 2.5629 };
const double* const qTables[] = { nullptr, q12, q24, q36, q48 };

// Divides through by a0 so that runSection can take the leading denominator as one.
void setCoefficients (EqStage::Section& s, double b0, double b1, double b2, double a0, double a1, double a2)
{
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a1 = a1 / a0;
    s.a2 = a2 / a0;
}

// Audio-EQ cookbook shelves; the 2 sqrt(A) alpha term is sqrt(A) / Q * sin w.
void lowShelfSection (EqStage::Section& s, double gainDb, double w)
{
    // A is the square root of the linear gain: gainDb = 6 gives A of about 1.41, which is a shelf
    // of about 2x amplitude.
    const double A = std::pow (10.0, gainDb / 40.0), c = std::cos (w), t = std::sqrt (A) / kShelfQ * std::sin (w);
    setCoefficients (s, A * ((A + 1) - (A - 1) * c + t), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - t),
                     (A + 1) + (A - 1) * c + t, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - t);
}

void highShelfSection (EqStage::Section& s, double gainDb, double w)
{
    const double A = std::pow (10.0, gainDb / 40.0), c = std::cos (w), t = std::sqrt (A) / kShelfQ * std::sin (w);
    setCoefficients (s, A * ((A + 1) + (A - 1) * c + t), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - t),
                     (A + 1) - (A - 1) * c + t, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - t);
}

// Transposed direct form II for channel ch (0 left, 1 right). y reads only the old s1, then both
// states advance, so the three assignments must stay in this order.
inline float runSection (EqStage::Section& s, int ch, float in) noexcept
{
    const double x = in;
    const double y = s.b0 * x + s.s1[ch];
    s.s1[ch] = s.b1 * x - s.a1 * y + s.s2[ch];
    s.s2[ch] = s.b2 * x - s.a2 * y;
    return (float) y;
}
} // namespace

void EqStage::prepare (double hostRate)
{
    // Rates of 1000 Hz or less are treated as unset and replaced by 48 kHz, which also keeps every
    // division by sampleRate away from zero.
    sampleRate = hostRate > 1000.0 ? hostRate : 48000.0;
    for (auto& s : sections)
        s.s1[0] = s.s1[1] = s.s2[0] = s.s2[1] = 0.0;
    dirty = true;
}

void EqStage::setParams (float lowCutHz, float highCutHz, int lowSlope, int highSlope, float tone, bool shelf)
{
    // Skips the trig and pow work when nothing changed, so this can run every block. The dirty
    // flag from prepare forces one redesign even with identical arguments.
    if (! dirty && lowCutHz == lastLow && highCutHz == lastHigh && lowSlope == lastLowSlope && highSlope == lastHighSlope
        && tone == lastTone && shelf == lastShelf)
        return;
    lastLow = lowCutHz;
    lastHigh = highCutHz;
    lastLowSlope = lowSlope;
    lastHighSlope = highSlope;
    lastTone = tone;
    lastShelf = shelf;
    dirty = false;
    ++updates;

    // The slider ends mean off. A cut that is off keeps stale coefficients, which process never
    // runs.
    highCutOn = highCutHz < 19500.0f;
    lowCutOn = lowCutHz > 21.0f;
    // A cutoff at or above half the rate has no digital filter (the sections
    // turn unstable there): below 44.1 kHz the knobs reach past it, so both
    // cuts stop at 0.45 of the rate, the tape roll-off's limit.
    const float limit = (float) (0.45 * sampleRate);
    if (lowCutOn)
        designLowCut (std::min (lowCutHz, limit), lowSlope);
    if (highCutOn)
        designHighCut (std::min (highCutHz, limit), highSlope);
    designTone (tone, shelf);
}

void EqStage::designLowCut (float hz, int slope)
{
    // Slope 0 is the 6 dB/oct bilinear first-order high-pass: at hz = sampleRate / 4, k = 1, so h
    // = 0.5, b = (0.5, -0.5) and a1 = 0.
    if (slope <= 0)
    {
        lowCutFirstOrder = true;
        lowCutSections = 0;
        const double k = std::tan (kPi * hz / sampleRate), h = 1.0 / (k + 1.0);
        setCoefficients (sections[lowCutFirst], h, -h, 0.0, 1.0, (k - 1.0) * h, 0.0);
        return;
    }
    // Slopes above 4 clamp. Each section adds 12 dB/oct, so 1 to 4 sections give 12 to 48.
    slope = slope > 4 ? 4 : slope;
    lowCutFirstOrder = false;
    lowCutSections = slope;
    const double w = kTwoPi * hz / sampleRate, c = std::cos (w);
    for (int i = 0; i < slope; ++i)
    {
        const double alpha = std::sin (w) / (2.0 * qTables[slope][i]);
        const double a0 = 1.0 + alpha;
        setCoefficients (sections[(size_t) (lowCut0 + i)], (1 + c) / 2, -(1 + c), (1 + c) / 2, a0, -2 * c, 1 - alpha);
    }
}

void EqStage::designHighCut (float hz, int slope)
{
    // Mirrors designLowCut with low-pass numerators: in the first-order case b0 = b1 = k / (k +
    // 1), so both are 0.5 at k = 1.
    if (slope <= 0)
    {
        highCutFirstOrder = true;
        highCutSections = 0;
        const double k = std::tan (kPi * hz / sampleRate), l = 1.0 / (k + 1.0);
        setCoefficients (sections[highCutFirst], k * l, k * l, 0.0, 1.0, (k - 1.0) * l, 0.0);
        return;
    }
    slope = slope > 4 ? 4 : slope;
    highCutFirstOrder = false;
    highCutSections = slope;
    const double w = kTwoPi * hz / sampleRate, c = std::cos (w);
    for (int i = 0; i < slope; ++i)
    {
        const double alpha = std::sin (w) / (2.0 * qTables[slope][i]);
        const double a0 = 1.0 + alpha;
        setCoefficients (sections[(size_t) (highCut0 + i)], (1 - c) / 2, 1 - c, (1 - c) / 2, a0, -2 * c, 1 - alpha);
    }
}

void EqStage::designTone (float tone, bool shelf)
{
    // Tone becomes shelf gain at 0.06 dB per unit, so tone 50 gives 3 dB. Under 0.05 dB the tone
    // is bypassed, and the old shelf coefficients are left as they were.
    const double g = tone * 0.06;
    toneOn = std::abs (g) > 0.05;
    if (! toneOn)
        return;
    if (shelf)
    {
        tiltOn = false;
        highShelfSection (sections[highShelf], g, 12566.37061435916 / sampleRate);
    }
    else
    {
        tiltOn = true;
        // Tilt mirrors the gain at one shared frequency: tone 50 cuts the low shelf by 3 dB and
        // boosts the high shelf by 3 dB.
        const double w = 4398.229715025706 / sampleRate;
        lowShelfSection (sections[lowShelf], -g, w);
        highShelfSection (sections[highShelf], g, w);
    }
}

void EqStage::process (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float l = left[i];
        // With no right channel the strip runs mono: r copies l, and its result is dropped.
        float r = right != nullptr ? right[i] : l;
        auto pair = [&] (int index)
        {
            auto& s = sections[(size_t) index];
            l = runSection (s, 0, l);
            r = runSection (s, 1, r);
        };
        if (lowCutOn)
        {
            if (lowCutFirstOrder)
                pair (lowCutFirst);
            for (int k = 0; k < lowCutSections; ++k)
                pair (lowCut0 + k);
        }
        if (highCutOn)
        {
            if (highCutFirstOrder)
                pair (highCutFirst);
            for (int k = 0; k < highCutSections; ++k)
                pair (highCut0 + k);
        }
        if (toneOn)
        {
            if (tiltOn)
                pair (lowShelf);
            pair (highShelf);
        }
        left[i] = l;
        if (right != nullptr)
            right[i] = r;
    }
}
} // namespace qor
