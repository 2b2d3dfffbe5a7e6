/*
 * Builds the MOVES popup from the saved move files, listed when the menu is built, followed by the
 * factory moves, and maps a chosen id back to its move. Saved ids come first, so firstId 100 with
 * 3 saved and 2 factory moves gives saved 100 to 102 and factory 103 to 104.
 */
#include "lanes/MovesMenu.h"

#include "lanes/FactoryMoves.h"
#include "lanes/MovesFile.h"

namespace qor
{
MovesMenu movesMenu (int firstId, const juce::File& folder)
{
    return { listMoveFiles (folder), firstId };
}

void MovesMenu::addTo (juce::PopupMenu& menu) const
{
    menu.addSectionHeader ("MOVES");
    // The placeholder takes firstId - 1, which is outside owns(), and is disabled, so it can never
    // be applied.
    if (saved.isEmpty())
        menu.addItem (firstId - 1, "(no saved moves yet)", false);
    for (int i = 0; i < saved.size(); ++i)
        menu.addItem (firstId + i, saved[i].getFileNameWithoutExtension());
    menu.addSectionHeader ("FACTORY");
    const auto factory = factoryMoves();
    for (int i = 0; i < (int) factory.size(); ++i)
        menu.addItem (firstId + saved.size() + i, factory[(size_t) i].name);
}

bool MovesMenu::owns (int id) const noexcept
{
    return id >= firstId && id < firstId + saved.size() + (int) factoryMoves().size();
}

bool MovesMenu::apply (int id, QORProcessor& processor, LaneModel& lanes) const
{
    if (! owns (id))
        return false;
    const int index = id - firstId;
    if (index < saved.size())
        return applyMovesFile (processor, lanes, saved[index]);
    return applyLaneQormo (processor, lanes, factoryMoveText (factoryMoves()[(size_t) (index - saved.size())]));
}
} // namespace qor
