// Screen readers and the keyboard: every control takes focus in the order of
// the window, and the custom controls tell their name and value.
#include "support/EditorHarness.h"

namespace
{
using EditorAccess = qor::test::EditorFixture;

// Handlers without a value interface yield an empty string, so a comparison fails with a message
// instead of dereferencing null.
juce::String valueText (juce::AccessibilityHandler& h)
{
    auto* value = h.getValueInterface();
    return value != nullptr ? value->getCurrentValueAsString() : juce::String();
}

// Only the editor's direct children are collected, in traversal order. The first twelve must
// follow the window layout exactly and the last must be Learn length. The named controls in
// between only have to appear somewhere.
TEST_F (EditorAccess, FocusFollowsTheWindowFromHeaderToSetup)
{
    auto traverser = editor->createKeyboardFocusTraverser();
    juce::StringArray order;
    for (auto* c : traverser->getAllComponents (editor.get()))
        if (c->getParentComponent() == editor.get())
            order.add (c->getTitle());
    const juce::StringArray expected { "Settings", "Help hints", "Return to start", "Rewind", "Play", "Stop",
                                       "Fast forward", "Record", "Reverse", "Scrub speed", "Speed display",
                                       "Tape flavor" };
    ASSERT_GE (order.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (order[i], expected[i]) << i;
    EXPECT_EQ (order[order.size() - 1], "Learn length");
    for (const char* name : { "Speed", "Cut", "Motion panel", "Sidechain knee", "Step lock", "Dry input" })
        EXPECT_TRUE (order.contains (name)) << name;
}

// The LCD reports itself as a slider that speaks the speed and mode, and setValue writes the speed
// back. A high cut at 20000 is spoken as "--". The flavor switch both reads and sets tapemode by
// index. Pressing the motion panel's handler closes the panel.
TEST_F (EditorAccess, CustomControlsTellTheirValues)
{
    set ("speed", 35.0f);
    set ("mode", 1.0f);
    auto lcd = parts->lcd().createAccessibilityHandler();
    EXPECT_EQ (lcd->getRole(), juce::AccessibilityRole::slider);
    EXPECT_TRUE (valueText (*lcd).startsWith ("+35 %, Varispeed")) << valueText (*lcd);
    lcd->getValueInterface()->setValue (50.0);
    EXPECT_NEAR (raw ("speed"), 50.0f, 0.01f);

    set ("locut", 120.0f);
    set ("hicut", 20000.0f);
    EXPECT_EQ (valueText (*parts->cutSlider().createAccessibilityHandler()), "low cut 120Hz, high cut --");

    set ("tapemode", 1.0f);
    auto flavor = parts->flavorSwitch().createAccessibilityHandler();
    EXPECT_EQ (valueText (*flavor), "Classic");
    flavor->getValueInterface()->setValue (2.0);
    EXPECT_EQ (raw ("tapemode"), 2.0f);

    set ("scrub", 2.5f);
    EXPECT_EQ (valueText (*parts->scrubTick().createAccessibilityHandler()), "2.5x");

    auto* disc = parts->component ("Motion panel");
    auto discHandler = dynamic_cast<QOREditor::DiscBtn*> (disc)->createAccessibilityHandler();
    EXPECT_EQ (valueText (*discHandler), "open");
    discHandler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_FALSE (editor->isMotionOpen());
}
} // namespace

namespace
{
// With unit 0, one up press on the LCD moves speed from 10 to 15. Three down presses from flavor 0
// end at 2. Space is refused by the scrub tick but taken by the motion panel, which closes it.
TEST_F (EditorAccess, CustomControlsAnswerKeys)
{
    const juce::KeyPress up (juce::KeyPress::upKey), down (juce::KeyPress::downKey), space (juce::KeyPress::spaceKey);
    set ("unit", 0.0f);
    set ("speed", 10.0f);
    EXPECT_TRUE (parts->lcd().keyPressed (up));
    EXPECT_NEAR (raw ("speed"), 15.0f, 0.01f);
    set ("tapemode", 0.0f);
    parts->flavorSwitch().keyPressed (down);
    parts->flavorSwitch().keyPressed (down);
    parts->flavorSwitch().keyPressed (down);
    EXPECT_EQ (raw ("tapemode"), 2.0f);
    set ("scrub", 1.0f);
    parts->scrubTick().keyPressed (up);
    EXPECT_GT (raw ("scrub"), 1.0f);
    EXPECT_FALSE (parts->scrubTick().keyPressed (space));
    EXPECT_TRUE (parts->component ("Motion panel")->keyPressed (space));
    EXPECT_FALSE (editor->isMotionOpen());
}
} // namespace
