#pragma once

#include "engine/EngineShared.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qor
{
// One point of a drawn lane: position across the played clip, value in
// semitones, and the bend of the segment to the next point.
struct LanePt
{
    float x = 0.0f;      // 0 ... 1
    float y = 0.0f;      // -24 ... 24 semitones
    float bend = 0.0f;   // -1 ... 1
};

inline constexpr int kLaneRanges[] = { 2, 7, 12, 24 };

// The bend law: t (clamped to 0 ... 1) to the power 4^bend.
float shapeT (float t, float bend) noexcept;

// The curve's value at x in 0 ... 1 (empty: 0).
float laneValueAt (const std::vector<LanePt>& pts, float x) noexcept;

// Writes the 256 raster entries from points ordered by x.
void rasterizeInto (const std::vector<LanePt>& pts, LaneRaster& raster) noexcept;

// Appends 17 straight points that follow the raster, or nothing when it is flat.
void fitPtsFromRaster (const LaneRaster& raster, std::vector<LanePt>& pts);

// "x:y:bend;" per point, 4/3/3 decimals.
juce::String ptsToText (const std::vector<LanePt>& pts);

// Appends the points of a text in text order, each field clamped; pieces with
// fewer than three fields are skipped, non-numbers read as 0.
void appendPtsFromText (const juce::String& text, std::vector<LanePt>& pts);

// The stored reading: clear, append, sort by x.
void readPtsText (const juce::String& text, std::vector<LanePt>& pts);

int clampRangeIndex (int index) noexcept;
} // namespace qor
