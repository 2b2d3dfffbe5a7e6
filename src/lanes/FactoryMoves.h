#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qor
{
// A move that ships with the plug-in: its name in the MOVES menu and its
// two lanes as point texts ("x:y:bend;" per point).
struct FactoryMove
{
    const char* name;
    const char* motionPoints;
    const char* pitchPoints;
};

// The factory moves, in menu order.
std::vector<FactoryMove> factoryMoves();

// The move as a moves file text (rasters drawn from its points).
juce::String factoryMoveText (const FactoryMove& move);
} // namespace qor
