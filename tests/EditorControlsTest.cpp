// The editor's controls driven by synthesized mouse and key input, read back
// from the parameters and the engine's command slots.
#include "support/EditorHarness.h"

#include <cmath>

using qor::test::mouseAt;

namespace
{
using R = juce::Rectangle<int>;

// Fixture helpers that feed synthesized mouse events straight into a component's own handlers, so
// no desktop or peer is involved; the fourth argument to mouseAt is 2 for double clicks and 1
// otherwise.
struct EditorControls : qor::test::EditorFixture
{
    void click (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
    {
        // The up event repeats p as its mouse-down position, so the component sees a press and
        // release with no movement.
        c.mouseDown (mouseAt (c, p, mods));
        c.mouseUp (mouseAt (c, p, mods, 1, p));
    }
    // The whole distance arrives in one mouseDrag event, so a control that scales by pixel
    // distance moves by exactly (to - from).
    void drag (juce::Component& c, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods = {})
    {
        c.mouseDown (mouseAt (c, from, mods));
        // The drag and up events both carry the original down point and set the trailing flag; the
        // mouseUp must come last so controls end their drag state, which the tests check with
        // isDragging.
        c.mouseDrag (mouseAt (c, to, mods, 1, from, true));
        c.mouseUp (mouseAt (c, to, mods, 1, from, true));
    }
    // Types text into an open field as keystrokes would, then presses return.
    static void typeAndReturn (juce::TextEditor& field, const juce::String& text)
    {
        // Selecting all first makes the typed text replace what the field showed instead of being
        // inserted beside it.
        field.selectAll();
        field.insertTextAtCaret (text);
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Queued messages are delivered after return so the checks that follow see the key's
        // effect even if it arrives through the message queue.
        qor::test::deliverMessages();
    }
};

// The four top cells tile the display: widths 100 + 138 + 104 + 62 = 404 from x 2 to 406, a 2 px
// margin inside the 408-wide display.
TEST_F (EditorControls, DisplayCellsAtTheBaseSize)
{
    const auto& c = parts->lcd().cells();
    EXPECT_EQ (c.time, R (2, 2, 100, 60));
    EXPECT_EQ (c.speed, R (102, 2, 138, 60));
    EXPECT_EQ (c.tempo, R (240, 2, 104, 60));
    EXPECT_EQ (c.meter, R (344, 2, 62, 60));
    // The speed cell is split in two: mode takes its top 30 px, and minus, value, unit and plus
    // (26 + 60 + 26 + 26 = 138) fill its bottom half.
    EXPECT_EQ (c.mode, R (102, 2, 138, 30));
    EXPECT_EQ (c.minus, R (102, 32, 26, 30));
    EXPECT_EQ (c.value, R (128, 32, 60, 30));
    EXPECT_EQ (c.unit, R (188, 32, 26, 30));
    EXPECT_EQ (c.plus, R (214, 32, 26, 30));
    // The entry field spans value and unit, inset from the bottom row by 6 px at each side and 2
    // px at the top and bottom.
    EXPECT_EQ (c.entry, R (108, 34, 126, 26));
}

// A vertical drag on the value cell moves the speed by a fixed amount in percent, whichever unit
// is shown: 100 px up adds 35, with shift only 5.
TEST_F (EditorControls, DisplayDragWorksInPercent)
{
    auto& lcd = parts->lcd();
    const auto v = lcd.cells().value.getCentre();
    // Traced: 0 + 35 = 35; with shift 0 + 5 = 5; 290 + 35 = 325 is held at 300; 10 dragged 100 px
    // down gives 10 - 35 = -25.
    const struct { float from; juce::ModifierKeys mods; int dy; float to; } cases[] = {
        { 0.0f, {}, -100, 35.0f }, { 0.0f, juce::ModifierKeys::shiftModifier, -100, 5.0f },
        { 290.0f, {}, -100, 300.0f }, { 10.0f, {}, 100, -25.0f },
    };
    // Both values of the unit parameter give the same results, which shows the drag rate does not
    // depend on the shown unit.
    for (const auto unit : { 0.0f, 1.0f })
        for (const auto& c : cases)
        {
            set ("unit", unit);
            set ("speed", c.from);
            drag (lcd, v, v.translated (0, c.dy), c.mods);
            EXPECT_NEAR (raw ("speed"), c.to, 0.02) << c.from << " by " << c.dy << " unit " << unit;
            EXPECT_FALSE (lcd.isDragging());
        }
}

// With unit 1 the typed number n becomes a speed of 100 * (2^(n/12) - 1): -12 gives -50 and 24
// gives 300; with unit 0 it is a percent taken as typed.
TEST_F (EditorControls, DisplayTypedEntry)
{
    auto& lcd = parts->lcd();
    // 500 is held at 300, text that does not parse leaves the speed at 20, and -33.5 keeps its
    // fraction.
    const struct { float unit; const char* text; float to; } cases[] = {
        { 1.0f, "-12", -50.0f }, { 1.0f, "24", 300.0f }, { 0.0f, "500", 300.0f }, { 0.0f, "abc", 20.0f },
        { 0.0f, "-33.5", -33.5f },
    };
    for (const auto& c : cases)
    {
        set ("speed", 20.0f);
        set ("unit", c.unit);
        // Speed and unit are set before each double click so every case starts from 20 in a known
        // unit.
        lcd.mouseDoubleClick (mouseAt (lcd, lcd.cells().value.getCentre(), {}, 2));
        ASSERT_TRUE (lcd.entryOpen());
        typeAndReturn (lcd.entryField(), c.text);
        EXPECT_FALSE (lcd.entryOpen()) << c.text;
        EXPECT_NEAR (raw ("speed"), c.to, 0.02) << c.text;
    }
    // Escape closes without applying; a double click outside value and unit opens nothing.
    const auto kept = raw ("speed");
    // The unit cell opens the same entry field as the value cell.
    lcd.mouseDoubleClick (mouseAt (lcd, lcd.cells().unit.getCentre(), {}, 2));
    ASSERT_TRUE (lcd.entryOpen());
    // setText without a return press, so only escape decides whether the text is applied.
    lcd.entryField().setText ("100");
    lcd.entryField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    qor::test::deliverMessages();
    EXPECT_FALSE (lcd.entryOpen());
    EXPECT_EQ (raw ("speed"), kept);
    // A double click on the tempo cell is outside both value and unit.
    lcd.mouseDoubleClick (mouseAt (lcd, lcd.cells().tempo.getCentre(), {}, 2));
    EXPECT_FALSE (lcd.entryOpen());
}

// Single clicks on the mode and unit cells flip those parameters, the minus and plus cells step
// the speed, and clicks on tempo or time leave it alone.
TEST_F (EditorControls, DisplayClicksSwitchModeAndUnitAndNudge)
{
    auto& lcd = parts->lcd();
    const auto mode = raw ("mode");
    click (lcd, lcd.cells().mode.getCentre());
    // The mode parameter flips between 0 and 1, whatever its starting value.
    EXPECT_EQ (raw ("mode"), 1.0f - mode);
    click (lcd, lcd.cells().unit.getCentre());
    // Assumes the fixture starts with unit 0, so one click on the unit cell sets it to 1.
    EXPECT_EQ (raw ("unit"), 1.0f);
    set ("speed", 0.0f);
    click (lcd, lcd.cells().minus.getCentre());
    // In unit 1 one step down from 0 is one twelfth of an octave: 100 * (2^(-1/12) - 1) = -5.61.
    EXPECT_NEAR (raw ("speed"), -5.61f, 0.02);
    set ("unit", 0.0f);
    set ("speed", 298.0f);
    click (lcd, lcd.cells().plus.getCentre());
    // In unit 0 a step up from 298 would pass the top, so the speed stops at 300.
    EXPECT_NEAR (raw ("speed"), 300.0f, 0.02);
    set ("speed", 50.0f);
    // Clicks on the tempo and time cells change neither the mode nor the speed.
    click (lcd, lcd.cells().tempo.getCentre());
    click (lcd, lcd.cells().time.getCentre());
    EXPECT_NEAR (raw ("speed"), 50.0f, 0.02);
}

// While the step lock is on, snapValue moves a dragged value to the dial's grid; once it is off,
// every value passes through unchanged.
TEST_F (EditorControls, StepLockRulesOnAndOff)
{
    // In mode 1 the speed snaps to whole twelfths of an octave: 5 becomes 100 * (2^(1/12) - 1) =
    // 5.95 and 11 becomes 12.25; in mode 0 it snaps to 5.00. scamount has no grid and keeps 12.4.
    const struct { const char* knob; float mode; double in, locked; } cases[] = {
        { "speed", 1.0f, 5.0, 5.95 }, { "speed", 1.0f, 11.0, 12.25 }, { "speed", 0.0f, 3.0, 5.0 },
        { "pitch", 0.0f, 2.6, 3.0 }, { "glide", 0.0f, 0.44, 0.4 }, { "mix", 0.0f, 47.6, 50.0 },
        { "out", 0.0f, -2.5, -3.0 }, { "sat", 0.0f, 12.0, 10.0 }, { "comp", 0.0f, 13.0, 15.0 },
        { "tone", 0.0f, -12.4, -10.0 }, { "scamount", 0.0f, 12.4, 12.4 },
    };
    ASSERT_TRUE (parts->stepDials());
    for (const auto& c : cases)
    {
        set ("mode", c.mode);
        EXPECT_NEAR (parts->knob (c.knob).snapValue (c.in, juce::Slider::absoluteDrag), c.locked, 0.01) << c.knob;
    }
    // Turning the lock off is also written to the state tree as the stepDials property.
    qor::test::clickButton (parts->stepLockLed());
    EXPECT_FALSE (parts->stepDials());
    EXPECT_FALSE ((bool) proc.apvts.state.getProperty ("stepDials"));
    for (const auto& c : cases)
    {
        set ("mode", c.mode);
        EXPECT_DOUBLE_EQ (parts->knob (c.knob).snapValue (c.in, juce::Slider::absoluteDrag), c.in) << c.knob;
    }
}

// A typed value is applied after being brought to the parameter's resolution; text that does not
// parse closes the field and changes nothing.
TEST_F (EditorControls, KnobTypeInSetsTheValueOrNothing)
{
    auto& mix = parts->knob ("mix");
    mix.mouseDoubleClick (mouseAt (mix, mix.getLocalBounds().getCentre(), {}, 2));
    ASSERT_TRUE (mix.entryOpen());
    typeAndReturn (mix.entryField(), "33.14");
    // 33.14 is checked to within 0.06 of 33.1, so rounding to one decimal passes.
    EXPECT_NEAR (raw ("mix"), 33.1f, 0.06);
    mix.mouseDoubleClick (mouseAt (mix, mix.getLocalBounds().getCentre(), {}, 2));
    typeAndReturn (mix.entryField(), "loud");
    EXPECT_FALSE (mix.entryOpen());
    EXPECT_NEAR (raw ("mix"), 33.1f, 0.06);
}

// In varispeed (mode 1) the pitch knob shows the speed as semitones n, and the speed is 100 *
// (2^(n/12) - 1): typing 12 gives 100.
TEST_F (EditorControls, PitchKnobIsTheSpeedInVarispeed)
{
    auto& pitch = parts->knob ("pitch");
    set ("mode", 1.0f);
    pitch.mouseDoubleClick (mouseAt (pitch, pitch.getLocalBounds().getCentre(), {}, 2));
    typeAndReturn (pitch.entryField(), "12");
    EXPECT_NEAR (raw ("speed"), 100.0f, 0.05);
    pitch.mouseDoubleClick (mouseAt (pitch, pitch.getLocalBounds().getCentre(), {}, 2));
    typeAndReturn (pitch.entryField(), "-30");   // clamped to -24: a quarter speed, at the floor
    EXPECT_NEAR (raw ("speed"), -75.0f, 0.05);

    // A mouse drag on the knob moves the speed by the tape law.
    set ("speed", 0.0f);
    // refresh pulls the zero speed into the knob so the drag starts at 0 semitones.
    editor->refresh();
    const auto centre = pitch.getLocalBounds().getCentre();
    drag (pitch, centre, centre.translated (0, -60));
    const double st = pitch.getValue();
    EXPECT_GT (st, 0.5);
    // Whatever semitone value the drag reaches, the speed must match the same law, held to the
    // range -75..300.
    EXPECT_NEAR (raw ("speed"), juce::jlimit (-75.0, 300.0, (std::pow (2.0, st / 12.0) - 1.0) * 100.0), 0.05);

    // In INDEPENDENT a typed value is the pitch trim and the speed stays.
    set ("mode", 0.0f);
    const auto speed = raw ("speed");
    pitch.mouseDoubleClick (mouseAt (pitch, pitch.getLocalBounds().getCentre(), {}, 2));
    typeAndReturn (pitch.entryField(), "30");
    // Outside varispeed the pitch trim is held at 24, and the speed is not touched.
    EXPECT_NEAR (raw ("pitch"), 24.0f, 0.01);
    EXPECT_EQ (raw ("speed"), speed);
}

// refresh copies the parameters into the knob: a speed of 100 shows 12 semitones in varispeed, and
// in mode 0 the knob shows the pitch trim itself.
TEST_F (EditorControls, PitchKnobFollowsTheSpeedInVarispeed)
{
    set ("mode", 1.0f);
    set ("speed", 100.0f);
    editor->refresh();
    EXPECT_NEAR (parts->knob ("pitch").getValue(), 12.0, 0.01);
    set ("mode", 0.0f);
    set ("pitch", -5.0f);
    editor->refresh();
    EXPECT_NEAR (parts->knob ("pitch").getValue(), -5.0, 0.01);
}

// Dragging the scrub strip upward adds 0.03 per pixel: 120 px takes 1.2 to 4.8.
TEST_F (EditorControls, ScrubStripDragAndDoubleClick)
{
    auto& strip = parts->scrubTick();
    set ("scrub", 1.2f);
    drag (strip, { 40, 12 }, { 40, 12 - 120 });
    EXPECT_NEAR (raw ("scrub"), 4.8f, 0.01);
    drag (strip, { 40, 12 }, { 40, 12 - 200 });
    // This drag starts from 4.8, so 200 px would reach 10.8; the value stops at 8.0.
    EXPECT_NEAR (raw ("scrub"), 8.0f, 0.01);
    strip.mouseDoubleClick (mouseAt (strip, { 40, 12 }, {}, 2));
    // A double click restores 1.2.
    EXPECT_NEAR (raw ("scrub"), 1.2f, 0.01);
}

// The switch is 44 px high: clicks near the top pick flavor 0, y 22 picks 1, and y 40 or lower
// picks 2; y 0 is still 0.
TEST_F (EditorControls, FlavorSwitchClicksAndDrags)
{
    auto& sw = parts->flavorSwitch();
    const struct { int y; float flavor; } cases[] = { { 2, 0.0f }, { 22, 1.0f }, { 40, 2.0f }, { 44, 2.0f }, { 0, 0.0f } };
    for (const auto& c : cases)
    {
        click (sw, { 7, c.y });
        EXPECT_EQ (raw ("tapemode"), c.flavor) << c.y;
    }
    // A drag sets the flavor from the release point, 43, not from the press point.
    drag (sw, { 7, 2 }, { 7, 43 });
    EXPECT_EQ (raw ("tapemode"), 2.0f);
    // The lever glides there in six ticks.
    for (int i = 0; i < 6; ++i)
        sw.step();
    // After six animation ticks the lever has arrived: the flavor it shows is the new one and the
    // slide is complete at 1.0.
    EXPECT_EQ (sw.shownFlavor(), 2);
    EXPECT_EQ (sw.slidePosition(), 1.0f);
}

// The low handle is pressed at y 20 and the high handle at y 5; neither handle can pass the other,
// and each has its own limit.
TEST_F (EditorControls, CutHandlesStopAtEachOther)
{
    auto& cut = parts->cutSlider();
    const int w = cut.getWidth();
    set ("locut", 100.0f);
    set ("hicut", 1500.0f);
    const int xl = (int) qor::ui::cutX (100.0, w), xh = (int) qor::ui::cutX (1500.0, w);
    drag (cut, { xl, 20 }, { w, 20 });
    // Dragged to the far right, the low cut stops at the high cut's 1500.
    EXPECT_NEAR (raw ("locut"), 1500.0f, 1.0f);
    set ("locut", 100.0f);
    set ("hicut", 20000.0f);
    drag (cut, { xl, 20 }, { w, 20 });
    // With the high cut out of the way, the low cut still stops at 2000, its own ceiling.
    EXPECT_NEAR (raw ("locut"), 2000.0f, 1.0f);
    set ("locut", 1200.0f);
    drag (cut, { (int) qor::ui::cutX (20000.0, w), 5 }, { 0, 5 });
    // Dragged to the far left, the high cut stops at the low cut's 1200.
    EXPECT_NEAR (raw ("hicut"), 1200.0f, 1.0f);
    set ("locut", 100.0f);
    // A press well right of where the high handle sat still grabs it; with the low cut at 100 the
    // high cut stops at 1000, its own floor.
    drag (cut, { xh + 200, 5 }, { 0, 5 });
    EXPECT_NEAR (raw ("hicut"), 1000.0f, 1.0f);
}

// Each click toggles proc.armed between 0 and 1; the button text only changes after refresh.
TEST_F (EditorControls, RecClickArmsAndDisarms)
{
    auto& rec = parts->recBtn();
    ASSERT_EQ (proc.armed.load(), 0);
    qor::test::clickButton (rec);
    EXPECT_EQ (proc.armed.load(), 1);
    editor->refresh();
    EXPECT_EQ (rec.getButtonText(), "REC ARMED");
    qor::test::clickButton (rec);
    EXPECT_EQ (proc.armed.load(), 0);
    editor->refresh();
    EXPECT_EQ (rec.getButtonText(), "REC");
    proc.learning.store (1);
    editor->refresh();
    // The learning flag takes priority for the label: "REC ON" while it is set.
    EXPECT_EQ (rec.getButtonText(), "REC ON");
    proc.learning.store (0);
}

// refresh reads the two held buttons into proc.scrubDir: rewind wins when both are down, and
// neither gives 0.
TEST_F (EditorControls, ScrubDirectionFollowsTheHeldKeys)
{
    const struct { bool rew, ff; int dir; } cases[] = { { true, true, -1 }, { false, true, 1 }, { true, false, -1 },
                                                       { false, false, 0 } };
    for (const auto& c : cases)
    {
        parts->rewBtn().setState (c.rew ? juce::Button::buttonDown : juce::Button::buttonNormal);
        parts->ffBtn().setState (c.ff ? juce::Button::buttonDown : juce::Button::buttonNormal);
        editor->refresh();
        EXPECT_EQ (proc.scrubDir.load(), c.dir) << c.rew << c.ff;
    }
    parts->ffBtn().setState (juce::Button::buttonDown);
    editor->refresh();
    ASSERT_EQ (proc.scrubDir.load(), 1);
    // Closing the editor while fast-forward is held sets the direction back to 0.
    close();
    EXPECT_EQ (proc.scrubDir.load(), 0);
}

// Item 3 of the sidechain drive box is disabled in varispeed and enabled again in mode 0.
TEST_F (EditorControls, SidechainPitchChoiceOnlyOutsideVarispeed)
{
    set ("mode", 1.0f);
    editor->refresh();
    EXPECT_FALSE (parts->scDriveBox().isItemEnabled (3));
    set ("mode", 0.0f);
    editor->refresh();
    EXPECT_TRUE (parts->scDriveBox().isItemEnabled (3));
}
} // namespace
