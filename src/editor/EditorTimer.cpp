/*
 * Runs on each editor timer tick: it reads parameters and processor atomics and pushes them into
 * the controls, then repaints only what changed. timerCallback sets toggle states, button texts,
 * lamp colours and the pitch knob, and writes the scrub direction back to the processor. It then
 * calls repaintChanged, which compares the LCD, the scrub tick and a Shown snapshot with the
 * values from the last tick and repaints only the areas that differ, and repaintViews for the bay
 * and lanes. Values from the previous tick persist in members across ticks.
 */
#include "editor/EditorMath.h"
#include "editor/EditorShown.h"
#include "editor/ParamAccess.h"

#include <cmath>

using namespace qor::ui;

void QOREditor::timerCallback()
{
    const auto& s = proc.apvts;
    // Mode 1 means varispeed; any other value is treated as independent mode.
    const bool varispeed = (int) rawParam (s, "mode") == 1;

    // Learning takes precedence over armed. The text chosen here also drives the lamp: recLampLit
    // and the button's drawing both read it.
    const auto recText = proc.learning.load() != 0 ? "REC ON" : (proc.armed.load() != 0 ? "REC ARMED" : "REC");
    recBtn.setButtonText (recText);
    // The armed lamp blinks: repaint it when its phase turns.
    const bool lit = qor::recLampLit (recText, juce::Time::getMillisecondCounter());
    // recLampLit flips every 400 ms while armed, so the button repaints only on those flips and
    // not on every tick.
    if (lit != recLit)
    {
        recLit = lit;
        recBtn.repaint();
    }

    // Rewind gives -1, fast-forward +1, neither 0; if both are held, rewind wins. Because this is
    // written on every tick, scrubbing stops within one tick of the button being released.
    proc.scrubDir.store (rewBtn.isDown() ? -1 : (ffBtn.isDown() ? 1 : 0));

    // The transport counts as playing if the internal transport state is 1 or the host reports
    // that it is playing.
    const bool playing = proc.transportState.load() == 1 || proc.hostPlaying.load() != 0;
    playBtn.setToggleState (playing, juce::dontSendNotification);
    stopBtn.setToggleState (! playing, juce::dontSendNotification);

    const int ips = (int) rawParam (s, "ips");
    ips30Btn.setToggleState (ips == 0, juce::dontSendNotification);
    ips15Btn.setToggleState (ips == 1, juce::dontSendNotification);
    ips75Btn.setToggleState (ips == 2, juce::dontSendNotification);

    const char* slopeTxt[] = { "6", "12", "24", "36", "48" };
    // The slope index is clamped to 0..4 so it can never index past the five labels. For example,
    // a raw value of 2 shows "24" and a raw 7 shows "48".
    loSlopeBtn.setButtonText (slopeTxt[juce::jlimit (0, 4, (int) rawParam (s, "loslope"))]);
    hiSlopeBtn.setButtonText (slopeTxt[juce::jlimit (0, 4, (int) rawParam (s, "hislope"))]);
    toneModeBtn.setButtonText (rawParam (s, "tonemode") > 0.5f ? "SHELF" : "TILT");

    pitchLed.setEnabled (true);
    pitchLed.setAlpha (1.0f);
    pitchLed.setInterceptsMouseClicks (true, true);
    // In varispeed the pitch LED copies the motion LED's state, since pitch then follows speed.
    if (varispeed)
        pitchLed.setToggleState (motionLed.getToggleState(), juce::dontSendNotification);

    motionTabBtn.setToggleState (lanes.lanes.laneView == 0, juce::dontSendNotification);
    pitchTabBtn.setToggleState (lanes.lanes.laneView == 1, juce::dontSendNotification);
    stepLockLed.setToggleState (stepDials, juce::dontSendNotification);

    // Item id 3 of the drive box is disabled in varispeed and enabled in independent mode.
    scDriveBox.setItemEnabled (3, ! varispeed);
    // With scdrive at 0, the sidechain controls are dimmed to 45% opacity but stay usable.
    const float scAlpha = (int) rawParam (s, "scdrive") == 0 ? 0.45f : 1.0f;
    for (juce::Component* c : { (juce::Component*) &scAmountKnob, (juce::Component*) &scThreshKnob,
                                (juce::Component*) &scKneeKnob, (juce::Component*) &scRespBox })
        c->setAlpha (scAlpha);

    const int tapeMode = (int) rawParam (s, "tapemode");
    // lastTapeMode caches the mode, so the colours are recomputed and the button repainted only
    // when the mode changes.
    if (tapeMode != lastTapeMode)
    {
        lastTapeMode = tapeMode;
        const auto lamp = FlavorSwitch::flavorColour (tapeMode, lnf.amber, lnf.highlight);
        tapeBtn.setColour (juce::TextButton::buttonOnColourId, lamp.withAlpha (0.4f));
        tapeBtn.setColour (juce::TextButton::textColourOnId, lamp);
        tapeBtn.repaint();
    }

    // Another editor of this processor (or a restore) moved the lanes: reload.
    if (lanes.lanes.pollRevisions())
        repaint (laneRect.expanded (1));
    if (bay.refreshOverview())
        repaint (waveRect.expanded (1));

    // The knob is never overwritten while the user drags it. Otherwise it follows the parameter:
    // in varispeed it shows speed as semitones, in independent mode the pitch itself. The 0.005
    // tolerance stops rounding noise from resetting it on every tick.
    if (! pitchDragging)
    {
        const double target = varispeed ? speedToSemitones (rawParam (s, "speed")) : (double) rawParam (s, "pitch");
        if (std::abs (pitchKnob.getValue() - target) > 0.005)
            pitchKnob.setValue (target, juce::dontSendNotification);
    }

    // Views are handled after controls, so all state written above in this tick is already in
    // place when they are checked.
    repaintChanged();
    repaintViews();
}

