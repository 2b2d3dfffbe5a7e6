/*
 * Builds the filter, tape, transport and lane controls and wires their clicks. Parameter-backed
 * controls either use attachments or write raw values through writeParam. Editor-only choices such
 * as step lock, lane grid and snap live in the settings tree and are restored when the editor is
 * built.
 */
#include "editor/EditorMath.h"
#include "editor/EditorSettings.h"
#include "editor/ParamAccess.h"
#include "editor/PluginEditor.h"

using namespace qor::ui;

void QOREditor::buildFilterAndTape()
{
    addAndMakeVisible (filterLed);
    eqAttachment = std::make_unique<ButtonAttachment> (proc.apvts, "eq", filterLed);
    addAndMakeVisible (cutSlider);
    addAndMakeVisible (loSlopeBtn);
    addAndMakeVisible (hiSlopeBtn);
    addAndMakeVisible (toneModeBtn);
    loSlopeBtn.onClick = [this] { showSlopeLadder (loSlopeBtn, "loslope"); };
    hiSlopeBtn.onClick = [this] { showSlopeLadder (hiSlopeBtn, "hislope"); };
    toneModeBtn.onClick = [this] {
        // Flips tonemode between 0 and 1; any raw value above 0.5 counts as on.
        writeParam (proc.apvts, "tonemode", rawParam (proc.apvts, "tonemode") > 0.5f ? 0.0f : 1.0f);
    };

    addAndMakeVisible (stepLockLed);
    // STEP LOCK is an editor setting, not a parameter, so it persists through settings and
    // defaults to on.
    stepDials = settings().getProperty ("stepDials", true);
    stepLockLed.setToggleState (stepDials, juce::dontSendNotification);
    stepLockLed.onClick = [this] {
        stepDials = stepLockLed.getToggleState();
        settings().setProperty ("stepDials", stepDials, nullptr);
    };

    addAndMakeVisible (tapeBtn);
    tapeBtn.setClickingTogglesState (true);
    tapeAttachment = std::make_unique<ButtonAttachment> (proc.apvts, "tape", tapeBtn);
    const std::pair<juce::TextButton*, float> ips[] = { { &ips30Btn, 0.0f }, { &ips15Btn, 1.0f }, { &ips75Btn, 2.0f } };
    for (const auto& [button, index] : ips)
    {
        addAndMakeVisible (*button);
        // index is captured by copy under its own name because C++17 lambdas cannot capture
        // structured bindings. The value written is the raw choice index 0, 1 or 2.
        button->onClick = [this, index = index] { writeParam (proc.apvts, "ips", index); };
    }
    addAndMakeVisible (flavorSwitch);
}

void QOREditor::buildTransport()
{
    for (auto* b : { &returnBtn, &rewBtn, &playBtn, &stopBtn, &ffBtn, &reverseBtn })
        addAndMakeVisible (*b);
    // Each click posts a command code to the processor. exchange overwrites any code not yet
    // taken, so the latest click wins.
    returnBtn.onClick = [this] { proc.transportCmd.exchange (3); };
    playBtn.onClick = [this] { proc.transportCmd.exchange (1); };
    stopBtn.onClick = [this] { proc.transportCmd.exchange (2); };
    reverseBtn.setClickingTogglesState (true);
    revAttachment = std::make_unique<ButtonAttachment> (proc.apvts, "rev", reverseBtn);
}

// Stores the selection under key as a 0-based index, with item IDs one higher. The onChange lambda
// keeps references to box and member and the key pointer, so callers pass editor members and
// string literals.
void QOREditor::buildLaneBox (juce::ComboBox& box, const juce::StringArray& items, const char* key, int def, int& member)
{
    addChildComponent (box);
    box.addItemList (items, 1);
    member = clampedIndex (settings().getProperty (key, def), items.size());
    box.setSelectedId (member + 1, juce::dontSendNotification);
    box.onChange = [this, &box, &member, key] {
        member = box.getSelectedId() - 1;
        settings().setProperty (key, member, nullptr);
        repaint();
    };
}

