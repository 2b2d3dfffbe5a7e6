/*
 * Turns a lane's point list into a curve and back. laneValueAt evaluates the curve between sorted
 * points, rasterizeInto samples it into the 256 raster entries, and fitPtsFromRaster builds
 * straight points from a raster that has no points. ptsToText and appendPtsFromText/readPtsText
 * give the text form stored in state and move files, with every field clamped on reading.
 */
#include "lanes/LanePoints.h"

#include <algorithm>
#include <cmath>

namespace qor
{
float shapeT (float t, float bend) noexcept
{
    t = std::clamp (t, 0.0f, 1.0f);
    // A bend of 0 is linear. A bend of 1 gives exponent 4, rising late (t 0.5 gives 0.0625), and a
    // bend of -1 gives exponent 0.25, rising early.
    return std::pow (t, std::exp2 (2.0f * bend));
}

float laneValueAt (const std::vector<LanePt>& p, float x) noexcept
{
    // The points must be sorted by x for the search below.
    if (p.empty())
        return 0.0f;
    const auto& first = p.front();
    const auto& last = p.back();
    // Before the first point, the curve ramps from 0 at x 0 up to the first value. For example, a
    // point at (0.25, 8) gives 4 at x 0.125. A point at x 0 holds its value flat instead.
    if (x <= first.x)
        return first.x > 1e-6f ? x / first.x * first.y : first.y;
    // After the last point, the curve ramps back to 0 at x 1, unless that point sits at x 1.
    if (x >= last.x)
        return last.x < 0.999999f ? last.y * (1.0f - x) / std::max (1.0f - last.x, 1e-6f) : last.y;
    // Finds the first point at or past x, a linear scan.
    size_t j = 1;
    while (j < p.size() && x > p[j].x)
        ++j;
    const auto& a = p[j - 1];
    const auto& b = p[j];
    // The left point's bend shapes the segment. The 1e-6 floor guards against points with equal x.
    const float t = (x - a.x) / std::max (b.x - a.x, 1e-6f);
    return a.y + (b.y - a.y) * shapeT (t, a.bend);
}

void rasterizeInto (const std::vector<LanePt>& pts, LaneRaster& raster) noexcept
{
    // Entries 0 and 255 sample x 0 and 1 exactly. An empty list writes a flat zero raster.
    for (int i = 0; i < kLaneSize; ++i)
        raster[(size_t) i].exchange (pts.empty() ? 0.0f : laneValueAt (pts, (float) i / 255.0f));
}

void fitPtsFromRaster (const LaneRaster& raster, std::vector<LanePt>& pts)
{
    // A raster with every value within 0.01 of zero counts as flat and yields no points.
    const bool any = std::any_of (raster.begin(), raster.end(), [] (const auto& v) { return std::abs (v.load()) > 0.01f; });
    if (! any)
        return;
    // Takes entries 0, 16, ..., 240 (16 points), then adds 255 at x 1, for 17 in all. Points are
    // appended, so the caller clears the list first if needed.
    for (int i = 0; i < 256; i += 16)
        pts.push_back ({ (float) i / 255.0f, raster[(size_t) i].load(), 0.0f });
    pts.push_back ({ 1.0f, raster[255].load(), 0.0f });
}

juce::String ptsToText (const std::vector<LanePt>& pts)
{
    juce::String text;
    // Each point is followed by ";", so the text ends with one.
    for (const auto& p : pts)
        text << juce::String (p.x, 4) << ":" << juce::String (p.y, 3) << ":" << juce::String (p.bend, 3) << ";";
    return text;
}

void appendPtsFromText (const juce::String& text, std::vector<LanePt>& pts)
{
    juce::StringArray pieces;
    // Splits at ";", with no quote characters recognised.
    pieces.addTokens (text, ";", "");
    for (const auto& piece : pieces)
    {
        juce::StringArray fields;
        fields.addTokens (piece, ":", "");
        // Fields past the third are ignored.
        if (fields.size() < 3)
            continue;
        auto number = [] (const juce::String& s)
        {
            const double v = s.trim().getDoubleValue();
            return std::isfinite (v) ? (float) v : 0.0f;
        };
        // Out-of-range numbers clamp to x 0...1, y ±24 and bend ±1 instead of being rejected.
        pts.push_back ({ std::clamp (number (fields[0]), 0.0f, 1.0f), std::clamp (number (fields[1]), -24.0f, 24.0f),
                         std::clamp (number (fields[2]), -1.0f, 1.0f) });
    }
}

void readPtsText (const juce::String& text, std::vector<LanePt>& pts)
{
    pts.clear();
    appendPtsFromText (text, pts);
    // stable_sort keeps text order among points with equal x, which matches where press would have
    // inserted them.
    std::stable_sort (pts.begin(), pts.end(), [] (const LanePt& a, const LanePt& b) { return a.x < b.x; });
}

int clampRangeIndex (int index) noexcept
{
    // Keeps the index within the four entries of kLaneRanges.
    return std::clamp (index, 0, 3);
}
} // namespace qor
