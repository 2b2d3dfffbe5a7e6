// The export card and the SAVE chip: what they paint, the drag-out that
// hands the host a file holding exactly the render, "Save as...", saving
// moves and the MOVES menu.
#include "export/DragChip.h"
#include "lanes/FactoryMoves.h"
#include "lanes/MotionChip.h"
#include "lanes/MovesMenu.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr double kRate = 48000.0;

// Builds a left-button mouse event at p with c as both the event and the originating component.
// Pressure, orientation, rotation and tilt are zero, the click count is one and the event is not
// marked as dragged.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return { source, p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), p, juce::Time(), 1, false };
}

juce::Image snapshot (juce::Component& c)
{
    // At least 1x1 so the image stays valid for a zero-size component. The last argument clears it
    // to transparent, so any painted pixel shows up as alpha.
    juce::Image image (juce::Image::ARGB, std::max (c.getWidth(), 1), std::max (c.getHeight(), 1), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

bool anyOpaque (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}

void pumpUntil (const std::function<bool()>& done, int maxMs = 20000)
{
    // Runs the message loop in 20 ms slices until `done` holds or `maxMs` (20 s by default) has
    // passed. It does not fail on timeout; the caller's later checks do.
    for (int waited = 0; ! done() && waited < maxMs; waited += 20)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

class ExportCard : public ::testing::Test
{
protected:
    QORProcessor proc;
    DragChip chip { proc };
    // `createTempFile` only picks an unused name, so the folder does not exist yet. The SaveChip
    // tests rely on saving to create it.
    juce::File folder = juce::File::createTempFile ("qor-card");
    juce::Array<juce::File> handed;

    void SetUp() override
    {
        proc.setRateAndBufferSizeDetails (kRate, 512);
        proc.prepareToPlay (kRate, 512);
        chip.setSize (92, 28);
        chip.folder = folder;
        // Records each handed-over file instead of starting a real external drag.
        chip.handOver = [this] (const juce::File& f) { handed.add (f); };
    }

    void TearDown() override { folder.deleteRecursively(); }

    // One second of stereo sines at 330 Hz and 550 Hz at 48 kHz.
    void loadClip() { proc.loadClipBuffer (qortest::stereoSines ((int) kRate, kRate, 330.0, 550.0), kRate); }

    // A drag held until the render is done, then one more move.
    void dragOut()
    {
        // The first drag starts the render. The second drag, after the render is done, is the one
        // that hands the file over.
        chip.mouseDrag (mouseAt (chip, { 40.0f, 14.0f }));
        pumpUntil ([this] { return ! chip.rendering(); });
        chip.mouseDrag (mouseAt (chip, { 60.0f, 14.0f }));
        chip.mouseUp (mouseAt (chip, { 60.0f, 14.0f }));
    }
};

TEST_F (ExportCard, WithoutAClipPaintsNothingAndIgnoresDrags)
{
    // With no clip loaded the chip paints no pixel at all.
    EXPECT_FALSE (anyOpaque (snapshot (chip)));
    chip.mouseDrag (mouseAt (chip, { 40.0f, 14.0f }));
    EXPECT_FALSE (chip.rendering());
    EXPECT_TRUE (handed.isEmpty());
}

TEST_F (ExportCard, WithAClipPaintsTheCardEvenWhenTiny)
{
    loadClip();
    EXPECT_TRUE (anyOpaque (snapshot (chip)));
    // At 2x2 the painting must still complete.
    chip.setSize (2, 2);
    snapshot (chip);   // empty shadow and edge, no failure
}

TEST_F (ExportCard, TheDraggedFileHoldsExactlyTheRenderOfTheCurrentSettings)
{
    loadClip();
    qor::setPlainValue (proc.apvts, "mode", 0.0f);   // INDEPENDENT
    qor::setPlainValue (proc.apvts, "speed", 37.0f);
    qor::setPlainValue (proc.apvts, "pitch", 5.0f);
    dragOut();
    ASSERT_EQ (handed.size(), 1);
    // The file is written into the chip's folder, and its name carries the mode's name.
    EXPECT_EQ (handed[0].getParentDirectory(), folder);
    EXPECT_TRUE (handed[0].getFileName().contains ("INDEPENDENT"));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (handed[0]));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, kRate);
    // The file holds 32-bit floating-point samples at the processor's rate.
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);

    // The parameters as stored (the host's normalised values), as the card read them.
    const auto expected = proc.renderCurrentClip (qor::PlayMode::independent,
                                                  proc.apvts.getRawParameterValue ("speed")->load(),
                                                  proc.apvts.getRawParameterValue ("pitch")->load());
    // Equal length and a zero maximum difference mean the file holds the render sample for sample.
    ASSERT_EQ ((int) reader->lengthInSamples, expected.getNumSamples());
    juce::AudioBuffer<float> file (2, expected.getNumSamples());
    // The two trailing true arguments make the reader fill both channels.
    reader->read (&file, 0, file.getNumSamples(), 0, true, true);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (qortest::maxAbsDiff (file.getReadPointer (ch), expected.getReadPointer (ch), file.getNumSamples()), 0.0f);
}

