#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace qor
{
// The input read at evenly spaced positions, origin + j * spacing for whole
// j, through the short band-limited kernel, keeping the last `capacity`
// reads per channel: consecutive grains read at one spacing share all but
// their newest reads.
class GrainLine
{
public:
    // scratch: the most input samples one extension may span (the kernel's
    // reach included).
    void configure (int channels, int capacity, int scratch);
    // Forgets every read: the next extension starts over.
    void clear() noexcept { space = 0.0; }

    double spacing() const noexcept { return space; }
    // The index nearest an input position.
    int64_t indexNear (double pos) const noexcept { return (int64_t) std::llround ((pos - origin) / space); }
    // Whether reads [from, to) are held or follow on from those held (to
    // extend up to `to`) at this spacing.
    bool canHold (double spacingWanted, int64_t from, int64_t to) const noexcept
    {
        return spacingWanted == space && from >= first && from <= end && to - from <= capacity && to >= end;
    }
    // Starts over at this spacing, index 0 at input position `zero`, the
    // first read to come at index `from`.
    void restart (double spacingWanted, double zero, int64_t from) noexcept
    {
        space = spacingWanted;
        origin = zero;
        first = end = from;
    }

    // Reads on up to index `to` (exclusive); `source (channel, position)`
    // gives the input sample at a whole position (zero where there is none).
    template <typename Source>
    void extend (int64_t to, Source&& source) noexcept
    {
        if (to <= end)
            return;
        const double firstPos = origin + (double) end * space;
        const int64_t from = (int64_t) std::floor (firstPos) - kReach;
        const int span = std::min ((int) input[0].size(), (int) std::ceil ((double) (to - end) * space) + 2 * kReach + 2);
        for (size_t c = 0; c < input.size(); ++c)
            for (int k = 0; k < span; ++k)
                input[c][(size_t) k] = source ((int) c, from + k);
        readSpan (firstPos - (double) from, span, to);
    }

    float at (int channel, int64_t j) const noexcept
    {
        int64_t k = j % capacity;
        if (k < 0)
            k += capacity;
        return reads[(size_t) channel][(size_t) k];
    }

    // The kernel's reach either side, in input samples, widened as far as it
    // goes (reads more than twice as far apart as the input's).
    static constexpr int kReach = 66;

private:
    void readSpan (double firstPos, int span, int64_t to) noexcept;

    std::vector<std::vector<float>> input, reads;   // per channel
    int capacity = 1;
    double space = 0.0, origin = 0.0;
    int64_t first = 0, end = 0;   // the reads held: [max (first, end - capacity), end)
};
} // namespace qor
