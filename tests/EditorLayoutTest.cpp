// The editor's rectangles at both window heights, as laid out by the
// slicing code and as the components actually sit.
#include "support/EditorHarness.h"

#include "editor/EditorLayout.h"

using qor::ui::EditorLayout;
using R = juce::Rectangle<int>;

namespace
{
// One checked rectangle: a name for failure messages, a pointer to the EditorLayout member, and
// the expected bounds with the motion panel open and closed.
struct Place { const char* what; R EditorLayout::*member; R open; R closed; };

// Every rectangle above the motion panel is the same in both states; the panel is 110 or 42 px
// high, everything below it moves up by that difference of 68 (472 to 404, 687 to 619), and the
// lane area is empty when closed.
const Place places[] = {
    { "seal", &EditorLayout::seal, { 18, 27, 24, 24 }, { 18, 27, 24, 24 } },
    { "title", &EditorLayout::title, { 0, 26, 640, 26 }, { 0, 26, 640, 26 } },
    { "dragChip", &EditorLayout::dragChip, { 464, 25, 92, 28 }, { 464, 25, 92, 28 } },
    { "menuBtn", &EditorLayout::menuBtn, { 564, 27, 26, 24 }, { 564, 27, 26, 24 } },
    { "hintBtn", &EditorLayout::hintBtn, { 596, 27, 26, 24 }, { 596, 27, 26, 24 } },
    { "returnBtn", &EditorLayout::returnBtn, { 18, 82, 26, 30 }, { 18, 82, 26, 30 } },
    { "rewBtn", &EditorLayout::rewBtn, { 46, 82, 32, 30 }, { 46, 82, 32, 30 } },
    { "playBtn", &EditorLayout::playBtn, { 80, 82, 44, 30 }, { 80, 82, 44, 30 } },
    { "stopBtn", &EditorLayout::stopBtn, { 126, 82, 44, 30 }, { 126, 82, 44, 30 } },
    { "ffBtn", &EditorLayout::ffBtn, { 172, 82, 32, 30 }, { 172, 82, 32, 30 } },
    { "recBtn", &EditorLayout::recBtn, { 18, 118, 26, 24 }, { 18, 118, 26, 24 } },
    { "reverseBtn", &EditorLayout::reverseBtn, { 48, 118, 74, 24 }, { 48, 118, 74, 24 } },
    { "scrubTick", &EditorLayout::scrubTick, { 126, 118, 78, 24 }, { 126, 118, 78, 24 } },
    { "lcd", &EditorLayout::lcd, { 214, 80, 408, 64 }, { 214, 80, 408, 64 } },
    { "flavorSwitch", &EditorLayout::flavorSwitch, { 74, 164, 34, 44 }, { 74, 164, 34, 44 } },
    { "tapeBtn", &EditorLayout::tapeBtn, { 112, 173, 70, 26 }, { 112, 173, 70, 26 } },
    { "ips30Btn", &EditorLayout::ips30Btn, { 196, 173, 42, 26 }, { 196, 173, 42, 26 } },
    { "ips15Btn", &EditorLayout::ips15Btn, { 240, 173, 42, 26 }, { 240, 173, 42, 26 } },
    { "ips75Btn", &EditorLayout::ips75Btn, { 284, 173, 42, 26 }, { 284, 173, 42, 26 } },
    { "satReadout", &EditorLayout::satReadout, { 346, 162, 52, 48 }, { 346, 162, 52, 48 } },
    { "satKnob", &EditorLayout::satKnob, { 398, 163, 46, 46 }, { 398, 163, 46, 46 } },
    { "compReadout", &EditorLayout::compReadout, { 460, 162, 60, 48 }, { 460, 162, 60, 48 } },
    { "compKnob", &EditorLayout::compKnob, { 520, 163, 46, 46 }, { 520, 163, 46, 46 } },
    { "shapePanel", &EditorLayout::shapePanel, { 14, 150, 612, 124 }, { 14, 150, 612, 124 } },
    { "filterLed", &EditorLayout::filterLed, { 102, 222, 20, 20 }, { 102, 222, 20, 20 } },
    { "filterWord", &EditorLayout::filterWord, { 124, 216, 14, 46 }, { 124, 216, 14, 46 } },
    { "cutSlider", &EditorLayout::cutSlider, { 142, 216, 232, 26 }, { 142, 216, 232, 26 } },
    { "loSlopeBtn", &EditorLayout::loSlopeBtn, { 142, 245, 30, 15 }, { 142, 245, 30, 15 } },
    { "hiSlopeBtn", &EditorLayout::hiSlopeBtn, { 344, 245, 30, 15 }, { 344, 245, 30, 15 } },
    { "cutRow", &EditorLayout::cutRow, { 142, 245, 232, 15 }, { 142, 245, 232, 15 } },
    { "toneReadout", &EditorLayout::toneReadout, { 390, 220, 58, 38 }, { 390, 220, 58, 38 } },
    { "toneKnob", &EditorLayout::toneKnob, { 448, 217, 42, 42 }, { 448, 217, 42, 42 } },
    { "toneModeBtn", &EditorLayout::toneModeBtn, { 492, 221, 46, 22 }, { 492, 221, 46, 22 } },
    { "bayHeader", &EditorLayout::bayHeader, { 18, 280, 604, 14 }, { 18, 280, 604, 14 } },
    { "clipClrBtn", &EditorLayout::clipClrBtn, { 582, 279, 40, 16 }, { 582, 279, 40, 16 } },
    { "waveRect", &EditorLayout::waveRect, { 18, 294, 604, 56 }, { 18, 294, 604, 56 } },
    { "motionPanel", &EditorLayout::motionPanel, { 14, 356, 612, 110 }, { 14, 356, 612, 42 } },
    { "panelDisc", &EditorLayout::panelDisc, { 18, 368, 18, 18 }, { 18, 368, 18, 18 } },
    { "motionLed", &EditorLayout::motionLed, { 39, 370, 14, 14 }, { 39, 370, 14, 14 } },
    { "motionTabBtn", &EditorLayout::motionTabBtn, { 56, 368, 58, 18 }, { 56, 368, 58, 18 } },
    { "pitchLed", &EditorLayout::pitchLed, { 121, 370, 14, 14 }, { 121, 370, 14, 14 } },
    { "pitchTabBtn", &EditorLayout::pitchTabBtn, { 138, 368, 50, 18 }, { 138, 368, 50, 18 } },
    { "laneClrBtn", &EditorLayout::laneClrBtn, { 192, 368, 40, 18 }, { 192, 368, 40, 18 } },
    { "spareSlot", &EditorLayout::spareSlot, { 232, 368, 82, 18 }, { 232, 368, 82, 18 } },
    { "gridBox", &EditorLayout::gridBox, { 314, 368, 70, 18 }, { 314, 368, 70, 18 } },
    { "snapBox", &EditorLayout::snapBox, { 388, 368, 100, 18 }, { 388, 368, 100, 18 } },
    { "rangeBox", &EditorLayout::rangeBox, { 492, 368, 62, 18 }, { 492, 368, 62, 18 } },
    { "motionChip", &EditorLayout::motionChip, { 558, 368, 64, 18 }, { 558, 368, 64, 18 } },
    { "laneRect", &EditorLayout::laneRect, { 18, 390, 604, 64 }, {} },
    { "speedKnob", &EditorLayout::speedKnob, { 18, 472, 100, 100 }, { 18, 404, 100, 100 } },
    { "pitchKnob", &EditorLayout::pitchKnob, { 123, 472, 92, 100 }, { 123, 404, 92, 100 } },
    { "glideKnob", &EditorLayout::glideKnob, { 223, 472, 92, 100 }, { 223, 404, 92, 100 } },
    { "mixKnob", &EditorLayout::mixKnob, { 324, 472, 92, 100 }, { 324, 404, 92, 100 } },
    { "outKnob", &EditorLayout::outKnob, { 525, 472, 92, 100 }, { 525, 404, 92, 100 } },
    { "inputToggle", &EditorLayout::inputToggle, { 441, 486, 60, 72 }, { 441, 418, 60, 72 } },
    { "scWord", &EditorLayout::scWord, { 18, 596, 78, 24 }, { 18, 528, 78, 24 } },
    { "scDriveBox", &EditorLayout::scDriveBox, { 100, 598, 104, 20 }, { 100, 530, 104, 20 } },
    { "amountReadout", &EditorLayout::amountReadout, { 208, 596, 70, 24 }, { 208, 528, 70, 24 } },
    { "scAmountKnob", &EditorLayout::scAmountKnob, { 280, 592, 32, 32 }, { 280, 524, 32, 32 } },
    { "threshReadout", &EditorLayout::threshReadout, { 318, 596, 78, 24 }, { 318, 528, 78, 24 } },
    { "scThreshKnob", &EditorLayout::scThreshKnob, { 398, 592, 32, 32 }, { 398, 524, 32, 32 } },
    { "kneeReadout", &EditorLayout::kneeReadout, { 436, 596, 42, 24 }, { 436, 528, 42, 24 } },
    { "scKneeKnob", &EditorLayout::scKneeKnob, { 480, 592, 32, 32 }, { 480, 524, 32, 32 } },
    { "scRespBox", &EditorLayout::scRespBox, { 520, 598, 102, 20 }, { 520, 530, 102, 20 } },
    { "setupCaption", &EditorLayout::setupCaption, { 18, 639, 60, 10 }, { 18, 571, 60, 10 } },
    { "stepLockCaption", &EditorLayout::stepLockCaption, { 18, 653, 90, 10 }, { 18, 585, 90, 10 } },
    { "sourceCaption", &EditorLayout::sourceCaption, { 134, 653, 116, 10 }, { 134, 585, 116, 10 } },
    { "trimSnapCaption", &EditorLayout::trimSnapCaption, { 258, 653, 86, 10 }, { 258, 585, 86, 10 } },
    { "learnLenCaption", &EditorLayout::learnLenCaption, { 352, 653, 90, 10 }, { 352, 585, 90, 10 } },
    { "stepLockLed", &EditorLayout::stepLockLed, { 18, 666, 20, 20 }, { 18, 598, 20, 20 } },
    { "sourceBox", &EditorLayout::sourceBox, { 134, 666, 116, 20 }, { 134, 598, 116, 20 } },
    { "trimSnapBox", &EditorLayout::trimSnapBox, { 258, 666, 86, 20 }, { 258, 598, 86, 20 } },
    { "learnLenBox", &EditorLayout::learnLenBox, { 352, 666, 90, 20 }, { 352, 598, 90, 20 } },
    { "version", &EditorLayout::version, { 18, 687, 60, 10 }, { 18, 619, 60, 10 } },
};

// layoutFor takes the width, the height and whether the panel is open; each state is paired with
// its own height, 700 or 632.
TEST (EditorLayout, RectanglesAtBothHeights)
{
    const auto open = qor::ui::layoutFor (640, 700, true);
    const auto closed = qor::ui::layoutFor (640, 632, false);
    for (const auto& p : places)
    {
        // Members are read through the pointer-to-member, so each table row checks one field of
        // each layout.
        EXPECT_EQ (open.*(p.member), p.open) << p.what << " (open)";
        EXPECT_EQ (closed.*(p.member), p.closed) << p.what << " (closed)";
    }
    // The separator also moves by 68 px, from 646 to 578.
    EXPECT_EQ (open.separatorY, 646);
    EXPECT_EQ (closed.separatorY, 578);
}

TEST (EditorLayout, KnobCaptionsSitUnderTheirKnobs)
{
    // A caption box is 10 px wider than its knob on each side (8 to 128), starts 4 px above the
    // knob's bottom (572 - 4 = 568) and is 16 px high.
    EXPECT_EQ (qor::ui::captionBox ({ 18, 472, 100, 100 }), R (8, 568, 120, 16));
}

using EditorFrame = qor::test::EditorFixture;

// The components sit where the layout says, and the lane controls follow the panel.
TEST_F (EditorFrame, ComponentsFollowTheLayoutAndThePanel)
{
    // Toggles only when the editor is not already in the wanted state, then compares live
    // component bounds with a freshly computed layout for that state.
    for (bool open : { true, false })
    {
        if (editor->isMotionOpen() != open)
            editor->toggleMotionPanel();
        ASSERT_EQ (editor->getHeight(), open ? 700 : 632);
        const auto l = qor::ui::layoutFor (640, open ? 700 : 632, open);
        EXPECT_EQ (parts->component ("Speed")->getBounds(), l.speedKnob);
        EXPECT_EQ (parts->component ("Dry input")->getBounds(), l.inputToggle);
        EXPECT_EQ (parts->component ("Speed display")->getBounds(), l.lcd);
        EXPECT_EQ (parts->component ("Learn length")->getBounds(), l.learnLenBox);
        EXPECT_EQ (parts->laneRect(), l.laneRect);
        // The grid and pitch-lane controls are hidden with the panel closed, while the motion lane
        // and the panel itself stay visible.
        EXPECT_EQ (parts->component ("Lane grid")->isVisible(), open);
        EXPECT_EQ (parts->component ("Pitch lane")->isVisible(), open);
        EXPECT_TRUE (parts->component ("Motion lane")->isVisible());
        EXPECT_TRUE (parts->component ("Motion panel")->isVisible());
    }
}
} // namespace
