/*
 * Applies the layout for the current size and motion-panel state. It recomputes every rectangle,
 * copies the wave and lane areas into the editor and its bay and lane helpers, sets each child's
 * bounds from one table, and shows the lane controls only while the panel is open.
 */
#include "editor/PluginEditor.h"

void QOREditor::resized()
{
    // motionOpen is read here, so toggling it takes effect only once resized runs again.
    layout = qor::ui::layoutFor (getWidth(), getHeight(), motionOpen);
    const auto& l = layout;
    waveRect = l.waveRect;
    // With the panel closed, the layout leaves laneRect empty, so the lane helper gets a zero-size
    // area.
    laneRect = l.laneRect;
    bay.waveRect = l.waveRect;
    bay.headerRect = l.bayHeader;
    lanes.laneRect = l.laneRect;

    // Each pair ties a child to its rectangle; a child left out of this table keeps its previous
    // bounds.
    const std::pair<juce::Component*, juce::Rectangle<int>> places[] = {
        { &dragChip, l.dragChip }, { &menuBtn, l.menuBtn }, { &hintBtn, l.hintBtn },
        { &returnBtn, l.returnBtn }, { &rewBtn, l.rewBtn }, { &playBtn, l.playBtn }, { &stopBtn, l.stopBtn },
        { &ffBtn, l.ffBtn }, { &recBtn, l.recBtn }, { &reverseBtn, l.reverseBtn }, { &scrubTick, l.scrubTick },
        { &lcd, l.lcd }, { &flavorSwitch, l.flavorSwitch }, { &tapeBtn, l.tapeBtn }, { &ips30Btn, l.ips30Btn },
        { &ips15Btn, l.ips15Btn }, { &ips75Btn, l.ips75Btn }, { &satKnob, l.satKnob }, { &compKnob, l.compKnob },
        { &filterLed, l.filterLed }, { &cutSlider, l.cutSlider }, { &loSlopeBtn, l.loSlopeBtn },
        { &hiSlopeBtn, l.hiSlopeBtn }, { &toneKnob, l.toneKnob }, { &toneModeBtn, l.toneModeBtn },
        { &clipClrBtn, l.clipClrBtn }, { &panelDisc, l.panelDisc }, { &motionLed, l.motionLed },
        { &motionTabBtn, l.motionTabBtn }, { &pitchLed, l.pitchLed }, { &pitchTabBtn, l.pitchTabBtn },
        { &laneClrBtn, l.laneClrBtn }, { &gridBox, l.gridBox }, { &snapBox, l.snapBox }, { &rangeBox, l.rangeBox },
        { &motionChip, l.motionChip }, { &speedKnob, l.speedKnob }, { &pitchKnob, l.pitchKnob },
        { &glideKnob, l.glideKnob }, { &mixKnob, l.mixKnob }, { &outKnob, l.outKnob },
        { &inputToggle, l.inputToggle }, { &scDriveBox, l.scDriveBox }, { &scAmountKnob, l.scAmountKnob },
        { &scThreshKnob, l.scThreshKnob }, { &scKneeKnob, l.scKneeKnob }, { &scRespBox, l.scRespBox },
        { &stepLockLed, l.stepLockLed }, { &sourceBox, l.sourceBox }, { &trimSnapBox, l.trimSnapBox },
        { &learnLenBox, l.learnLenBox },
    };
    for (const auto& [component, bounds] : places)
        component->setBounds (bounds);

    // The hidden controls still receive bounds from the lane row. panelDisc and motionTabBtn are
    // not in this list, so they stay visible in both states.
    for (juce::Component* c : { (juce::Component*) &laneClrBtn, (juce::Component*) &motionChip,
                                (juce::Component*) &pitchTabBtn, (juce::Component*) &motionLed,
                                (juce::Component*) &pitchLed, (juce::Component*) &gridBox,
                                (juce::Component*) &snapBox, (juce::Component*) &rangeBox })
        c->setVisible (motionOpen);
}
