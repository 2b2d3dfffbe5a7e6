#pragma once

#include <vector>

namespace qor
{
// The overlap-add ring of a stretcher: future output per channel, the same
// sum of the frames' magnitudes (for overlapLevelGain), and the sum of
// analysis times synthesis window each position got (1 where the frames
// overlap as designed; less where a transient's shift moved a frame's
// content against its window, or after a seek). configure() allocates;
// nothing else does.
class OverlapRing
{
public:
    // keepMarks: whether frames may be marked (see addFrame).
    void configure (int channels, int positions, bool keepMarks = false);
    void clear() noexcept;

    int size() const noexcept { return positions; }
    int next (int at) const noexcept { return at + 1 == positions ? 0 : at + 1; }
    int wrap (int at) const noexcept { return at >= positions ? at - positions : at; }

    // Adds one channel's inverse transform `t` (length n, its centre at
    // index `centre`, content shifted `delay` samples later), windowed by
    // `window` times `outputScale`, from ring position `at` on. Channel 0
    // also adds the window sum, scaled by `weightScale`, and keeps the share
    // of it from `marked` frames (on a ring configured to keep marks).
    void addFrame (int channel, const float* t, int n, int centre, int delay, const float* window, float outputScale,
                   float weightScale, int at, bool marked = false) noexcept;

    // Adds a frame's input power (mean square per sample and channel sum)
    // at the positions it covers, weighted as the window sum is.
    void addInputPower (float power, int n, int delay, const float* window, float weightScale, int at) noexcept;

    // The output at a position, divided by the window sum it got (never by
    // less than a twentieth, so a lone window edge stays a fade).
    float read (int channel, int at) const noexcept;
    void clearAt (int at) noexcept;
    // The share of a position's window sum from marked frames (0 to 1).
    float markedShare (int at) const noexcept;

    // Mean energies per position over `length` positions from `at`, of the
    // normalised output and of its magnitude sum.
    struct Energies
    {
        double sum = 0.0, magnitudes = 0.0, input = 0.0;
    };
    Energies measure (int at, int length) const noexcept;

private:
    int channels = 0, positions = 0;
    std::vector<std::vector<float>> out, magnitude;
    std::vector<float> weight, markedWeight, inputPower;
};
} // namespace qor
