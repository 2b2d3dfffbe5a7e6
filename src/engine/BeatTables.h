#pragma once

namespace qor
{
// Beats (quarter notes) for the choice indices of `learnlen`, `learnq` and
// `trimq`; an index outside a table gives 0.
double beatsForLenIndex (int index) noexcept;
double beatsForDurIndex (int index) noexcept;
double beatsForTrimIndex (int index) noexcept;

// Seconds per beat for a host tempo: tempos are held to 30 ... 300 BPM, and
// anything below 30 counts as 30.
double secondsPerBeat (double bpm) noexcept;

// A captured body length (samples) moved to the nearest whole number of grid
// units of exactUnit samples (at least one unit), rounded once from the
// exact product so that no per-unit rounding adds up; 0 when the unit is
// shorter than a sample (no quantizing).
int quantizedBody (int body, double exactUnit) noexcept;
} // namespace qor
