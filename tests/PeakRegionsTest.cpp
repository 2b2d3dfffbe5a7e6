// Peak regions of a spectrum: where each peak's region begins decides which
// bins turn and move with it, so a misplaced boundary splits a partial.
#include "dsp/stretch/PeakRegions.h"

#include <gtest/gtest.h>

namespace
{
struct PeakCase
{
    const char* name;
    std::vector<float> magnitude;
    float floor;
    std::vector<int> peaks, starts;
};

class PeakRegions : public testing::TestWithParam<PeakCase>
{
};

TEST_P (PeakRegions, FindsPeaksAndTheLowestPointsBetweenThem)
{
    const auto& c = GetParam();
    const int bins = (int) c.magnitude.size();
    std::vector<int> peaks, starts;
    peaks.reserve ((size_t) bins);
    starts.reserve ((size_t) bins + 1);
    const auto* peakData = peaks.data();
    qor::findPeakRegions (c.magnitude.data(), bins, c.floor, peaks, starts);
    EXPECT_EQ (peaks, c.peaks);
    EXPECT_EQ (starts, c.starts);
    EXPECT_EQ (peaks.data(), peakData) << "refilled within the reserved capacity";
}

INSTANTIATE_TEST_SUITE_P (
    Spectra, PeakRegions,
    testing::Values (
        PeakCase { "OnePeak", { 0.1f, 0.5f, 2.0f, 0.5f, 0.1f, 0.05f }, 0.0f, { 2 }, { 0, 6 } },
        // The valley between two peaks starts the second region.
        PeakCase { "TwoPeaksAndTheirValley", { 1.0f, 3.0f, 1.0f, 0.2f, 0.6f, 4.0f, 0.5f, 0.1f }, 0.0f, { 1, 5 }, { 0, 3, 8 } },
        // A bump one bin from a larger peak is part of it.
        PeakCase { "ShoulderWithinTwoBins", { 0.1f, 5.0f, 0.5f, 0.9f, 0.2f, 0.1f, 0.05f }, 0.0f, { 1 }, { 0, 7 } },
        // Of two equal neighbours the higher bin is the peak.
        PeakCase { "Plateau", { 0.1f, 0.2f, 3.0f, 3.0f, 0.2f, 0.1f }, 0.0f, { 3 }, { 0, 6 } },
        PeakCase { "PeakAtEitherEdge", { 4.0f, 1.0f, 0.1f, 0.1f, 1.0f, 5.0f }, 0.0f, { 0, 5 }, { 0, 2, 6 } },
        // Bins at or under the floor are never peaks; nothing above it
        // leaves bin 0 as the one peak, owning everything.
        PeakCase { "UnderTheFloor", { 0.0f, 1.0e-12f, 0.0f, 0.5f, 0.1f, 0.0f }, 1.0e-9f, { 3 }, { 0, 6 } },
        PeakCase { "Silence", { 0.0f, 0.0f, 0.0f, 0.0f }, 0.0f, { 0 }, { 0, 4 } }),
    [] (const testing::TestParamInfo<PeakCase>& i) { return std::string (i.param.name); });
} // namespace
