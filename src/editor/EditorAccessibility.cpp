/*
 * Gives each listed control a screen-reader title and makes the editor a keyboard focus container,
 * so Tab follows the explicit orders set here.
 */
#include "editor/PluginEditor.h"

// Names for screen readers and the order keyboard focus takes: header,
// transport, tape, filter, lanes, knobs, sidechain, setup.
void QOREditor::setAccessibleNames()
{
    setTitle ("QO-R");
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // Array order is focus order. A new control must be inserted where Tab should reach it;
    // otherwise it gets neither a title nor a numbered place from this list.
    const std::pair<juce::Component*, const char*> order[] = {
        { &menuBtn, "Settings" }, { &hintBtn, "Help hints" },
        { &returnBtn, "Return to start" }, { &rewBtn, "Rewind" }, { &playBtn, "Play" }, { &stopBtn, "Stop" },
        { &ffBtn, "Fast forward" }, { &recBtn, "Record" }, { &reverseBtn, "Reverse" }, { &scrubTick, "Scrub speed" },
        { &lcd, "Speed display" },
        { &flavorSwitch, "Tape flavor" }, { &tapeBtn, "Tape" }, { &ips30Btn, "30 ips" }, { &ips15Btn, "15 ips" },
        { &ips75Btn, "7.5 ips" }, { &satKnob, "Saturation" }, { &compKnob, "Compression" },
        { &filterLed, "Filter" }, { &cutSlider, "Cut" }, { &loSlopeBtn, "Low cut slope" },
        { &hiSlopeBtn, "High cut slope" }, { &toneKnob, "Tone" }, { &toneModeBtn, "Tone mode" },
        { &clipClrBtn, "Clear clip" }, { &panelDisc, "Motion panel" }, { &motionLed, "Motion lane power" },
        { &motionTabBtn, "Motion lane" }, { &pitchLed, "Pitch lane power" }, { &pitchTabBtn, "Pitch lane" },
        { &laneClrBtn, "Clear lane" }, { &gridBox, "Lane grid" }, { &snapBox, "Lane snap" },
        { &rangeBox, "Lane range" },
        { &speedKnob, "Speed" }, { &pitchKnob, "Pitch" }, { &glideKnob, "Glide" }, { &mixKnob, "Mix" },
        { &inputToggle, "Dry input" }, { &outKnob, "Output" },
        { &scDriveBox, "Sidechain drives" }, { &scAmountKnob, "Sidechain amount" },
        { &scThreshKnob, "Sidechain threshold" }, { &scKneeKnob, "Sidechain knee" },
        { &scRespBox, "Sidechain response" },
        { &stepLockLed, "Step lock" }, { &sourceBox, "Learn source" }, { &trimSnapBox, "Trim snap" },
        { &learnLenBox, "Learn length" },
    };
    // Orders start at 1 because JUCE reads an explicit focus order of 0 as having no explicit
    // order.
    int index = 1;
    for (const auto& [component, name] : order)
    {
        component->setTitle (name);
        // Needed as well as the order: a component that does not want keyboard focus is skipped by
        // keyboard traversal whatever its number.
        component->setWantsKeyboardFocus (true);
        component->setExplicitFocusOrder (index++);
    }
}
