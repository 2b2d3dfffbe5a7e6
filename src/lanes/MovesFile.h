#pragma once

#include "lanes/LaneModel.h"

class QORProcessor;

namespace qor
{
// A move as text: "QORMOTION2", the 256 MOTION and 256 PITCH raster entries
// (3 decimals), then "MPTS" / "PPTS" with the point lists; LF line ends.
juce::String laneFileText (const LaneRaster& motion, const LaneRaster& pitch, const std::vector<LanePt>& motPts,
                           const std::vector<LanePt>& pitPts);

// Lines split at LF, CR or CR LF after leading white space is removed; a
// trailing break gives one more, empty, line.
juce::StringArray splitMoveLines (const juce::String& text);

// Applies a moves text to the processor's rasters and parameters and the
// lanes' points. False, with nothing changed, when the text is not a move.
bool applyLaneQormo (QORProcessor& processor, LaneModel& lanes, const juce::String& text);

// Reads a moves file and applies it; false when it cannot be read as text
// or is refused.
bool applyMovesFile (QORProcessor& processor, LaneModel& lanes, const juce::File& file);

// The MOVES folder (not created here).
juce::File movesDir();

// Writes the text as a new move file in the folder (creating it), never over
// an existing file. Returns the file, or an invalid one when it failed.
juce::File saveMoveFile (const juce::String& text, const juce::File& folder = movesDir());

// The saved moves, by name.
juce::Array<juce::File> listMoveFiles (const juce::File& folder = movesDir());
} // namespace qor
