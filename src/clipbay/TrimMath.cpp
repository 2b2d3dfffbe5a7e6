/*
 * Holds the arithmetic behind the clip bay: trim snap steps in samples from tempo, the pixel strip
 * a clip spans, and the conversions between x and sample positions in both directions. It also
 * picks which handle a press grabs, sizes the overview and formats the length caption. Every
 * function is pure, taking its inputs as arguments.
 */
#include "clipbay/TrimMath.h"

#include "engine/BeatTables.h"

#include <algorithm>
#include <cmath>

namespace qor
{
double trimStepSamples (int index, double bpm, double sampleRate) noexcept
{
    if (index < 1)
        return 0.0;
    // At 120 BPM and 48 kHz a beat is 24000 samples, so a step of b beats is 24000 * b samples.
    const double secondsPerBeat = bpm < 30.0 ? 2.0 : 60.0 / std::min (bpm, 300.0);
    return secondsPerBeat * beatsForTrimIndex (index) * sampleRate;
}

int64_t quantizeTrim (int64_t s, int index, double bpm, double sampleRate) noexcept
{
    const double step = trimStepSamples (index, bpm, sampleRate);
    // The negated test also treats a NaN step as "no snap".
    if (! (step > 0.0))
        return s;
    // With a 24000-sample step, 37000 gives 1.54 steps and snaps to 48000.
    return (int64_t) (std::round ((double) s / step) * step);
}

BaySpan BaySpan::of (juce::Rectangle<int> waveRect, double clipSeconds, double sampleRate) noexcept
{
    // Insets 6 pixels on each side; a width under 12 yields an inner width of 0.
    return { (float) waveRect.getX() + 6.0f, (float) std::max (waveRect.getWidth() - 12, 0), clipSeconds * sampleRate };
}

float trimHandleX (const BaySpan& span, bool outHandle, int64_t trimStart, int64_t trimEnd) noexcept
{
    // n1 keeps the divisor at least 1, so an empty clip still gives finite handle positions.
    const double n1 = span.n1();
    const double position = outHandle ? (trimEnd > 0 ? (double) trimEnd : n1) : (double) trimStart;
    return (float) (position / n1 * span.iw + span.ix);
}

int64_t xToSample (const BaySpan& span, float x) noexcept
{
    // A zero-width strip divides by 1 instead. x is clamped, so presses past either end read as
    // sample 0 or n.
    const double t = std::clamp (((double) x - span.ix) / std::max ((double) span.iw, 1.0), 0.0, 1.0);
    return (int64_t) std::round (t * span.n);
}

int grabTrimHandle (const BaySpan& span, float x, int64_t trimStart, int64_t trimEnd) noexcept
{
    const float toIn = std::abs (x - trimHandleX (span, false, trimStart, trimEnd));
    const float toOut = std::abs (x - trimHandleX (span, true, trimStart, trimEnd));
    if (std::min (toIn, toOut) > 9.0f)
        return 0;
    return toOut < toIn ? 2 : 1;
}

int overviewColumns (int waveWidth) noexcept
{
    // Widths of 77 and up give one column per inner pixel (width - 12, the span's iw); narrower
    // ones fall back to a fixed 64.
    return waveWidth < 77 ? 64 : waveWidth - 12;
}

juce::String lengthNumber (double value)
{
    if (std::abs (value) < 0.05)
        return "0";
    const double whole = std::round (value);
    if (std::abs (value - whole) <= 0.05)
        return juce::String ((juce::int64) whole);
    return juce::String (value, 1);
}

juce::String clipLengthText (double bodySeconds, double bpm)
{
    // Four beats per bar: 8 s at 120 BPM is 16 beats, or 4 bars.
    const double bars = bodySeconds * bpm / 60.0 * 0.25;
    const bool oneBar = std::abs (bars - 1.0) <= 0.05;
    return lengthNumber (bodySeconds) + "s " + juce::String::fromUTF8 ("\xc2\xb7") + " " + lengthNumber (bars)
           + (oneBar ? " bar" : " bars");
}
} // namespace qor
