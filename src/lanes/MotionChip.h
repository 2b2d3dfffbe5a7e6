#pragma once

#include "editor/ViewColours.h"
#include "lanes/LaneModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QORProcessor;

// The SAVE chip of the lane row: amber while the lanes hold a move; a click
// writes the move as a new file into the MOVES folder and reads "SAVED"
// for 1.5 s; a right click opens the MOVES menu.
class MotionChip : public juce::Component, public juce::SettableTooltipClient
{
public:
    MotionChip (QORProcessor& processor, qor::LaneModel& lanes);

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Writes the current move; true when a new file was written.
    bool save();
    bool hasMove() const;
    bool showsSaved() const;

    qor::ViewLook look;
    juce::File folder;                      // the MOVES folder
    std::function<void()> onMoveApplied;    // a move from the menu was loaded
    juce::int64 savedAtMs = 0;

private:
    void showMovesMenu();

    QORProcessor& proc;
    qor::LaneModel& lanes;
};
