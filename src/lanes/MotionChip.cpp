/*
 * A small component that saves the current move and opens the moves menu. hasMove checks both
 * processor rasters and decides the amber look. A left click calls save, which writes the text
 * from laneFileText into a new file in folder and stamps savedAtMs so paint shows "SAVED" for 1.5
 * s. A right click builds the menu asynchronously, and onMoveApplied fires when an entry is
 * applied to the processor and lane model.
 */
#include "lanes/MotionChip.h"

#include "lanes/MovesFile.h"
#include "lanes/MovesMenu.h"
#include "plugin/PluginProcessor.h"

MotionChip::MotionChip (QORProcessor& processor, qor::LaneModel& laneModel)
    : proc (processor), lanes (laneModel)
{
    // The folder is resolved once, at construction.
    folder = qor::movesDir();
    setTooltip ("SAVE the current move (both lanes). It lands in your MOVES folder and shows up in the MOVES menu of "
                "every QO-R, any song. Dropping a .qormo file on QO-R still loads it.");
}

// A move is present when either raster has any value beyond 0.01 in magnitude.
bool MotionChip::hasMove() const
{
    for (const auto* raster : { &proc.motionLane, &proc.pitchLane })
        for (const auto& v : *raster)
            if (std::abs (v.load()) > 0.01f)
                return true;
    return false;
}

bool MotionChip::showsSaved() const
{
    // savedAtMs of 0 means nothing has been saved yet. "SAVED" shows only while a repaint falls
    // within 1.5 s of the save.
    return savedAtMs != 0 && juce::Time::currentTimeMillis() - savedAtMs < 1500;
}

void MotionChip::paint (juce::Graphics& g)
{
    const auto c = look.colours();
    // The amber outline and text follow the rasters, not the saved state.
    const bool move = hasMove();
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (c.panel);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (move ? c.amber.withAlpha (0.8f) : c.edge);
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
    g.setFont (look.font (11.0f, true));
    g.setColour (move ? c.amber : c.textDim);
    g.drawText (showsSaved() ? "SAVED" : "SAVE", getLocalBounds(), juce::Justification::centred, false);
}

bool MotionChip::save()
{
    const auto text = qor::laneFileText (proc.motionLane, proc.pitchLane, lanes.motPts, lanes.pitPts);
    // saveMoveFile signals failure with an empty File, and the timestamp is left unchanged.
    if (qor::saveMoveFile (text, folder) == juce::File())
        return false;
    savedAtMs = juce::Time::currentTimeMillis();
    repaint();
    return true;
}

void MotionChip::mouseUp (const juce::MouseEvent& e)
{
    // A release outside the chip cancels the click.
    if (! getLocalBounds().contains (e.getPosition()))
        return;
    if (e.mods.isPopupMenu())
        showMovesMenu();
    else
        save();
}

void MotionChip::showMovesMenu()
{
    // The shared_ptr keeps the menu's entries alive until the async callback runs.
    auto menu = std::make_shared<qor::MovesMenu> (qor::movesMenu (1000, folder));
    juce::PopupMenu popup;
    menu->addTo (popup);
    // The SafePointer lets the callback do nothing if the chip was deleted while the menu was
    // open.
    popup.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                         [safe = juce::Component::SafePointer<MotionChip> (this), menu] (int id)
                         {
                             // onMoveApplied is called only when apply reports that a move was
                             // loaded and a handler is set.
                             if (safe != nullptr && menu->apply (id, safe->proc, safe->lanes) && safe->onMoveApplied)
                                 safe->onMoveApplied();
                         });
}
