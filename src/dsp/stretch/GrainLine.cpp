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
    prepareSincTable();
    clear();
}

void GrainLine::readSpan (double firstPos, int span, int64_t to) noexcept
{
    const double ratio = space > 1.0 ? space * kAntiAliasMargin : space;
    const int channels = (int) input.size();
    for (int c = 0; c < channels; c += 2)
    {
        const int right = std::min (c + 1, channels - 1);
        for (int64_t j = end; j < to; ++j)
        {
            int64_t k = j % capacity;
            if (k < 0)
                k += capacity;
            float l, r;
            readShortSinc (input[(size_t) c].data(), input[(size_t) right].data(), span,
                           firstPos + (double) (j - end) * space, ratio, l, r);
            reads[(size_t) c][(size_t) k] = l;
            reads[(size_t) right][(size_t) k] = r;
        }
    }
    end = to;
}
} // namespace qor
