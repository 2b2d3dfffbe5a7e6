#pragma once

#include <algorithm>
#include <cmath>

namespace qor
{
// The gain that restores a level `full` times the output's: the first half
// decibel is left out, so small disagreements (tones moved in pitch) never
// modulate the output; from there the gain climbs twice as fast until it
// meets the full correction at 1 dB, so real losses are restored whole;
// limited to +4 dB; never a cut.
inline float restoringGain (double full) noexcept
{
    const double excess = full - 1.0;
    const double lifted = excess <= 0.06 ? 0.0 : std::min (excess, 2.0 * (excess - 0.06));
    return (float) std::min (1.0 + lifted, 1.5848931924611136);
}

// Level of an overlap-add whose frames have drifted apart in phase.
//
// Frames that agree add up in amplitude; frames whose phases decorrelate
// (noise, dense mixes after phase changes) add up in power only, and the sum
// loses up to 3 dB. Over a stretch of finished output, `sumEnergy` is the
// energy of the sum and `magnitudeEnergy` that of the sum of the frames'
// magnitudes (what the frames give when they all agree in sign). For random
// signs the magnitude sum keeps 2 / pi of the cross terms, so the energy the
// frames would have if they agreed is
//   sum + (magnitudes - sum) * pi / 2,
// and the gain that restores it (see restoringGain) follows from its ratio to
// the sum: 1 for frames that agree (a steady tone, unit rate), about +3 dB
// for fully decorrelated ones; 1 for silence.
inline float overlapLevelGain (double sumEnergy, double magnitudeEnergy) noexcept
{
    if (! (sumEnergy > 1.0e-12))
        return 1.0f;
    const double agreeing = sumEnergy + std::max (0.0, magnitudeEnergy - sumEnergy) * 1.5707963267948966;
    return restoringGain (std::sqrt (agreeing / sumEnergy));
}

// The same from the input's energy over the stretch the output holds (the
// frames' analysed power, weighted as they overlap): restores what the output
// lost against it; 1 for silence or an output at least as loud.
inline float inputLevelGain (double sumEnergy, double inputEnergy) noexcept
{
    if (! (sumEnergy > 1.0e-12) || ! (inputEnergy > sumEnergy))
        return 1.0f;
    return restoringGain (std::sqrt (inputEnergy / sumEnergy));
}

// The gain that brings a sped-up output's level, smoothed over a few hundred
// milliseconds, back to the input's: the full correction (no half-decibel
// dead zone: the smoothing keeps it from following single frames), never a
// cut, at most +4 dB; 1 for silence.
inline float heardLevelGain (double heardEnergy, double inputEnergy) noexcept
{
    if (! (heardEnergy > 1.0e-12) || ! (inputEnergy > heardEnergy))
        return 1.0f;
    return (float) std::min (std::sqrt (inputEnergy / heardEnergy), 1.5848931924611136);
}
} // namespace qor