void QOREditor::buildLaneRow()
{
    // The casts give the initializer list a single element type.
    for (juce::Component* c : { (juce::Component*) &motionTabBtn, (juce::Component*) &pitchTabBtn,
                                (juce::Component*) &motionLed, (juce::Component*) &pitchLed,
                                (juce::Component*) &clipClrBtn, (juce::Component*) &laneClrBtn,
                                (juce::Component*) &motionChip })
        addAndMakeVisible (*c);
    motionAttachment = std::make_unique<ButtonAttachment> (proc.apvts, "motion", motionLed);
    planeAttachment = std::make_unique<ButtonAttachment> (proc.apvts, "plane", pitchLed);
    // In VARISPEED both lamps are one power switch.
    pitchLed.onClick = [this] {
        if ((int) rawParam (proc.apvts, "mode") == 1)
            writeParam (proc.apvts, "motion", pitchLed.getToggleState() ? 1.0f : 0.0f);
    };
    clipClrBtn.onClick = [this] { proc.forgetClip(); repaint(); };
    motionTabBtn.onClick = [this] { lanes.lanes.laneView = 0; refreshRangeBox(); repaint(); };
    pitchTabBtn.onClick = [this] { lanes.lanes.laneView = 1; refreshRangeBox(); repaint(); };
    laneClrBtn.onClick = [this] { lanes.clearLane(); repaint(); };
    motionChip.onMoveApplied = [this] { refreshRangeBox(); repaint(); };

    buildLaneBox (gridBox, { "GRID OFF", "1 BAR", "1/2", "1/4", "1/8", "1/16" }, "laneGrid", 3, lanes.gridIndex);
    buildLaneBox (snapBox, { "OFF", "BEAT + PITCH", "BEAT ONLY" }, "laneSnap", 0, lanes.snapIndex);
    addChildComponent (rangeBox);
    lanes.lanes.loadRanges();
    // An ID below 1 means nothing is selected, as after clear. A valid choice is stored as the
    // range of the lane in view.
    rangeBox.onChange = [this] {
        const int id = rangeBox.getSelectedId();
        if (id < 1)
            return;
        lanes.lanes.setRange (lanes.lanes.laneView, id - 1);
        repaint();
    };
    refreshRangeBox();
}

void QOREditor::refreshRangeBox()
{
    rangeBox.clear (juce::dontSendNotification);
    const int view = lanes.lanes.laneView;
    if (view == 1)
        rangeBox.addItemList ({ "+/-2 ST", "+/-7 ST", "+/-12 ST", "+/-24 ST" }, 1);
    else
        rangeBox.addItemList ({ "+/-12%", "+/-50%", "+/-100%", "FULL" }, 1);
    // Each lane has its own list of ranges, and laneRange keeps one index per lane (0 motion, 1
    // pitch), shown as ID index + 1.
    rangeBox.setSelectedId (lanes.lanes.laneRange[view == 1 ? 1 : 0] + 1, juce::dontSendNotification);
}

// Item IDs are slope index + 1, with the current slope ticked; a result of 0 means the menu was
// dismissed. Because the menu is async, the callback checks a SafePointer in case the editor was
// deleted, and it holds its own String copy of the id.
void QOREditor::showSlopeLadder (juce::TextButton& key, const char* paramId)
{
    const int current = (int) rawParam (proc.apvts, paramId);
    juce::PopupMenu ladder;
    const char* items[] = { "6 dB/oct", "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct" };
    for (int i = 0; i < 5; ++i)
        ladder.addItem (i + 1, items[i], true, i == current);
    juce::Component::SafePointer<QOREditor> self (this);
    juce::String id (paramId);
    ladder.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&key), [self, id] (int result) {
        if (self != nullptr && result > 0)
            writeParam (self->proc.apvts, id, (float) (result - 1));
    });
}
