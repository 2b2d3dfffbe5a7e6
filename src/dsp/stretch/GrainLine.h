#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace qor
{
// The input read at a spacing through the short band-limited kernel, index
// by index, keeping the last `capacity` reads per channel and where each
// was read: consecutive grains share all but their newest reads. The
// spacing may move between extensions (a transposition gliding): the reads
// to come follow it, as a resampler's would.
class GrainLine
{
public:
    // scratch: the most input samples one extension may span (the kernel's
    // reach included).
    void configure (int channels, int capacity, int scratch);
    // Forgets every read: the next extension starts over.
    void clear() noexcept { density = 0; }

    // Whether reads [from, to) of grains this many times as dense are held
    // or follow on from those held (to extend up to `to`).
    bool canHold (int dense, int64_t from, int64_t to) const noexcept
    {
        return dense == density && from >= first && from <= end && to - from <= capacity && to >= end;
    }
    // Starts over with index 0 at input position `zero`, the first read to
    // come at index `from`.
    void restart (int dense, double spacing, double zero, int64_t from) noexcept;
    int dense() const noexcept { return density; }
    // The spacing of the reads to come.
    void setSpacing (double spacing) noexcept { space = spacing; }

    // The index read (or to be read) nearest an input position.
    int64_t indexNear (double pos) const noexcept;
    double positionOf (int64_t j) const noexcept;

    // Reads on up to index `to` (exclusive); `source (channel, position)`
    // gives the input sample at a whole position (zero where there is none).
    template <typename Source>
    void extend (int64_t to, Source&& source) noexcept
    {
        if (to <= end)
            return;
        const int64_t from = (int64_t) std::floor (nextPos) - kReach;
        const int span = std::min ((int) input[0].size(), (int) std::ceil ((double) (to - end) * space) + 2 * kReach + 2);
        for (size_t c = 0; c < input.size(); ++c)
            for (int k = 0; k < span; ++k)
                input[c][(size_t) k] = source ((int) c, from + k);
        readSpan ((double) from, span, to);
    }

    float at (int channel, int64_t j) const noexcept { return reads[(size_t) channel][slot (j)]; }

    // The kernel's reach either side, in input samples, widened as far as it
    // goes (reads more than twice as far apart as the input's).
    static constexpr int kReach = 66;

private:
    void readSpan (double spanStart, int span, int64_t to) noexcept;
    size_t slot (int64_t j) const noexcept
    {
        int64_t k = j % capacity;
        return (size_t) (k < 0 ? k + capacity : k);
    }

    std::vector<std::vector<float>> input, reads;   // per channel
    std::vector<double> positions;                  // where each held read was made
    int capacity = 1, density = 0;
    double space = 1.0, nextPos = 0.0;   // the spacing and position of the reads to come
    int64_t first = 0, end = 0;          // the reads held: [max (first, end - capacity), end)
};
} // namespace qor
