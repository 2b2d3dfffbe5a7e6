/*
 * Reads and writes the text move format. It is a "QORMOTION" header line, 256 motion values, then
 * in version 2 another 256 pitch values, followed by "MPTS" and "PPTS" lines each followed by one
 * line of point text. laneFileText writes it, and splitMoveLines with applyLaneQormo reads it back
 * into the processor's rasters, parameters and the LaneModel. The remaining helpers locate, list
 * and create move files in the moves folder.
 */
#include "lanes/MovesFile.h"

#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "plugin/SafeText.h"

#include <algorithm>
#include <cmath>

namespace qor
{
namespace
{
float rasterValue (const juce::String& line)
{
    // Text that is not a number reads as 0. Values are clamped to ±24 semitones.
    const double v = line.trim().getDoubleValue();
    return std::isfinite (v) ? (float) std::clamp (v, -24.0, 24.0) : 0.0f;
}

bool anyAbove (const LaneRaster& raster, float limit)
{
    return std::any_of (raster.begin(), raster.end(), [limit] (const auto& v) { return std::abs (v.load()) > limit; });
}
} // namespace

juce::String laneFileText (const LaneRaster& motion, const LaneRaster& pitch, const std::vector<LanePt>& motPts,
                           const std::vector<LanePt>& pitPts)
{
    // Raster values are written with 3 decimals, so a text round trip rounds them, unlike the
    // binary form.
    juce::String text ("QORMOTION2\n");
    text.preallocateBytes (8192);
    for (const auto* raster : { &motion, &pitch })
        for (const auto& v : *raster)
            text << juce::String (v.load(), 3) << "\n";
    // Points follow the rasters, so readers using fixed line offsets for the rasters are not
    // disturbed.
    text << "MPTS\n" << ptsToText (motPts) << "\nPPTS\n" << ptsToText (pitPts) << "\n";
    return text;
}

juce::StringArray splitMoveLines (const juce::String& text)
{
    juce::StringArray lines;
    const auto trimmed = text.trimStart();   // keeps the characters alive while we walk them
    auto p = trimmed.getCharPointer();
    auto start = p;
    while (! p.isEmpty())
    {
        const auto c = *p;
        // Accepts "\n", "\r\n" and a lone "\r" as line ends. For example, "A\r\nB\n" gives "A",
        // "B" and a final empty line.
        if (c == '\n' || c == '\r')
        {
            lines.add (juce::String (start, p));
            ++p;
            if (c == '\r' && *p == '\n')
                ++p;
            start = p;
        }
        else
        {
            ++p;
        }
    }
    // The text after the last line end is always added, even when empty.
    lines.add (juce::String (start, p));
    return lines;
}

bool applyLaneQormo (QORProcessor& proc, LaneModel& lanes, const juce::String& text)
{
    const auto lines = splitMoveLines (text);
    // Needs the header plus at least 256 motion lines. Any QORMOTION version is accepted for the
    // motion raster.
    if (lines.size() <= 256 || ! lines[0].startsWith ("QORMOTION"))
        return false;

    for (int i = 0; i < 256; ++i)
        proc.motionLane[(size_t) i].exchange (rasterValue (lines[1 + i]));
    // The motion revision is bumped and the motion parameter is switched on whenever a file is
    // accepted, even if its lane is flat.
    proc.motionLaneRev.fetch_add (1);
    setPlainValue (proc.apvts, "motion", 1.0f);

    // Pitch is read only from version 2 with all 512 values (513 lines). Otherwise the pitch
    // raster keeps its current curve.
    if (lines[0].startsWith ("QORMOTION2") && lines.size() >= 513)
    {
        for (int i = 0; i < 256; ++i)
            proc.pitchLane[(size_t) i].exchange (rasterValue (lines[257 + i]));
        proc.pitchLaneRev.fetch_add (1);
        // The pitch parameter is switched on only when the loaded pitch raster is not flat.
        if (anyAbove (proc.pitchLane, 0.01f))
            setPlainValue (proc.apvts, "plane", 1.0f);
    }

    // A stricter 0.05 threshold decides which lane the view shows. When both lanes are flat, the
    // view is left unchanged.
    const bool hasMotion = anyAbove (proc.motionLane, 0.05f);
    const bool hasPitch = anyAbove (proc.pitchLane, 0.05f);
    if (hasPitch && ! hasMotion)
    {
        // For a pitch-only move, a "mode" value above 0.5 is reset to 0 before the pitch lane is
        // shown.
        if (proc.apvts.getRawParameterValue ("mode")->load() > 0.5f)
            setPlainValue (proc.apvts, "mode", 0.0f);
        lanes.laneView = LaneModel::pitchLaneIndex;
    }
    else if (hasMotion)
    {
        lanes.laneView = LaneModel::motionLaneIndex;
    }

    lanes.motPts.clear();
    lanes.pitPts.clear();
    // Every line exactly "MPTS" or "PPTS" takes the next line as points. Repeated sections append.
    for (int j = 0; j + 1 < lines.size(); ++j)
    {
        if (lines[j] == "MPTS")
            appendPtsFromText (lines[j + 1], lanes.motPts);
        else if (lines[j] == "PPTS")
            appendPtsFromText (lines[j + 1], lanes.pitPts);
    }
    // Files without point lines get points fitted from the loaded rasters.
    if (lanes.motPts.empty())
        fitPtsFromRaster (proc.motionLane, lanes.motPts);
    if (lanes.pitPts.empty())
        fitPtsFromRaster (proc.pitchLane, lanes.pitPts);
    // The new points go into the state tree, so a later loadPts reads the same points.
    lanes.savePts (LaneModel::motionLaneIndex);
    lanes.savePts (LaneModel::pitchLaneIndex);
    // Absorbs the revision bumps above, so the next poll keeps these points instead of reloading
    // them.
    lanes.skipLaneReload = true;
    return true;
}

bool applyMovesFile (QORProcessor& proc, LaneModel& lanes, const juce::File& file)
{
    juce::String text;
    // A file that cannot be read is rejected before it is parsed.
    return readTextFile (file, text) && applyLaneQormo (proc, lanes, text);
}

juce::File movesDir()
{
    // The moves folder sits under the user's application data directory, not per project.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Brightfen")
        .getChildFile ("QO-R")
        .getChildFile ("MOVES");
}

juce::File saveMoveFile (const juce::String& text, const juce::File& folder)
{
    // Creating a folder that already exists does not count as a failure.
    if (! folder.createDirectory())
        return {};
    // Picks "Move.qormo", or a numbered variant when that name is taken, so existing files are
    // never overwritten.
    const auto file = folder.getNonexistentChildFile ("Move", ".qormo", false);
    // Lines are written with "\n", the ending splitMoveLines reads most simply.
    if (! file.replaceWithText (text, false, false, "\n"))
        return {};
    return file;
}

juce::Array<juce::File> listMoveFiles (const juce::File& folder)
{
    // Only the folder's own .qormo files are listed, without descending into subfolders.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.qormo");
    // Natural order puts "Move (2)" before "Move (10)".
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    return files;
}
} // namespace qor
