#include "lanes/FactoryMoves.h"

#include "lanes/LanePoints.h"
#include "lanes/MovesFile.h"

namespace qor
{
std::vector<FactoryMove> factoryMoves()
{
    // MOTION moves the tape's speed in semitones (a VARISPEED clip plays
    // slower and lower, faster and higher); PITCH transposes in INDEPENDENT
    // without touching the speed. Steps are two points one raster entry apart.
    return {
        { "Tape Stop", "0.0000:0.000:0.000;0.6000:0.000:0.600;1.0000:-24.000:0.000;", "" },
        { "Spin Up", "0.0000:-24.000:-0.600;0.3500:0.000:0.000;1.0000:0.000:0.000;", "" },
        { "Wow",
          "0.0000:0.000:0.000;0.0625:0.350:0.000;0.1875:-0.350:0.000;0.3125:0.350:0.000;0.4375:-0.350:0.000;"
          "0.5625:0.350:0.000;0.6875:-0.350:0.000;0.8125:0.350:0.000;0.9375:-0.350:0.000;1.0000:0.000:0.000;",
          "" },
        { "Half-Time Drop", "0.0000:0.000:0.000;0.5000:0.000:0.000;0.5040:-12.000:0.000;1.0000:-12.000:0.000;", "" },
        { "Double Time", "0.0000:12.000:0.000;1.0000:12.000:0.000;", "" },
        { "Octave Riser", "", "0.0000:0.000:0.300;1.0000:12.000:0.000;" },
        { "Dive", "", "0.0000:0.000:0.000;0.7000:0.000:0.500;1.0000:-12.000:0.000;" },
    };
}

juce::String factoryMoveText (const FactoryMove& move)
{
    std::vector<LanePt> motion, pitch;
    readPtsText (move.motionPoints, motion);
    readPtsText (move.pitchPoints, pitch);
    LaneRaster motionRaster {}, pitchRaster {};
    rasterizeInto (motion, motionRaster);
    rasterizeInto (pitch, pitchRaster);
    return laneFileText (motionRaster, pitchRaster, motion, pitch);
}
} // namespace qor
