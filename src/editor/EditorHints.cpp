/*
 * Holds the editor's help texts. These are the fixed tooltips of its controls, set once, and the
 * area texts for the clip bay and lane graph. Those two areas are painted by the editor itself, so
 * their texts are found by mouse position. A HintWindow exists only while the hint button is on
 * and shows all of them; without it no tooltip appears.
 */
#include "editor/EditorHints.h"

namespace qor::ui::hints
{
// Area texts live in this namespace so that tipAt can return them. Which bay text shows depends on
// whether the processor holds a clip.
const char* const clipBay = "The learned clip, pinned to its timeline spot. Drag the side handles to trim - TRIM Q sets their snap. Drop an audio file here to load a new clip.";
const char* const emptyBay = "The clip bay. Drop an audio file here, or press REC and play a section. Until then the plugin is a live pitch effect - SPEED bends the incoming audio in VARISPEED, PITCH shifts it in INDEPENDENT.";
const char* const laneGraph = "The automation graph. Click to set a point; drag a point to move it (GRID and SNAP apply); drag the line BETWEEN points to bend the curve; double-click a point to remove it. MOTION drives speed - PITCH drives pitch in INDEPENDENT mode.";
} // namespace qor::ui::hints

// Every control's hint, set once; the sidechain controls carry none.
void QOREditor::setHintTexts()
{
    // Each entry sets the tooltip on the control's SettableTooltipClient base; controls left out
    // show none. The texts describe behaviour implemented in other files, so a change to a control
    // should be matched here.
    const std::pair<juce::SettableTooltipClient*, const char*> table[] = {
        { &lcd, "The transport window. Click VARISPEED / INDEPENDENT to switch mode; DRAG the amber value like a Logic LCD number; double-click it to type; click the unit to flip % / st. Click the TEMPO cell for BPM SNAP - SPEED then lands only on whole-BPM speeds." },
        { &speedKnob, "-50% = half speed, +100% = double. Drag, double-click to type, or automate - heard live. With no clip learned, VARISPEED bends the LIVE input's pitch (tape law) - time itself stretches once a clip is learned." },
        { &pitchKnob, "INDEPENDENT: pitch trim in semitones (clean to ~12, wilder beyond). VARISPEED: this IS the speed, in semitones. Double-click to type." },
        { &glideKnob, "Tape-motor inertia: how long speed changes take to land. Turn it up and a jump becomes a tape dive." },
        { &mixKnob, "Wet/dry: 100% = the re-speeded clip replaces the original, lower = blend the two." },
        { &outKnob, "Output level. Double-click to type." },
        { &inputToggle, "Pass the dry input outside the clip. Off = only the clip plays." },
        { &recBtn, "RECORD - arms the deck to learn. Press it, play the section, stop - the clip is printed and pinned to that spot. Blinking = armed, solid = learning. With a clip loaded it clears and re-arms. Until something is learned, SPEED (varispeed) and PITCH work on the live signal." },
        { &learnLenBox, "LEARN LEN: how long the learn cycle runs - a fixed musical length that closes the capture right on the grid, or FREE (until you stop)." },
        { &sourceBox, "Where LEARN listens: this track's input, or the SIDECHAIN - feed another channel in, learn it, process it, drag it out." },
        { &trimSnapBox, "Snap grid for the trim handles - how they MOVE while you drag: free, or 1/16 up to a bar at the session tempo. For accuracy." },
        { &stepLockLed, "STEP LOCK: lit = dials lock to musical steps (the default), dark = continuous." },
        { &filterLed, "The FILTER strip: CUT low/high with per-side slopes, TONE tilt or shelf. OFF = untouched." },
        { &cutSlider, "CUT: drag the lower teardrop for the low cut, the upper one for the high cut - the row shows both frequencies. The keys either side pick the slope, 6 to 48 dB per octave." },
        { &loSlopeBtn, "Low-cut slope - click for the ladder: 6 / 12 / 24 / 36 / 48 dB per octave." },
        { &hiSlopeBtn, "High-cut slope - click for the ladder: 6 / 12 / 24 / 36 / 48 dB per octave." },
        { &toneKnob, "TONE: tilt the whole spectrum around 700Hz (+ = brighter), or a high shelf in SHELF mode. Double-click to type." },
        { &toneModeBtn, "TONE mode: TILT pivots lows against highs; SHELF moves just the top." },
        { &tapeBtn, "The tape machine - saturation, compression, head bump, flutter. The switch on its left picks the FLAVOR (and this lamp's colour): SMOOTH, CLASSIC or MODERN. OFF = the clean engine, untouched." },
        { &flavorSwitch, "The tape FLAVOR switch - three machines: SMOOTH (the Brightfen A827 stage), CLASSIC (ToTape8) and MODERN (ToTape9), the last two by Vostrel / Airwindows. The TAPE lamp takes the flavor's colour." },
        { &ips30Btn, "30 ips: widest, cleanest - bump up near 100Hz and nearly flat, tightest flutter." },
        { &ips15Btn, "15 ips: the classic - head bump around 50Hz, full top end." },
        { &ips75Btn, "7.5 ips: darkest - bump down at ~32Hz, top rolls off at 15k, loosest flutter." },
        { &satKnob, "Tape drive: harmonic saturation, odd-order like the machine. Double-click to type." },
        { &compKnob, "Tape compression: program-dependent squeeze as the tape packs - slower speeds sag more." },
        { &playBtn, "QO-R's own transport - plays the learned clip while the DAW is stopped. DAW play always takes over." },
        { &stopBtn, "Stop the internal transport (keeps the tape position)." },
        { &returnBtn, "Return the internal tape head to the start." },
        { &rewBtn, "Hold to rewind - audible scrub, just over playback speed." },
        { &ffBtn, "Hold to fast-forward - audible scrub, just over playback speed." },
        { &reverseBtn, "Play the learned clip BACKWARDS - with every setting still applied. Works with DAW playback, the internal transport, and the DRAG render." },
        { &scrubTick, "How fast REW/FF wind, relative to playback speed. Drag up/down (0.25x - 8x, automatable as Scrub Speed). Double-click for 1.2x." },
        { &clipClrBtn, "Clear the learned audio - the bay goes empty. RELEARN also clears, then arms for the next play." },
        { &panelDisc, "Show/hide the motion lane panel." },
        { &motionTabBtn, "View the MOTION lane - the built-in speed automation. The lamp beside it is the power: lit = the lane drives SPEED (GLIDE still smooths it); dark = knob and DAW automation drive, as normal." },
        { &motionLed, "MOTION lane on/off. Lit: the drawn curve drives SPEED across the clip. EXPORT always bakes what you hear." },
        { &pitchTabBtn, "View the PITCH lane. INDEPENDENT: its own curve, riding on the PITCH knob (power = the lamp beside it). VARISPEED: pitch is locked to speed, so this shows the MOTION curve in semitones." },
        { &pitchLed, "PITCH lane on/off. INDEPENDENT: the drawn curve rides on the PITCH knob. VARISPEED: the two lanes are one linked curve, so this toggles the shared power - either lamp turns the automation on or off." },
        { &laneClrBtn, "Clear this lane back to a straight line." },
        { &gridBox, "The graph's beat grid, from the session tempo." },
        { &snapBox, "Drawing snap: OFF = free, BEAT + PITCH = snap to the beat grid AND whole semitones, BEAT ONLY = snap the time axis but keep vertical free for smooth swells." },
        { &rangeBox, "The lane's vertical zoom - a tighter range for precise curves." },
        { &motionChip, "SAVE the current move (both lanes). It lands in your MOVES folder and shows up in the MOVES menu of every QO-R, any song. Dropping a .qormo file on QO-R still loads it." },
        { &hintBtn, "Help hints on/off." },
        { &menuBtn, "Settings: plugin size, defaults." },
    };
    // setTooltip only stores the text. JUCE shows tooltips only while a TooltipWindow exists, so
    // the hint button alone decides whether any appear.
    for (const auto& [client, text] : table)
        client->setTooltip (text);
}