// Repaints only the areas whose painted values changed since they were last
// asked for; an idle editor repaints nothing.
void QOREditor::repaintChanged()
{
    // The LCD repaints as a whole whenever any field of its Shown differs, hover flags included.
    const auto lcdNow = lcd.shown();
    if (lcdNow != lastLcd)
    {
        lastLcd = lcdNow;
        lcd.repaint();
    }
    const auto scrubNow = scrubTick.valueText();
    if (scrubNow != lastScrub)
    {
        lastScrub = scrubNow;
        scrubTick.repaint();
    }

    auto now = shownNow();
    // On the first tick the snapshot is only stored as a baseline and nothing is repainted from
    // it.
    if (lastShown == nullptr)
    {
        lastShown = std::make_unique<Shown> (now);
        return;
    }
    const auto& was = *lastShown;
    const auto& l = layout;
    // Read-outs may run past their boxes; the margin covers their glyphs.
    const auto area = [this] (juce::Rectangle<int> r) { repaint (r.expanded (24, 3)); };

    // The five knob bounds are in the same order as the captions: speed, pitch, glide, mix, out.
    const juce::Rectangle<int> knobs[] = { l.speedKnob, l.pitchKnob, l.glideKnob, l.mixKnob, l.outKnob };
    for (int i = 0; i < 5; ++i)
        if (now.captions[i] != was.captions[i])
            area (captionBox (knobs[i]));
    // A change in tapeOn repaints the sat and comp readouts and the ips caption together, since
    // all three depend on it.
    if (now.tapeOn != was.tapeOn || now.sat != was.sat)
        area (l.satReadout);
    if (now.tapeOn != was.tapeOn || now.comp != was.comp)
        area (l.compReadout);
    if (now.tapeOn != was.tapeOn)
        area (ipsCaptionBox());
    if (now.eqOn != was.eqOn)
        area (l.filterWord);
    if (now.eqOn != was.eqOn || now.lowCut != was.lowCut || now.highCut != was.highCut)
        area (l.cutRow);
    if (now.eqOn != was.eqOn || now.tone != was.tone)
        area (l.toneReadout);
    // The cut slider repaints as a whole when its handle positions or the eqOn state change.
    if (now.eqOn != was.eqOn || now.lowCutHz != was.lowCutHz || now.highCutHz != was.highCutHz)
        cutSlider.repaint();
    if (now.scWordColour != was.scWordColour)
        area (l.scWord);
    if (now.scOff != was.scOff || now.amount != was.amount)
        area (l.amountReadout);
    if (now.scOff != was.scOff || now.thresh != was.thresh)
        area (l.threshReadout);
    if (now.scOff != was.scOff || now.knee != was.knee)
        area (l.kneeReadout);
    if (now.dragOver != was.dragOver)
        area (waveRect.expanded (4));
    *lastShown = std::move (now);
}
