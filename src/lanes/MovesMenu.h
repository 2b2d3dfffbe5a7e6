#pragma once

#include "lanes/MovesFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QORProcessor;

namespace qor
{
// The MOVES menu: the user's saved moves, then a FACTORY section with the
// moves that ship with the plug-in. Item ids start at firstId.
struct MovesMenu
{
    juce::Array<juce::File> saved;
    int firstId = 0;

    void addTo (juce::PopupMenu& menu) const;
    // Applies the move behind a chosen id; false when the id is not one of
    // ours or the move was refused.
    bool apply (int id, QORProcessor& processor, LaneModel& lanes) const;
    bool owns (int id) const noexcept;
};

// The menu for the moves folder as it is now.
MovesMenu movesMenu (int firstId, const juce::File& folder = movesDir());
} // namespace qor