void QOREditor::updateHints()
{
    // Creates the window when the button is on and none exists, so repeated calls keep a single
    // window. The off state destroys it, and on with a window already present changes nothing.
    if (hintBtn.getToggleState() && hintWindow == nullptr)
        hintWindow = std::make_unique<HintWindow> (*this);
    else if (! hintBtn.getToggleState())
        hintWindow.reset();
}

// The window is attached to the editor, and 400 is the delay in milliseconds before a tip appears.
QOREditor::HintWindow::HintWindow (QOREditor& e) : juce::TooltipWindow (&e, 400), editor (e) {}

// p is in editor coordinates, like waveRect and laneRect. hasClip is read atomically on each call,
// so the bay text follows learning and clearing with no notification. An empty string shows no
// tip.
juce::String QOREditor::HintWindow::tipAt (juce::Point<int> p) const
{
    if (editor.waveRect.contains (p))
        return editor.proc.hasClip.load() != 0 ? qor::ui::hints::clipBay : qor::ui::hints::emptyBay;
    if (editor.laneRect.contains (p))
        return qor::ui::hints::laneGraph;
    return {};
}

// TooltipWindow asks for the text of the component under the mouse. For the editor itself, whose
// painted bay and graph have no tooltip client, the answer comes from the mouse position. Child
// controls fall back to their stored tooltips.
juce::String QOREditor::HintWindow::getTipFor (juce::Component& c)
{
    if (&c == &editor)
        return tipAt (editor.getMouseXYRelative());
    return juce::TooltipWindow::getTipFor (c);
}
