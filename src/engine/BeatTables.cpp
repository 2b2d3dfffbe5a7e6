/*
 * Tempo and grid helpers. Three fixed tables give beats per choice index. secondsPerBeat turns the
 * host tempo into seconds, with the tempo held in range. quantizedBody snaps a sample count to
 * whole grid units.
 */
#include "engine/BeatTables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qor
{
namespace
{
constexpr double kLen[] = { 0, 1, 2, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128 };
constexpr double kDur[] = { 0,      1,       4,         8,      16,    32,    64,    128,   2,
                            0.5,    0.25,    0.125,     0.0625, 0.03125, 3,   1.5,   0.75,  0.375,
                            3,      6,       12,        4.0 / 3, 2.0 / 3, 1.0 / 3, 1.0 / 6 };
constexpr double kTrim[] = { 0,   0.03125, 0.0625, 0.125, 0.25,    0.5,     1,       2,       4,  8,
                             16,  32,      0.375,  0.75,  1.5,     3,       1.0 / 6, 1.0 / 3, 2.0 / 3, 4.0 / 3 };

template <size_t N>
double lookup (const double (&table)[N], int index) noexcept
{
    // A negative or past-the-end index gives 0 instead of reading outside the table.
    return index >= 0 && index < (int) N ? table[index] : 0.0;
}
} // namespace

double beatsForLenIndex (int index) noexcept { return lookup (kLen, index); }
double beatsForDurIndex (int index) noexcept { return lookup (kDur, index); }
double beatsForTrimIndex (int index) noexcept { return lookup (kTrim, index); }

double secondsPerBeat (double bpm) noexcept
{
    // The negated test also sends NaN to 2 s, the 30 BPM value.
    if (! (bpm >= 30.0))
        return 2.0;
    // Tempos above 300 count as 300, giving 0.2 s; 120 BPM gives 0.5 s.
    return 60.0 / (bpm < 300.0 ? bpm : 300.0);
}

int quantizedBody (int body, double exactUnit) noexcept
{
    // NaN and units under one sample both return 0.
    if (! (exactUnit >= 1.0))
        return 0;
    // Rounds to at least one unit. Body 2600 with unit 1000.5 is 2.599 units, which rounds to 3
    // and gives 3001.5, stored as 3002.
    const double units = std::max (1.0, (double) std::llround (body / exactUnit));
    return (int) std::llround (units * exactUnit);
}
} // namespace qor
