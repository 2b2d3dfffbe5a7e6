#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qor::ui
{
inline constexpr int kEditorWidth = 640, kHeightOpen = 700, kHeightClosed = 632;

// Every rectangle of the editor, in logical units, for a window size.
struct EditorLayout
{
    using R = juce::Rectangle<int>;
    R title, seal, dragChip, menuBtn, hintBtn;
    R returnBtn, rewBtn, playBtn, stopBtn, ffBtn, recBtn, reverseBtn, scrubTick, lcd;
    R flavorSwitch, tapeBtn, ips30Btn, ips15Btn, ips75Btn, satReadout, satKnob, compReadout, compKnob;
    R shapePanel, filterLed, filterWord, cutSlider, loSlopeBtn, hiSlopeBtn, cutRow, toneReadout, toneKnob, toneModeBtn;
    R bayHeader, clipClrBtn, waveRect;
    R motionPanel, panelDisc, motionLed, motionTabBtn, pitchLed, pitchTabBtn, laneClrBtn, spareSlot;
    R gridBox, snapBox, rangeBox, motionChip, laneRect;
    R knobRow, speedKnob, pitchKnob, glideKnob, mixKnob, outKnob, inputToggle;
    R scWord, scDriveBox, amountReadout, scAmountKnob, threshReadout, scThreshKnob, kneeReadout, scKneeKnob, scRespBox;
    int separatorY = 0;
    R setupCaption, stepLockCaption, sourceCaption, trimSnapCaption, learnLenCaption;
    R stepLockLed, sourceBox, trimSnapBox, learnLenBox, version;
};

// Slices the window (640 wide; 700 with the motion panel open, 632 closed).
EditorLayout layoutFor (int width, int height, bool motionOpen);

// Where a knob's caption is drawn.
inline juce::Rectangle<int> captionBox (juce::Rectangle<int> knob)
{
    return { knob.getX() - 10, knob.getBottom() - 4, knob.getWidth() + 20, 16 };
}
} // namespace qor::ui
