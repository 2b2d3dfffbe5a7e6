#include "dsp/stretch/GrainLine.h"

#include "dsp/resample/SincReader.h"

#include <algorithm>

namespace qor
{
namespace
{
// Reading more than twice as far apart as the input's samples, the
// kernel's cutoff lies this much lower, so that its stopband begins near
// the reads' Nyquist limit (within its top 3 %).
constexpr double kAntiAliasMargin = 1.1;
} // namespace

void GrainLine::configure (int channels, int capacityWanted, int scratch)
{
    capacity = std::max (1, capacityWanted);
    input.assign ((size_t) channels, std::vector<float> ((size_t) std::max (1, scratch)));
    reads.assign ((size_t) channels, std::vector<float> ((size_t) capacity));
    positions.assign ((size_t) capacity, 0.0);
    prepareSincTable();
    clear();
}

void GrainLine::restart (int dense, double spacing, double zero, int64_t from) noexcept
{
    density = dense;
    space = spacing;
    nextPos = zero + (double) from * spacing;
    first = end = from;
}

double GrainLine::positionOf (int64_t j) const noexcept
{
    return j >= end ? nextPos + (double) (j - end) * space : positions[slot (j)];
}

// Positions rise with the index: ahead of the reads at the spacing to come,
// among them by bisection.
int64_t GrainLine::indexNear (double pos) const noexcept
{
    if (end == first || pos >= nextPos - 0.5 * space)
        return end + (int64_t) std::llround ((pos - nextPos) / space);
    int64_t lo = std::max (first, end - capacity), hi = end - 1;
    if (pos <= positions[slot (lo)])
        return lo - (int64_t) std::llround ((positions[slot (lo)] - pos) / space);
    while (hi - lo > 1)
    {
        const int64_t mid = lo + (hi - lo) / 2;
        (positions[slot (mid)] <= pos ? lo : hi) = mid;
    }
    return pos - positions[slot (lo)] <= positions[slot (hi)] - pos ? lo : hi;
}

void GrainLine::readSpan (double spanStart, int span, int64_t to) noexcept
{
    const double ratio = space > 1.0 ? space * kAntiAliasMargin : space;
    const int channels = (int) input.size();
    for (int64_t j = end; j < to; ++j)
    {
        const size_t k = slot (j);
        positions[k] = nextPos;
        for (int c = 0; c < channels; c += 2)
        {
            const int right = std::min (c + 1, channels - 1);
            float l, r;
            readShortSinc (input[(size_t) c].data(), input[(size_t) right].data(), span, nextPos - spanStart, ratio, l, r);
            reads[(size_t) c][k] = l;
            reads[(size_t) right][k] = r;
        }
        nextPos += space;
    }
    end = to;
}
} // namespace qor
