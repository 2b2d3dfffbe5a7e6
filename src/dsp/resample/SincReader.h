#pragma once

namespace qor
{
// Band-limited reading of a clip at a fractional position: a Kaiser-windowed
// sinc of 48 taps (about -90 dB stopband), widened and lowered when reading
// faster than the clip's rate (by the next eighth of an octave at or above
// the ratio), so that speeding up never folds the top of the spectrum back
// down. Positions outside [0, n) read as
// zeros, so a clip's edges fade in and out through the kernel.

// Half the kernel's width in input samples at ratio 1 or below.
inline constexpr int kSincHalfWidth = 24;
// Widening stops here (ratios above it alias a little above a quarter of
// the rate): it bounds the cost of one read to 4 x 48 taps.
inline constexpr double kSincMaxWidening = 4.0;

// Builds the shared kernel tables (about 1 MB, once per process); call once outside the audio thread before
// the first read (reads build them on first use otherwise).
void prepareSincTable();

// One stereo read of left/right (length n) at position p for a reader that
// advances by `ratio` input samples per output sample.
void readSinc (const float* left, const float* right, int n, double p, double ratio, float& outL,
               float& outR) noexcept;

// One channel.
float readSinc (const float* x, int n, double p, double ratio) noexcept;

// The same read through a 24-tap kernel (about -65 dB stopband, its
// transition about 0.085 of the rate either side of the cutoff), for reads
// made by the thousand per frame.
void readShortSinc (const float* left, const float* right, int n, double p, double ratio, float& outL,
                    float& outR) noexcept;
} // namespace qor
