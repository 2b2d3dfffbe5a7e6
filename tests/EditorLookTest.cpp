// The look: both skins' colours at known points of a headless snapshot, the
// knob's value arc, the REC lamp and the tooltip's placement.
#include "support/EditorHarness.h"

#include "editor/QORLookAndFeel.h"

#include <array>

namespace
{
// Sum of the absolute red, green and blue differences, 0 to 765; alpha is ignored.
int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

using EditorLook = qor::test::EditorFixture;

// Each skin is painted to a headless image and sampled at places where only one palette colour can
// show, allowing a few units of difference for blending.
TEST_F (EditorLook, SkinsPaintTheirPalettes)
{
    for (const int skin : { 0, 1 })
    {
        editor->setSkin (skin);
        const auto palette = qor::paletteFor (skin);
        const auto image = qor::test::snapshot (*editor);
        // The display's cells are in its own coordinates, so its position is added to reach
        // snapshot coordinates.
        const auto lcdOrigin = parts->lcd().getPosition();
        // The display's lower half, away from text: its background colour.
        EXPECT_LE (colourDistance (image.getPixelAt (lcdOrigin.x + 5, lcdOrigin.y + 58), palette.lcdBg), 3) << skin;
        // The panel fill inside the SHAPE panel, left of the flavor switch.
        EXPECT_LE (colourDistance (image.getPixelAt (30, 200), palette.panelFill), 3) << skin;
        // The window's bottom edge: the background gradient's end.
        EXPECT_LE (colourDistance (image.getPixelAt (630, 699), palette.bgBottom), 4) << skin;
        // The display's speed number is amber in both skins.
        const auto value = parts->lcd().cells().value.translated (lcdOrigin.x, lcdOrigin.y);
        int amber = 0;
        for (int y = value.getY(); y < value.getBottom(); ++y)
            for (int x = value.getX(); x < value.getRight(); ++x)
                amber += colourDistance (image.getPixelAt (x, y), palette.amber) < 40 ? 1 : 0;
        EXPECT_GT (amber, 20) << skin;
    }
}

// setSkin accepts any integer and stores it as given in the skin property: 5 selects the second
// skin and -1 the first.
TEST_F (EditorLook, SetSkinTakesAnyNumber)
{
    editor->setSkin (5);
    EXPECT_TRUE (editor->lnf.secondSkin());
    EXPECT_EQ (editor->lnf.bgTop, juce::Colour (0xff2a486b));
    EXPECT_EQ ((int) proc.apvts.state.getProperty ("skin"), 5);
    editor->setSkin (-1);
    EXPECT_FALSE (editor->lnf.secondSkin());
    EXPECT_EQ (editor->lnf.bgTop, juce::Colour (0xff2b2e33));
    // The first skin also sets the colour registered for text buttons.
    EXPECT_EQ (editor->lnf.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff8f959c));
}

// Counts value-arc pixels (the highlight colour) left and right of a knob's centre line.
struct ArcSides { int left = 0, right = 0; };

// Paints a 100x100 rotary slider on black with the given range and value and counts pixels within
// 30 of the highlight colour, split at the centre column x 50.
ArcSides arcPixels (QORLookAndFeel& lnf, double start, double end, double value)
{
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lnf);
    knob.setRange (start, end);
    knob.setValue (value, juce::dontSendNotification);
    knob.setBounds (0, 0, 100, 100);
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // The Graphics lives in its own block so drawing is finished before pixels are read.
        knob.paintEntireComponent (g, false);
    }
    ArcSides sides;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (colourDistance (image.getPixelAt (x, y), lnf.highlight) < 30)
                (x < 50 ? sides.left : sides.right) += 1;
    // The look-and-feel is detached before the slider is destroyed, so the slider does not keep
    // pointing at it.
    knob.setLookAndFeel (nullptr);
    return sides;
}

