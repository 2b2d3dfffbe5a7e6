// The clip bay, the lane graph, the chips and file drops inside the real
// editor: presses reach the right part, drops follow their order, and what
// they show is painted in the editor's snapshot.
#include "lanes/FactoryMoves.h"
#include "support/EditorHarness.h"
#include "support/Signals.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
using qor::test::EditorFixture;
using qor::test::mouseAt;

// Writes a 48 kHz, 24-bit stereo WAV of test sines. The file is deleted first because a JUCE
// FileOutputStream appends to an existing file; the writer owns the stream and finishes the file
// when it is destroyed on return.
juce::File writeWav (const juce::File& file, int samples)
{
    const auto audio = qortest::stereoSines (samples, 48000.0);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}

struct EditorViews : EditorFixture
{
    // createTempFile only picks an unused name; SetUp creates it as a directory.
    juce::File folder = juce::File::createTempFile ("qor-editor-views");

    void SetUp() override
    {
        folder.createDirectory();
        // The processor gets its rate and block size before the base SetUp builds the editor.
        proc.setRateAndBufferSizeDetails (48000.0, 512);
        proc.prepareToPlay (48000.0, 512);
        EditorFixture::SetUp();
    }
    void TearDown() override
    {
        // The editor goes before the folder is deleted.
        EditorFixture::TearDown();
        folder.deleteRecursively();
    }

    juce::File movesFile (const juce::String& text)
    {
        // Always the same name, so each call overwrites the previous moves file.
        auto f = folder.getChildFile ("m.qormo");
        f.replaceWithText (text);
        return f;
    }

    void press (juce::Point<int> p, int clicks = 1)
    {
        // A left-button down followed by an up at the same point, both carrying the click count.
        editor->mouseDown (mouseAt (*editor, p, juce::ModifierKeys::leftButtonModifier, clicks, p));
        editor->mouseUp (mouseAt (*editor, p, {}, clicks, p));
    }

    bool motionLaneHoldsACurve()
    {
        // Any value above 0.01 counts as a curve; a lane without one stays near zero everywhere.
        for (auto& v : proc.motionLane)
            if (std::abs (v.load()) > 0.01f)
                return true;
        return false;
    }
};

TEST_F (EditorViews, AnAcceptedMovesFileEndsTheDropBeforeTheAudio)
{
    const auto wav = writeWav (folder.getChildFile ("a.wav"), 48000);
    // The moves file comes first in the list and the WAV second, so the order of the drop is
    // tested.
    const auto moves = movesFile (qor::factoryMoveText (qor::factoryMoves().front()));
    EXPECT_TRUE (editor->isInterestedInFileDrag ({ moves.getFullPathName(), wav.getFullPathName() }));
    editor->filesDropped ({ moves.getFullPathName(), wav.getFullPathName() }, 10, 10);
    EXPECT_TRUE (motionLaneHoldsACurve());
    // Once the moves file is accepted the drop ends there, and the WAV never loads a clip.
    EXPECT_EQ (proc.hasClip.load(), 0);
}

TEST_F (EditorViews, ARefusedMovesFileLetsTheAudioThrough)
{
    const auto wav = writeWav (folder.getChildFile ("a.wav"), 48000);
    // Text that is not a move is refused, so the drop goes on to the WAV, which loads.
    const auto moves = movesFile ("not a move");
    editor->filesDropped ({ moves.getFullPathName(), wav.getFullPathName() }, 10, 10);
    EXPECT_FALSE (motionLaneHoldsACurve());
    EXPECT_EQ (proc.hasClip.load(), 1);
    // A lone text file is not a drag the editor takes.
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ folder.getChildFile ("notes.txt").getFullPathName() }));
}

TEST_F (EditorViews, APressInTheLaneGraphAddsAPointAndADoubleClickRemovesIt)
{
    const auto lane = parts->laneRect();
    ASSERT_FALSE (lane.isEmpty());
    // A spot a quarter of the lane's height above its centre.
    const auto at = lane.getCentre().translated (0, -lane.getHeight() / 4);
    press (at);
    EXPECT_EQ (parts->lanes().lanes.motPts.size(), 1u);
    EXPECT_TRUE (motionLaneHoldsACurve());
    // The new point is also saved as text under "motPts" in the parameter tree's state.
    EXPECT_TRUE (proc.apvts.state["motPts"].toString().isNotEmpty());
    // A double click on that same spot removes the point.
    editor->mouseDoubleClick (mouseAt (*editor, at, {}, 2, at));
    EXPECT_TRUE (parts->lanes().lanes.motPts.empty());
}

TEST_F (EditorViews, DraggingTheOutHandleInTheBayTrimsTheClip)
{
    proc.loadClipBuffer (qortest::stereoSines (10 * 48000, 48000.0), 48000.0);
    editor->refresh();
    const auto wave = parts->waveRect();
    // The grab point is 6 px inside the waveform's right edge.
    const juce::Point<int> handle (wave.getRight() - 6, wave.getCentreY());
    const juce::Point<int> middle (wave.getCentreX(), wave.getCentreY());
    editor->mouseDown (mouseAt (*editor, handle, juce::ModifierKeys::leftButtonModifier, 1, handle));
    editor->mouseDrag (mouseAt (*editor, middle, juce::ModifierKeys::leftButtonModifier, 1, handle, true));
    editor->mouseUp (mouseAt (*editor, middle, {}, 1, handle));
    // Dragging the out handle to the middle of a 10 s clip should leave it ending near 5 s, or
    // 240000 samples. The tolerance is one pixel's worth of samples across the width minus 12 px,
    // plus one: a 412 px wave gives 480000 / 400 + 1 = 1201.
    EXPECT_NEAR ((double) proc.trimEnd.load(), 240000.0, 48000.0 * 10 / (wave.getWidth() - 12) + 1);
}

