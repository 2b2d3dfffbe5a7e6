#pragma once

#include <vector>

namespace qor
{
// Peaks of a magnitude spectrum and the bins each owns, for turning and
// moving a spectrum peak by peak. A peak is a bin above `floor` that no bin
// within two on either side exceeds (of equal neighbours the highest bin is
// the peak). Region r runs from regionStart[r] to regionStart[r + 1]: each
// peak owns the bins down to the lowest point between it and its
// neighbours. With no peak at all, bin 0 is taken as the one peak.
// Both vectors are cleared and refilled within their capacity: reserve
// `bins` peaks and `bins + 1` starts first and nothing allocates.
void findPeakRegions (const float* magnitude, int bins, float floor, std::vector<int>& peaks,
                      std::vector<int>& regionStart) noexcept;
} // namespace qor
