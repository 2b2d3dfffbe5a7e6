#pragma once

#include "engine/EngineShared.h"

#include <juce_core/juce_core.h>

namespace qor
{
// Both lane rasters as they stand, for the project: 256 MOTION values then
// 256 PITCH values, float32 little endian (lossless: a loaded move comes
// back exactly, whatever points it came with).
juce::MemoryBlock encodeLaneRasters (const LaneRaster& motion, const LaneRaster& pitch);

// False (rasters untouched) unless the data is exactly two rasters of
// finite values within +-24 semitones.
bool decodeLaneRasters (const juce::MemoryBlock& data, LaneRaster& motion, LaneRaster& pitch);
} // namespace qor