TEST (KnobArc, BipolarKnobsFillFromTheirZero)
{
    QORLookAndFeel lnf;
    // A bipolar range fills from its zero: 0 shows no arc, +12 fills only the right, -12 only the
    // left. A range starting at 0 shows nothing at 0 and both sides at 100. More than 20 pixels
    // counts as filled.
    const struct { double start, end, value; bool left, right; } cases[] = {
        { -24, 24, 0, false, false }, { -24, 24, 12, false, true }, { -24, 24, -12, true, false },
        { 0, 100, 0, false, false }, { 0, 100, 100, true, true },
    };
    for (const auto& c : cases)
    {
        const auto s = arcPixels (lnf, c.start, c.end, c.value);
        EXPECT_EQ (s.left > 20, c.left) << c.start << ".." << c.end << " at " << c.value << ": " << s.left;
        EXPECT_EQ (s.right > 20, c.right) << c.start << ".." << c.end << " at " << c.value << ": " << s.right;
    }
}

TEST (RecLamp, BlinksWhileArmedAndShinesWhileLearning)
{
    // "REC ON" is always lit, "REC ARMED" is lit for 0 to 399 ms and dark for 400 to 799 in an 800
    // ms cycle, and "REC" is never lit.
    const struct { const char* text; juce::uint32 ms; bool lit; } cases[] = {
        { "REC ON", 0, true }, { "REC ON", 400, true }, { "REC ARMED", 0, true }, { "REC ARMED", 399, true },
        { "REC ARMED", 400, false }, { "REC ARMED", 800, true }, { "REC", 0, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qor::recLampLit (c.text, c.ms), c.lit) << c.text << " " << c.ms;
}

TEST_F (EditorLook, RecLampLitAndUnlitForms)
{
    const auto red = qor::fixedColour::recRed;
    // Pixels at the lamp's centre, 2 right (inside the lit disc) and 4 right (on the unlit ring).
    const auto lampPixels = [this] {
        const auto image = qor::test::snapshot (*editor);
        const auto b = parts->recBtn().getBounds();
        return std::array<juce::Colour, 3> { image.getPixelAt (b.getCentreX(), b.getCentreY()),
                                             image.getPixelAt (b.getCentreX() + 2, b.getCentreY()),
                                             image.getPixelAt (b.getCentreX() + 4, b.getCentreY()) };
    };
    // Unlit, the centre is far from red while a ring 4 px out is close to red; lit, the centre and
    // 2 px out are both nearly pure red.
    const auto unlit = lampPixels();
    EXPECT_GT (colourDistance (unlit[0], red), 150);
    EXPECT_LT (colourDistance (unlit[2], red), 120);
    proc.learning.store (1);
    editor->refresh();
    const auto lit = lampPixels();
    EXPECT_LT (colourDistance (lit[0], red), 10);
    EXPECT_LT (colourDistance (lit[1], red), 10);
    proc.learning.store (0);
}

TEST (TooltipPlacement, OpensAwayFromTheCornerAndStaysInside)
{
    QORLookAndFeel lnf;
    const juce::Rectangle<int> area (0, 0, 640, 700);
    // Near the lower right of the area the tip opens above and to the left of the point.
    const auto lowerRight = lnf.getTooltipBounds ("Output level.", { 500, 600 }, area);
    EXPECT_LT (lowerRight.getBottom(), 600);
    EXPECT_LT (lowerRight.getRight(), 500);
    const auto upperLeft = lnf.getTooltipBounds ("Output level.", { 100, 100 }, area);
    // Where there is room, the tip sits 22 px right of and 8 px below the point: (100, 100) gives
    // (122, 108).
    EXPECT_EQ (upperLeft.getPosition(), juce::Point<int> (122, 108));
    const auto longTip = juce::String::repeatedString ("wide words ", 30);
    const auto edge = lnf.getTooltipBounds (longTip, { 630, 10 }, area);
    EXPECT_TRUE (area.contains (edge));
    // Long text is wrapped so the bounds are at most 258 px wide, 240 plus 18, and stay inside the
    // area even at the right edge; they also fit inside a 100x40 area.
    EXPECT_LE (edge.getWidth(), 240 + 18);
    const auto tiny = lnf.getTooltipBounds (longTip, { 5, 5 }, { 0, 0, 100, 40 });
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 100, 40).contains (tiny));
}
} // namespace