TEST_F (ExportCard, AReleaseBeforeTheRenderIsDoneHandsNothingOver)
{
    loadClip();
    chip.mouseDrag (mouseAt (chip, { 40.0f, 14.0f }));
    // The release comes before the render has finished, so this drag hands nothing over.
    chip.mouseUp (mouseAt (chip, { 40.0f, 14.0f }));
    pumpUntil ([this] { return ! chip.rendering(); });
    chip.mouseDrag (mouseAt (chip, { 40.0f, 14.0f }));   // a new drag starts a new render
    EXPECT_TRUE (handed.isEmpty());
    // Lets the second render finish before teardown removes the folder.
    pumpUntil ([this] { return ! chip.rendering(); });
}

TEST_F (ExportCard, SaveAsCopiesTheRenderWhereTheUserChose)
{
    loadClip();
    const auto target = folder.getSiblingFile ("qor-card-saved.wav");
    // Replaces the file dialog with one that picks the target at once.
    chip.chooseTarget = [target] (std::function<void (const juce::File&)> done) { done (target); };
    chip.saveAs();
    pumpUntil ([this] { return ! chip.rendering(); });
    EXPECT_TRUE (target.existsAsFile());
    // One second of stereo 32-bit float is 48000 × 2 × 4 = 384000 = 48000 × 8 bytes, so the file
    // must hold at least the full render plus a header.
    EXPECT_GT (target.getSize(), 48000 * 8);
    // Save As writes only the chosen file and does not call `handOver`.
    EXPECT_TRUE (handed.isEmpty());
    target.deleteFile();
}

//==============================================================================
class SaveChip : public ::testing::Test
{
protected:
    QORProcessor proc;
    qor::LaneModel lanes { proc };
    // The chip takes both the processor and the lane model, so these members must be declared in
    // this order.
    MotionChip chip { proc, lanes };
    juce::File folder = juce::File::createTempFile ("qor-moves");

    void SetUp() override
    {
        chip.folder = folder;
        chip.setSize (64, 18);
    }
    void TearDown() override { folder.deleteRecursively(); }
};

TEST_F (SaveChip, EachSaveWritesANewFileIntoACreatedFolder)
{
    ASSERT_FALSE (folder.exists());
    EXPECT_TRUE (chip.save());
    // Two saves must give two separate files rather than overwrite one.
    EXPECT_TRUE (chip.save());
    EXPECT_EQ (qor::listMoveFiles (folder).size(), 2);
    EXPECT_TRUE (chip.showsSaved());
    // Moving the save time back by 1600 ms ends the saved indication, so it lasts less than that
    // after a save.
    chip.savedAtMs -= 1600;
    EXPECT_FALSE (chip.showsSaved());
}

TEST_F (SaveChip, ASavedMoveComesBackThroughTheMovesMenu)
{
    // Two points, the last at -12. The check on `motionLane[255]` below reads that end value back.
    qor::readPtsText ("0.0000:0.000:0.000;1.0000:-12.000:0.000;", lanes.motPts);
    lanes.commitEdit (qor::LaneModel::motionLaneIndex);
    EXPECT_TRUE (chip.hasMove());
    ASSERT_TRUE (chip.save());

    // Clearing the lane removes the move, so the value checked below can only come back from the
    // saved file.
    lanes.motPts.clear();
    lanes.commitEdit (qor::LaneModel::motionLaneIndex);
    EXPECT_FALSE (chip.hasMove());

    // Menu ids start at 1000 and saved moves come first, so 1000 is the one saved move here.
    const auto menu = qor::movesMenu (1000, folder);
    ASSERT_EQ (menu.saved.size(), 1);
    EXPECT_TRUE (menu.apply (1000, proc, lanes));
    EXPECT_NEAR (proc.motionLane[255].load(), -12.0f, 1e-3f);
    EXPECT_EQ (lanes.motPts.size(), 2u);
}

TEST_F (SaveChip, TheFactorySectionFollowsTheSavedMoves)
{
    // With no saved moves, ids 1000 up to 1000 + factory.size() - 1 are the factory moves, so 999
    // and 1000 + size fall outside the menu.
    const auto menu = qor::movesMenu (1000, folder);   // no saved moves
    const auto factory = qor::factoryMoves();
    juce::PopupMenu popup;
    menu.addTo (popup);
    EXPECT_TRUE (menu.owns (1000));
    EXPECT_FALSE (menu.owns (1000 + (int) factory.size()));
    EXPECT_FALSE (menu.apply (999, proc, lanes));
    EXPECT_TRUE (menu.apply (1000, proc, lanes));   // the first factory move
    EXPECT_TRUE (chip.hasMove());
    EXPECT_GT (proc.apvts.getRawParameterValue ("motion")->load(), 0.5f);
}

TEST_F (SaveChip, TheChipIsAmberOnlyWhileThereIsAMove)
{
    auto amberPixels = [this]
    {
        const auto image = snapshot (chip);
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // A pixel counts as amber when red is above 180, green above 100 and blue below
                // 110.
                n += c.getRed() > 180 && c.getGreen() > 100 && c.getBlue() < 110 ? 1 : 0;
            }
        return n;
    };
    EXPECT_EQ (amberPixels(), 0);
    qor::readPtsText ("0.5000:6.000:0.000;", lanes.motPts);
    lanes.commitEdit (qor::LaneModel::motionLaneIndex);
    // A single point at 6 is enough to count as a move and turn the chip amber.
    EXPECT_GT (amberPixels(), 20);
}
} // namespace
