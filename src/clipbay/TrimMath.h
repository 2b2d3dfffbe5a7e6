#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace qor
{
// Samples per Trim Snap step: a beat lasts 2 s below 30 BPM and is computed
// at 300 BPM above it; a bar is always 4 beats. 0 when the index snaps not.
double trimStepSamples (int index, double bpm, double sampleRate) noexcept;

// A sample position moved to the nearest step (halves away from zero).
int64_t quantizeTrim (int64_t s, int index, double bpm, double sampleRate) noexcept;

// The waveform's inner strip and the clip length it stands for.
struct BaySpan
{
    float ix = 0.0f;   // inner left
    float iw = 0.0f;   // inner width
    double n = 0.0;    // samples in the whole clip

    static BaySpan of (juce::Rectangle<int> waveRect, double clipSeconds, double sampleRate) noexcept;
    double n1() const noexcept { return n > 1.0 ? n : 1.0; }
};

// x of the in handle (outHandle false) or the out handle; an end of 0 means
// the clip's end.
float trimHandleX (const BaySpan& span, bool outHandle, int64_t trimStart, int64_t trimEnd) noexcept;

// The sample under x, clamped to the clip.
int64_t xToSample (const BaySpan& span, float x) noexcept;

// The handle a press at x takes: 0 none (farther than 9 pixels), 1 in, 2 out
// (only when strictly nearer; a tie takes the in handle).
int grabTrimHandle (const BaySpan& span, float x, int64_t trimStart, int64_t trimEnd) noexcept;

// Columns of the clip overview for a waveform area this wide.
int overviewColumns (int waveWidth) noexcept;

// A length figure: 0 below 0.05, whole within 0.05 of a whole number, else
// one decimal.
juce::String lengthNumber (double value);

// "4.2s · 1 bar", "8s · 4 bars": the clip body in seconds and 4/4 bars.
juce::String clipLengthText (double bodySeconds, double bpm);
} // namespace qor
