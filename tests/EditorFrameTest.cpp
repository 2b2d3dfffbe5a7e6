// The editor frame: settings kept on the state tree with their clamps, the
// zoom and the motion panel, the hints and their window.
#include "support/EditorHarness.h"

#include "editor/EditorHints.h"

namespace
{
using EditorFrameTest = qor::test::EditorFixture;

TEST_F (EditorFrameTest, StoredSettingsAreClampedWhenTheEditorOpens)
{
    const struct { const char* key; juce::var stored; } cases[] = {
        { "uiScale", 3.0 }, { "uiScale", 0.1 }, { "uiScale", 1.25 }, { "laneGrid", 9 }, { "laneGrid", -4 },
        { "laneRangeMo", -2 }, { "laneRangeMo", 7 },
    };
    const auto expect = [this] (const char* key, const juce::var& stored) {
        const juce::String k (key);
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
        EXPECT_EQ (editor->getWidth(), 640);
    }
}

TEST_F (EditorFrameTest, PanelToggleKeepsTheZoomAndIsRemembered)
{
    editor->applyScale (1.25f);
    ASSERT_TRUE (editor->isMotionOpen());
    editor->toggleMotionPanel();   // uses the stored zoom, 1.0
    EXPECT_EQ (editor->getHeight(), 632);
    proc.apvts.state.setProperty ("uiScale", 1.25, nullptr);
    editor->toggleMotionPanel();
    EXPECT_EQ (editor->getHeight(), 700);
    EXPECT_FLOAT_EQ (editor->zoom(), 1.25f);
    editor->toggleMotionPanel();
    close();
    open();
    EXPECT_FALSE (editor->isMotionOpen());
    EXPECT_EQ (editor->getHeight(), 632);
    EXPECT_TRUE (parts->laneRect().isEmpty());
}

TEST_F (EditorFrameTest, HintsStartOnAndTheButtonRemovesThem)
{
    EXPECT_TRUE (parts->hintsShown());
    EXPECT_EQ (parts->hintBtn().getTooltip(), "Help hints on/off.");
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (parts->component ("Output"))->getTooltip(),
               "Output level. Double-click to type.");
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

TEST_F (EditorFrameTest, BayAndLaneTipsFollowTheClipAndThePanel)
{
    const auto bay = parts->waveRect().getCentre();
    const auto lane = parts->laneRect().getCentre();
    EXPECT_EQ (parts->tipAt (bay), qor::ui::hints::emptyBay);
    EXPECT_EQ (parts->tipAt (lane), qor::ui::hints::laneGraph);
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