TEST_F (EditorViews, TheSnapshotShowsTheWaveformAndThePoints)
{
    // Counts the pixels in an area whose summed RGB distance from `want` is under 40.
    auto count = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour want)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                n += std::abs (c.getRed() - want.getRed()) + std::abs (c.getGreen() - want.getGreen())
                             + std::abs (c.getBlue() - want.getBlue()) < 40 ? 1 : 0;
            }
        return n;
    };
    const auto before = qor::test::snapshot (*editor);
    proc.loadClipBuffer (qortest::stereoSines (4 * 48000, 48000.0), 48000.0);
    press (parts->laneRect().getCentre().translated (0, -20));
    set ("motion", 1.0f);   // a lit lane is drawn in its colour
    editor->refresh();
    const auto after = qor::test::snapshot (*editor);
    // A loaded clip should fill the wave area with the accent colour, at least ten times the count
    // before plus 100; the lit lane with its point adds at least 20 amber pixels.
    EXPECT_GT (count (after, parts->waveRect(), editor->lnf.accent), 10 * count (before, parts->waveRect(), editor->lnf.accent) + 100);
    EXPECT_GT (count (after, parts->laneRect(), editor->lnf.amber), count (before, parts->laneRect(), editor->lnf.amber) + 20);
}

TEST_F (EditorViews, AnAnnouncedUpdateLightsTheDotOnTheSettingsButton)
{
    const auto button = parts->menuButton();
    // The dot is checked 4 px in from the button's top-right corner.
    const juce::Point<int> dot (button.getRight() - 4, button.getY() + 4);
    auto amberAtDot = [&]
    {
        const auto c = qor::test::snapshot (*editor).getPixelAt (dot.x, dot.y);
        const auto a = editor->lnf.amber;
        return std::abs (c.getRed() - a.getRed()) + std::abs (c.getGreen() - a.getGreen()) + std::abs (c.getBlue() - a.getBlue()) < 30;
    };
    EXPECT_FALSE (amberAtDot());
    // Announcing a version string should paint the dot amber in the next snapshot.
    parts->announceUpdate ("2.11.0");
    EXPECT_TRUE (amberAtDot());
}

TEST_F (EditorViews, ZoomAndSkinChosenInTheMenuComeBackWithTheReopenedEditor)
{
    editor->applySettingsChoice (104, editor->settingsMenuState());   // 125%
    editor->applySettingsChoice (402, editor->settingsMenuState());   // Brightfen
    EXPECT_FLOAT_EQ (editor->zoom(), 1.25f);
    // Closing and reopening builds a new editor, so the zoom and skin must come back from stored
    // state, not from the old editor.
    close();
    open();
    EXPECT_FLOAT_EQ (editor->zoom(), 1.25f);
    EXPECT_TRUE (editor->lnf.secondSkin());
    EXPECT_TRUE (editor->settingsMenuState().secondSkin);
    EXPECT_DOUBLE_EQ (editor->settingsMenuState().uiScale, 1.25);
}

TEST_F (EditorViews, AFactoryMoveChosenInTheMenuLoadsTheLanes)
{
    const auto state = editor->settingsMenuState();
    // Factory moves follow the saved ones in the menu's numbering, so the first factory entry is
    // kMovesFirstId plus the number of saved moves.
    const int firstFactory = qor::SettingsMenuState::kMovesFirstId + state.moves.saved.size();
    editor->applySettingsChoice (firstFactory, state);
    EXPECT_TRUE (motionLaneHoldsACurve());
    EXPECT_FALSE (parts->lanes().lanes.motPts.empty());
}

TEST_F (EditorViews, TheDefaultsCanBeSavedAndClearedFromTheMenu)
{
    // 501 writes the default state file and 502 deletes it.
    editor->applySettingsChoice (501, editor->settingsMenuState());
    EXPECT_TRUE (proc.defaultStateFile().existsAsFile());
    EXPECT_TRUE (editor->settingsMenuState().hasDefault);
    editor->applySettingsChoice (502, editor->settingsMenuState());
    EXPECT_FALSE (proc.defaultStateFile().existsAsFile());
}

TEST_F (EditorViews, TheExportCardAppearsWithAClip)
{
    // The chip is transparent at (46, 14) until a clip exists; any alpha there means the card is
    // drawn.
    auto cardPixels = [this] { return qor::test::snapshot (parts->dragChip()).getPixelAt (46, 14).getAlpha(); };
    EXPECT_EQ (cardPixels(), 0);
    proc.loadClipBuffer (qortest::stereoSines (48000, 48000.0), 48000.0);
    EXPECT_GT (cardPixels(), 0);
}
} // namespace
