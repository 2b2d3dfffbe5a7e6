// The editor frame: settings kept on the state tree with their clamps, the
// zoom and the motion panel, the hints and their window.
#include "support/EditorHarness.h"

#include "editor/EditorHints.h"

namespace
{
using EditorFrameTest = qor::test::EditorFixture;

// Each case closes the editor, writes a raw value to the state tree and reopens, so the clamp is
// applied as the settings are read on opening.
TEST_F (EditorFrameTest, StoredSettingsAreClampedWhenTheEditorOpens)
{
    const struct { const char* key; juce::var stored; } cases[] = {
        { "uiScale", 3.0 }, { "uiScale", 0.1 }, { "uiScale", 1.25 }, { "laneGrid", 9 }, { "laneGrid", -4 },
        { "laneRangeMo", -2 }, { "laneRangeMo", 7 },
    };
    const auto expect = [this] (const char* key, const juce::var& stored) {
        const juce::String k (key);
        // Expected clamps: zoom to 0.75..1.5 (1.25 kept); any positive grid shows "1/16" and any
        // other shows "GRID OFF"; any positive range becomes 3 and any other 0.
        if (k == "uiScale")
            EXPECT_FLOAT_EQ (editor->zoom(), (double) stored > 1.5 ? 1.5f : ((double) stored < 0.75 ? 0.75f : (float) (double) stored));
        else if (k == "laneGrid")
            EXPECT_EQ (parts->gridBox().getText(), (int) stored > 0 ? "1/16" : "GRID OFF");
        else
            EXPECT_EQ (parts->laneRangeMo(), (int) stored > 0 ? 3 : 0);
    };
    for (const auto& c : cases)
    {
        close();
        proc.apvts.state.setProperty (c.key, c.stored, nullptr);
        open();
        expect (c.key, c.stored);
        // The width reads 640 at every stored zoom.
        EXPECT_EQ (editor->getWidth(), 640);
    }
}

TEST_F (EditorFrameTest, PanelToggleKeepsTheZoomAndIsRemembered)
{
    // applyScale changes the zoom without storing it, so the toggle below reads uiScale and
    // resizes at 1.0.
    editor->applyScale (1.25f);
    ASSERT_TRUE (editor->isMotionOpen());
    editor->toggleMotionPanel();   // uses the stored zoom, 1.0
    // Closing the panel gives 632 px, 68 fewer than the open 700; the motion panel shrinks from
    // 110 to 42 px.
    EXPECT_EQ (editor->getHeight(), 632);
    proc.apvts.state.setProperty ("uiScale", 1.25, nullptr);
    editor->toggleMotionPanel();
    // With uiScale stored as 1.25, reopening the panel keeps that zoom.
    EXPECT_EQ (editor->getHeight(), 700);
    EXPECT_FLOAT_EQ (editor->zoom(), 1.25f);
    editor->toggleMotionPanel();
    close();
    open();
    // The closed panel is remembered across close and open, and the lane area is then an empty
    // rectangle.
    EXPECT_FALSE (editor->isMotionOpen());
    EXPECT_EQ (editor->getHeight(), 632);
    EXPECT_TRUE (parts->laneRect().isEmpty());
}

// Hints start on, and the hint button toggles them; unlike the motion panel, the off state is not
// kept, so a reopened editor shows hints again.
TEST_F (EditorFrameTest, HintsStartOnAndTheButtonRemovesThem)
{
    EXPECT_TRUE (parts->hintsShown());
    EXPECT_EQ (parts->hintBtn().getTooltip(), "Help hints on/off.");
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (parts->component ("Output"))->getTooltip(),
               "Output level. Double-click to type.");
    // The sidechain knee carries no tooltip text even while hints are on.
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (parts->component ("Sidechain knee"))->getTooltip(), "");
    qor::test::clickButton (parts->hintBtn());
    EXPECT_FALSE (parts->hintsShown());
    qor::test::clickButton (parts->hintBtn());
    EXPECT_TRUE (parts->hintsShown());
    qor::test::clickButton (parts->hintBtn());
    EXPECT_FALSE (parts->hintsShown());
    close();
    open();
    EXPECT_TRUE (parts->hintsShown());
}

