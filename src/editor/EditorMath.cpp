/*
 * Pure conversion and formatting helpers for the editor. They convert speed percentages to and
 * from semitones, clamp the results of nudges, typing and drags, and apply step-lock snapping.
 * They also map the flavor switch and cut slider to and from screen positions, and build the short
 * number texts the read-outs show. None keeps state, so they can be called in any order.
 */
#include "editor/EditorMath.h"

#include <cmath>

namespace qor::ui
{
// Percent is an offset from normal speed, so 100 % is ratio 2 and 12 semitones, and -50 % is -12.
// The clamp bounds -75 and 300 correspond to -24 and +24 semitones.
double speedToSemitones (double percent) noexcept { return 12.0 * std::log2 (percent / 100.0 + 1.0); }
double semitonesToSpeed (double semitones) noexcept { return (std::pow (2.0, semitones / 12.0) - 1.0) * 100.0; }
double clampSpeed (double percent) noexcept { return juce::jlimit (kSpeedMin, kSpeedMax, percent); }

double nudgedSpeed (double percent, int direction, bool semitoneUnits) noexcept
{
    // One semitone up from 0 % gives 2^(1/12) - 1, about 5.95 %.
    if (semitoneUnits)
        return clampSpeed (semitonesToSpeed (speedToSemitones (percent) + direction));
    return clampSpeed (percent + 5.0 * direction);
}

juce::String numericChars (const juce::String& text) { return text.retainCharacters (kNumericChars); }

std::optional<double> typedSpeed (const juce::String& text, bool semitoneUnits)
{
    const auto kept = numericChars (text);
    // Text with no digit, sign or point, such as "abc", gives no value. "12st" keeps 12, which in
    // st units becomes 100 %.
    if (kept.isEmpty())
        return std::nullopt;
    double v = kept.getDoubleValue();
    if (semitoneUnits)
        v = semitonesToSpeed (v);
    return clampSpeed (v);
}

double draggedSpeed (double startPercent, int startY, int y, bool fine) noexcept
{
    // Moving up lowers y, so 20 units up adds 7 %, or 1 % with fine.
    return clampSpeed (startPercent + (startY - y) * (fine ? 0.05 : 0.35));
}

double roundHalfAway (double v) noexcept { return std::round (v); }

double stepTo (double v, double step) noexcept { return roundHalfAway (v / step) * step; }

double speedStep (double percent, bool varispeed) noexcept
{
    if (varispeed)
        return semitonesToSpeed (roundHalfAway (speedToSemitones (percent)));
    return stepTo (percent, 5.0);
}

double speedForPitch (double semitones) noexcept { return clampSpeed (semitonesToSpeed (semitones)); }

double draggedScrub (double start, int startY, int y) noexcept
{
    // Exponential: 60 units up doubles the value and 120 down quarters it, so a start of 1 bottoms
    // out at 0.25.
    return juce::jlimit (0.25, 8.0, start * std::pow (2.0, (startY - y) / 60.0));
}

int flavorAt (int y, int height) noexcept
{
    // The jmax guards against a zero height. With height 44, y 20 gives 1.36 and so 1, while y 44
    // gives 3, which is clamped to 2.
    return juce::jlimit (0, 2, (int) ((double) y / juce::jmax (height, 1) * 3.0));
}

float cutX (double hz, int width) noexcept
{
    const float length = (float) juce::jmax (0, width - 16);
    // Log mapping: 20 Hz sits at x 8, 20 kHz at 8 + length, and about 632 Hz, the geometric
    // midpoint, halfway between; width 232 puts it at 116.
    return 8.0f + length * (float) (std::log (hz / 20.0) / std::log (1000.0));
}

double cutFreq (float x, int width) noexcept
{
    // The inverse of cutX, with x clamped onto the track so drags past either end stop at 20 Hz or
    // 20 kHz.
    const double t = juce::jlimit (0.0, 1.0, (x - 8.0) / juce::jmax (width - 16, 1));
    return 20.0 * std::pow (1000.0, t);
}

// The low cut can't pass the high cut or 2000 Hz, and the high cut can't drop below the low cut or
// 1000 Hz.
double clampLowCut (double hz, double highCut) noexcept { return juce::jlimit (20.0, juce::jmin (highCut, 2000.0), hz); }
double clampHighCut (double hz, double lowCut) noexcept { return juce::jlimit (juce::jmax (lowCut, 1000.0), 20000.0, hz); }

juce::String numText (double v)
{
    if (std::abs (v) < 0.05)
        return "0";
    const double whole = std::round (v);
    if (std::abs (v - whole) < 0.05)
        return juce::String ((long long) whole);
    return juce::String (v, 1);
}

juce::String signedNum (double v, int decimals)
{
    if (std::abs (v) < 0.05)
        return "0";
    const double whole = std::round (v);
    // 1.5 gives "+1.5" and 2.97 gives "+3"; negative values keep their own minus sign.
    const auto body = std::abs (v - whole) < 0.05 ? juce::String ((long long) whole) : juce::String (v, decimals);
    return v >= 0.05 ? "+" + body : body;
}

juce::String wholeNum (double v) { return juce::String ((long long) std::round (v)); }

namespace
{
juce::String cutText (double hz)
{
    if (hz < 1000.0)
        return juce::String ((long long) std::round (hz)) + "Hz";
    return juce::String (hz / 1000.0, 1) + "k";
}
} // namespace

// The ends of the track count as off, so values at or below 21 Hz and at or above 19500 Hz show
// "--". Otherwise 440 shows "440Hz" and 2500 shows "2.5k".
juce::String lowCutText (double hz) { return hz <= 21.0 ? juce::String ("--") : cutText (hz); }
juce::String highCutText (double hz) { return hz >= 19500.0 ? juce::String ("--") : cutText (hz); }

juce::String clipTimeText (double seconds)
{
    // Rounding to tenths first keeps the minute carry correct: 59.96 becomes 60.0 and prints
    // 1:00.0, and 65.27 prints 1:05.3.
    seconds = std::round (juce::jmax (0.0, seconds) * 10.0) / 10.0;
    const int minutes = (int) (seconds / 60.0);
    const double rest = seconds - minutes * 60.0;
    return juce::String (minutes) + ":" + (rest < 10.0 ? "0" : "") + juce::String (rest, 1);
}

juce::String barsText (double bodySeconds, double bpm)
{
    // Seconds times bpm over 240 counts bars of four beats: 2 s at 120 bpm is 1 bar. The singular
    // is used within 0.05 of one.
    const double bars = bodySeconds * bpm / 240.0;
    return numText (bars) + (std::abs (bars - 1.0) <= 0.05 ? " bar" : " bars");
}
} // namespace qor::ui
