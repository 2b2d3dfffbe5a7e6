/*
 * Builds the editor. The constructor adds the controls through the build helpers and wires their
 * callbacks and parameter attachments. It then reads the saved skin, panel state and zoom before
 * sizing, the first refresh and the 30 Hz timer. The destructor undoes what must not outlive the
 * editor.
 */
#include "editor/EditorHints.h"
#include "editor/EditorMath.h"
#include "editor/EditorSettings.h"
#include "editor/EditorShown.h"
#include "editor/ParamAccess.h"
#include "editor/PluginEditor.h"

#include <QorResources.h>

using namespace qor::ui;

QOREditor::QOREditor (QORProcessor& p) : juce::AudioProcessorEditor (p), proc (p)
{
    setLookAndFeel (&lnf);
    lnf.setSkin (settings().getProperty ("skin", 0));
    // Decoded per editor rather than through the framework's image cache, whose
    // purge timer would outlive the editor and stop on whatever thread the
    // host unloads the plug-in from.
    sealImage = juce::ImageFileFormat::loadFrom (BinaryData::BrightfenSeal_png, BinaryData::BrightfenSeal_pngSize);

    addAndMakeVisible (lcd);
    buildParameterBoxes();
    buildKnobs();
    buildFilterAndTape();
    buildTransport();
    // The type-in font comes from the look and feel installed at the top of the constructor.
    for (auto* k : { &speedKnob, &pitchKnob, &glideKnob, &mixKnob, &outKnob, &satKnob, &compKnob, &toneKnob,
                     &scAmountKnob, &scThreshKnob, &scKneeKnob })
        k->setEntryFont (lnf.courier (14.0f, true));

    // In VARISPEED the pitch knob is the speed in semitones.
    pitchKnob.onDragStart = [this] { pitchDragging = true; };
    pitchKnob.onDragEnd = [this] { pitchDragging = false; };
    // Speed is written only while the user drags. Without that guard, values the attachment pushes
    // into the knob from the host would be written back as speed.
    pitchKnob.onValueChange = [this] {
        if (pitchDragging && (int) rawParam (proc.apvts, "mode") == 1)
            writeParam (proc.apvts, "speed", (float) speedForPitch (pitchKnob.getValue()));
    };
    // Typed values clamp to -24..24. In mode 1 they become a speed. Otherwise the knob takes the
    // value with a synchronous notification, which its attachment passes to the pitch parameter.
    pitchKnob.onTypedValue = [this] (double v) {
        v = juce::jlimit (-24.0, 24.0, v);
        if ((int) rawParam (proc.apvts, "mode") == 1)
            writeParam (proc.apvts, "speed", (float) speedForPitch (v));
        else
            pitchKnob.setValue (v, juce::sendNotificationSync);
    };

    addAndMakeVisible (dragChip);
    addAndMakeVisible (panelDisc);
    // Read before applyScale, which picks the open or closed height from it.
    motionOpen = settings().getProperty ("motionOpen", true);
    buildLaneRow();

    addAndMakeVisible (recBtn);
    recBtn.onClick = [this] { proc.toggleRec(); };

    setHintTexts();
    addAndMakeVisible (inputToggle);
    inputAttachment = std::make_unique<ButtonAttachment> (proc.apvts, "input", inputToggle);
    addAndMakeVisible (hintBtn);
    hintBtn.setClickingTogglesState (true);
    // Hints start on each time the editor opens. Setting the state sends no click, so updateHints
    // is called below to create the window to match.
    hintBtn.setToggleState (true, juce::dontSendNotification);
    hintBtn.onClick = [this] { updateHints(); };
    updateHints();

    addAndMakeVisible (menuBtn);
    addAndMakeVisible (scrubTick);
    setStepRules();
    setAccessibleNames();
    applySkinButtons();

    loadPts();
    dragChip.look = viewLook();
    motionChip.look = viewLook();

    applyScale ((float) clampedScale (settings().getProperty ("uiScale", 1.0)));
    refresh();
    startTimerHz (30);
    startUpdateCheck();
}

QOREditor::~QOREditor()
{
    proc.scrubDir.store (0);
    stopTimer();
    // The look and feel is a member destroyed after this body runs, so it must be detached first;
    // JUCE asserts when a LookAndFeel is deleted while still in use.
    setLookAndFeel (nullptr);
}

void QOREditor::buildParameterBoxes()
{
    const std::pair<juce::ComboBox*, const char*> boxes[] = {
        { &sourceBox, "source" }, { &trimSnapBox, "trimq" }, { &scDriveBox, "scdrive" },
        { &scRespBox, "scresp" }, { &learnLenBox, "learnlen" }
    };
    for (const auto& [box, id] : boxes)
    {
        addAndMakeVisible (*box);
        // Choice parameters fill the box before it is attached, with item IDs starting at 1, so
        // the attachment's choice index i lands on ID i + 1.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (proc.apvts.getParameter (id)))
            box->addItemList (choice->choices, 1);
        auto attachment = std::make_unique<ComboBoxAttachment> (proc.apvts, id, *box);
        const bool sidechain = box == &scDriveBox || box == &scRespBox;
        (sidechain ? scBoxAttachments : boxAttachments).push_back (std::move (attachment));
    }
}

void QOREditor::buildKnobs()
{
    speedKnob.getProperties().set ("hero", true);
    const std::pair<TypeInKnob*, const char*> knobs[] = {
        { &speedKnob, "speed" }, { &pitchKnob, "pitch" }, { &glideKnob, "glide" }, { &mixKnob, "mix" },
        { &outKnob, "out" }, { &satKnob, "sat" }, { &compKnob, "comp" }, { &toneKnob, "tone" },
        { &scAmountKnob, "scamount" }, { &scThreshKnob, "scthresh" }, { &scKneeKnob, "scknee" }
    };
    for (const auto& [knob, id] : knobs)
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // An alt double-click returns the knob to 0.
        knob->setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
        addAndMakeVisible (*knob);
        auto attachment = std::make_unique<SliderAttachment> (proc.apvts, id, *knob);
        // Sidechain attachments are held in their own list, found by the sc prefix here and by
        // identity for the boxes.
        const bool sidechain = juce::String (id).startsWith ("sc");
        (sidechain ? scKnobAttachments : knobAttachments).push_back (std::move (attachment));
    }
}

// STEP LOCK: musical steps while `stepDials` is on, continuous otherwise.
void QOREditor::setStepRules()
{
    // Each rule reads stepDials when it is called, not when it is built, so toggling STEP LOCK
    // takes effect at once. When it is off, the value passes through unchanged.
    const auto rule = [this] (std::function<double (double)> step) {
        return [this, step] (double v) { return stepDials ? step (v) : v; };
    };
    speedKnob.stepRule = rule ([this] (double v) { return speedStep (v, (int) rawParam (proc.apvts, "mode") == 1); });
    pitchKnob.stepRule = rule ([] (double v) { return roundHalfAway (v); });
    // Glide steps by tenths: 1.26 becomes 12.6, rounds to 13 and returns 1.3.
    glideKnob.stepRule = rule ([] (double v) { return roundHalfAway (10.0 * v) / 10.0; });
    outKnob.stepRule = rule ([] (double v) { return roundHalfAway (v); });
    for (auto* k : { &mixKnob, &satKnob, &compKnob, &toneKnob })
        k->stepRule = rule ([] (double v) { return stepTo (v, 5.0); });
}