// tipAt picks its text by area and state: the bay's tip changes once a clip is loaded, and the
// lane's tip is empty once the panel is closed.
TEST_F (EditorFrameTest, BayAndLaneTipsFollowTheClipAndThePanel)
{
    const auto bay = parts->waveRect().getCentre();
    const auto lane = parts->laneRect().getCentre();
    EXPECT_EQ (parts->tipAt (bay), qor::ui::hints::emptyBay);
    EXPECT_EQ (parts->tipAt (lane), qor::ui::hints::laneGraph);
    // A two-channel, 48000-sample buffer that is silent except for one sample.
    juce::AudioBuffer<float> clip (2, 48000);
    clip.clear();
    clip.setSample (0, 100, 0.5f);
    proc.loadClipBuffer (std::move (clip), 48000.0);
    ASSERT_NE (proc.hasClip.load(), 0);
    EXPECT_EQ (parts->tipAt (bay), qor::ui::hints::clipBay);
    editor->toggleMotionPanel();
    EXPECT_EQ (parts->tipAt (lane), "");
}
} // namespace

namespace
{
// Captions and read-outs as painted (before the caption's upper-casing).
TEST_F (EditorFrameTest, CaptionsAndReadouts)
{
    // Caption indices 1 to 4 are pitch, glide, mix and out. Near-zero glide (0.004) and out
    // (-0.04) show only the word, 2.0 s drops its decimal, and out carries an explicit plus sign.
    const struct { const char* id; float value; int caption; const char* text; } captions[] = {
        { "glide", 0.004f, 2, "glide" }, { "glide", 0.5f, 2, "glide 0.5s" }, { "glide", 2.0f, 2, "glide 2s" },
        { "out", -0.04f, 4, "out" }, { "out", 1.5f, 4, "out +1.5db" }, { "mix", 80.0f, 3, "mix 80%" },
    };
    for (const auto& c : captions)
    {
        set (c.id, c.value);
        EXPECT_EQ (parts->painted().captions[c.caption], c.text) << c.id << " " << c.value;
    }
    set ("mode", 0.0f);
    set ("pitch", 3.0f);
    // The pitch caption only updates after refresh.
    editor->refresh();
    EXPECT_EQ (parts->painted().captions[1], "pitch +3st");

    set ("locut", 21.0f);
    set ("hicut", 12345.0f);
    // A low cut of 21 shows "--" and 22 shows "22Hz"; 12345 is shortened to one decimal of kHz.
    EXPECT_EQ (parts->painted().lowCut, "--");
    EXPECT_EQ (parts->painted().highCut, "12.3k");
    set ("locut", 22.0f);
    EXPECT_EQ (parts->painted().lowCut, "22Hz");
    set ("scthresh", -17.6f);
    // The threshold is rounded to a whole dB: -17.6 shows -18.
    EXPECT_EQ (parts->painted().thresh, "THRESH -18dB");
}

// The sidechain word is dim at 0.45 alpha while the drive is off; with drive 1 it is the highlight
// colour at 0.55 alpha when nothing is ducked and fully opaque at a duck level of 1.
TEST_F (EditorFrameTest, SidechainWordBrightensWithTheDucker)
{
    EXPECT_EQ (juce::Colour (parts->painted().scWordColour), editor->lnf.textDim.withAlpha (0.45f));
    set ("scdrive", 1.0f);
    proc.duckLevel.store (0.0f);
    EXPECT_EQ (juce::Colour (parts->painted().scWordColour), editor->lnf.highlight.withAlpha (0.55f));
    proc.duckLevel.store (1.0f);
    EXPECT_EQ (juce::Colour (parts->painted().scWordColour), editor->lnf.highlight);
    proc.duckLevel.store (0.0f);
}

TEST_F (EditorFrameTest, CourierPrimeAtTheAskedHeight)
{
    for (const bool bold : { false, true })
    {
        // courier returns Courier Prime in both weights at exactly the height asked for.
        const auto font = editor->lnf.courier (13.0f, bold);
        EXPECT_TRUE (font.getTypefacePtr()->getName().startsWith ("Courier Prime")) << font.getTypefacePtr()->getName();
        EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    }
    // The bold face puts down more ink.
    const auto ink = [this] (bool bold) {
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (editor->lnf.courier (24.0f, bold));
        g.drawText ("QO-R WAVE", 0, 0, 200, 40, juce::Justification::centred, false);
        int sum = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                sum += image.getPixelAt (x, y).getAlpha();
        return sum;
    };
    // Integer arithmetic: bold must put down more than 1.25 times the ink of the regular face.
    EXPECT_GT (ink (true), ink (false) * 5 / 4);
}
} // namespace
