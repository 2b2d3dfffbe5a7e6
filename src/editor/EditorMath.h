#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The editor's arithmetic and number texts, free of any component so that
// tests call them directly.
namespace qor::ui
{
inline constexpr double kSpeedMin = -75.0, kSpeedMax = 300.0;

// "speed" percent <-> semitones (ratio = percent / 100 + 1).
double speedToSemitones (double percent) noexcept;
double semitonesToSpeed (double semitones) noexcept;
double clampSpeed (double percent) noexcept;

// One nudge of the display's minus / plus keys: a semitone in st units, 5 % in percent.
double nudgedSpeed (double percent, int direction, bool semitoneUnits) noexcept;

// Keeps only "0123456789.+-"; the characters a type-in field accepts.
juce::String numericChars (const juce::String& text);
inline const char* const kNumericChars = "0123456789.+-";

// A speed typed into the display: nothing when no number is left, else the
// clamped percentage (the number is semitones in st units).
std::optional<double> typedSpeed (const juce::String& text, bool semitoneUnits);

// Value of a display drag: 0.35 % per unit moved up, 0.05 with shift, clamped.
double draggedSpeed (double startPercent, int startY, int y, bool fine) noexcept;

// Rounding to the nearest integer, halves away from zero.
double roundHalfAway (double v) noexcept;

// STEP LOCK rules of the knobs.
double speedStep (double percent, bool varispeed) noexcept;   // semitones in VARISPEED, else 5 %
double stepTo (double v, double step) noexcept;               // multiples of step

// Pitch knob to speed in VARISPEED (tape law), clamped to -75 .. 300.
double speedForPitch (double semitones) noexcept;

// Scrub strip: 60 units up doubles, clamped 0.25 .. 8.
double draggedScrub (double start, int startY, int y) noexcept;

// Flavor switch: the third of the height a y falls in, 0 .. 2.
int flavorAt (int y, int height) noexcept;

// Cut slider: frequency <-> x on a log track of 20 Hz .. 20 kHz from x 8, length max(0, w - 16).
float cutX (double hz, int width) noexcept;
double cutFreq (float x, int width) noexcept;
double clampLowCut (double hz, double highCut) noexcept;
double clampHighCut (double hz, double lowCut) noexcept;

// Number texts: whole when within 0.05 of an integer, else one decimal;
// signed with "+" from 0.05 up; |v| < 0.05 is "0".
juce::String numText (double v);
juce::String signedNum (double v, int decimals = 1);
juce::String wholeNum (double v);

// Cut read-outs: "--" when off, "NNHz" below 1 kHz, "N.Nk" above.
juce::String lowCutText (double hz);
juce::String highCutText (double hz);

// Transport display texts.
juce::String clipTimeText (double seconds);   // m:ss.s
juce::String barsText (double bodySeconds, double bpm);
} // namespace qor::ui
