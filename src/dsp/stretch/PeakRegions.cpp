/*
 * Picks local peaks of a magnitude spectrum and splits the bins between neighbouring peaks at the
 * lowest point of each gap.
 */
#include "dsp/stretch/PeakRegions.h"

#include <algorithm>

namespace qor
{
void findPeakRegions (const float* magnitude, int bins, float floor, std::vector<int>& peaks,
                      std::vector<int>& regionStart) noexcept
{
    peaks.clear();
    regionStart.clear();
    for (int b = 0; b < bins; ++b)
    {
        const float m = magnitude[b];
        if (m <= floor)
            continue;
        bool isPeak = true;
        for (int d = 1; d <= 2 && isPeak; ++d)
            isPeak = (b - d < 0 || magnitude[b - d] <= m) && (b + d >= bins || magnitude[b + d] < m);
        if (isPeak)
            peaks.push_back (b);
    }
    if (peaks.empty())
        peaks.push_back (0);
    regionStart.push_back (0);
    for (size_t i = 1; i < peaks.size(); ++i)
        regionStart.push_back ((int) (std::min_element (magnitude + peaks[i - 1], magnitude + peaks[i]) - magnitude));
    regionStart.push_back (bins);
}
} // namespace qor
