/*
 * Packs both lane rasters into a binary block and back. encodeLaneRasters writes 512 floats.
 * decodeLaneRasters checks the size and every value before writing anything, so a rejected block
 * leaves both rasters as they were.
 */
#include "lanes/LaneState.h"

#include <cmath>

namespace qor
{
namespace
{
// kValues is 512: one full raster per lane.
constexpr size_t kLane = (size_t) kLaneSize, kValues = 2 * kLane;
}

juce::MemoryBlock encodeLaneRasters (const LaneRaster& motion, const LaneRaster& pitch)
{
    juce::MemoryOutputStream out;
    for (const auto* lane : { &motion, &pitch })
        for (const auto& v : *lane)
            out.writeFloat (v.load());
    return out.getMemoryBlock();
}

bool decodeLaneRasters (const juce::MemoryBlock& data, LaneRaster& motion, LaneRaster& pitch)
{
    // The block must be exactly 512 floats (2048 bytes). Anything shorter or longer is rejected.
    if (data.getSize() != kValues * sizeof (float))
        return false;
    juce::MemoryInputStream in (data, false);
    // Values are read into a local buffer first, so the rasters are written only after every value
    // has passed.
    float values[kValues];
    for (auto& v : values)
    {
        v = in.readFloat();
        if (! std::isfinite (v) || std::abs (v) > 24.0f)
            return false;
    }
    // The first 256 values go to motion and the next 256 to pitch, the order encode writes them.
    for (size_t k = 0; k < kLane; ++k)
    {
        motion[k].store (values[k]);
        pitch[k].store (values[kLane + k]);
    }
    return true;
}
} // namespace qor
