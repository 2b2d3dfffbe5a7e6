// The refresh repaints only what changed: nothing while idle, and after a
// change the areas it asks for, painted over the old picture, give exactly
// the picture a whole repaint gives.
#include "support/EditorHarness.h"
#include "support/Signals.h"

#include <functional>

namespace
{
// Records the areas the editor asks to have repainted, so each refresh can be checked against a
// full snapshot.
struct EditorRepaint : qor::test::EditorFixture
{
    RepaintRecorder* recorder = nullptr;

    void SetUp() override
    {
        EditorFixture::SetUp();
        // The first refresh runs before the recorder is installed, so the opening paint is not
        // counted.
        editor->refresh();
        recorder = new RepaintRecorder();
        // Installing the recorder as the cached image routes the editor's repaint requests into
        // it; the raw pointer stays valid while the editor lives.
        editor->setCachedComponentImage (recorder);   // the editor owns it
        // Drops anything recorded while the recorder was being installed.
        recorder->clear();
    }

    // Paints only the recorded areas over `before`.
    juce::Image patched (const juce::Image& before)
    {
        // Works on a copy, so `before` stays intact for the comparison that follows.
        auto image = before.createCopy();
        // When the editor asked for the whole window, the patched picture is simply a fresh full
        // snapshot.
        if (recorder->all)
            return qor::test::snapshot (*editor);
        for (const auto& area : recorder->areas)
        {
            // A new Graphics for each area, because a reduced clip region cannot be widened again.
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            g.setColour (juce::Colours::transparentBlack);
            // Replacing rather than blending clears the area to transparent, so it is painted from
            // empty as the full snapshot is, not on top of stale pixels.
            g.getInternalContext().fillRect (area, true);
            // Paints the whole editor, but the clip keeps every pixel outside this area unchanged.
            editor->paintEntireComponent (g, true);
        }
        return image;
    }
};

// Pixels that differ by more than the rasteriser's rounding at clip edges
// (a painted area's clip changes coverage sums by at most one level).
bool differ (juce::Colour a, juce::Colour b)
{
    // A tolerance of 2 per channel absorbs the one-level coverage differences at clip edges.
    return std::abs (a.getRed() - b.getRed()) > 2 || std::abs (a.getGreen() - b.getGreen()) > 2
           || std::abs (a.getBlue() - b.getBlue()) > 2 || std::abs (a.getAlpha() - b.getAlpha()) > 2;
}

// Counts the differing pixels and, when asked, their bounding box; it walks `a`'s size, so both
// images must have the same dimensions.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int>* where = nullptr)
{
    int n = 0;
    juce::Rectangle<int> box;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (differ (a.getPixelAt (x, y), b.getPixelAt (x, y)))
            {
                // The first difference starts the box and later ones widen it.
                box = n == 0 ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
                ++n;
            }
    if (where != nullptr)
        *where = box;
    return n;
}

TEST_F (EditorRepaint, AnIdleEditorRepaintsNothing)
{
    // Five refreshes with nothing changed must request no repaint at all.
    for (int tick = 0; tick < 5; ++tick)
        editor->refresh();
    EXPECT_TRUE (recorder->nothing()) << recorder->areas.getBounds().toString();
}

TEST_F (EditorRepaint, PartialRepaintsMatchAWholeRepaint)
{
    // The changes are never undone between entries, so order matters: "playhead moves on" starts
    // where "playhead" left off, and "the clip goes" removes the clip added earlier.
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "glide", [this] { set ("glide", 0.5f); } },
        { "pitch follows speed", [this] { set ("mode", 1.0f); set ("speed", 100.0f); } },
        { "tape on", [this] { set ("tape", 1.0f); } },
        { "saturation", [this] { set ("sat", 62.0f); } },
        { "filter on and low cut", [this] { set ("eq", 1.0f); set ("locut", 480.0f); } },
        { "high cut", [this] { set ("hicut", 12345.0f); } },
        { "tone", [this] { set ("tone", -42.0f); } },
        { "sidechain drive", [this] { set ("scdrive", 1.0f); } },
        { "ducking", [this] { set ("scdrive", 1.0f); proc.duckLevel.store (0.6f); } },
        { "threshold", [this] { set ("scthresh", -33.0f); } },
        { "flavor", [this] { set ("tapemode", 2.0f); } },
        { "learning", [this] { proc.learning.store (1); } },
        { "transport", [this] { proc.transportState.store (1); } },
        { "unit", [this] { set ("unit", 1.0f); } },
        { "scrub", [this] { set ("scrub", 3.3f); } },
        { "slope and tone mode", [this] { set ("loslope", 4.0f); set ("tonemode", 1.0f); } },
        { "tempo", [this] { proc.hostBpm.store (93.0f); } },
        { "a clip arrives", [this] { proc.loadClipBuffer (qortest::stereoSines (4 * 48000, 48000.0), 48000.0); } },
        { "trim", [this] { proc.setTrim (24000, 150000); } },
        { "playhead", [this] { proc.playFrac.store (0.3f); } },
        { "playhead moves on", [this] { proc.playFrac.store (0.35f); } },
        { "motion lane on", [this] { set ("motion", 1.0f); } },
        { "a move from elsewhere", [this] {
              // Writes a ramp from 0 up to 6 * (kLaneSize - 1) / 255 across the lane, then bumps
              // its revision counter once all the values are in place.
              for (int i = 0; i < qor::kLaneSize; ++i)
                  proc.motionLane[(size_t) i].store (6.0f * (float) i / 255.0f);
              proc.motionLaneRev.fetch_add (1);
          } },
        { "the clip goes", [this] { proc.forgetClip(); proc.playFrac.store (0.0f); } },
    };
    for (const auto& [what, change] : changes)
    {
        // Taken before the change, so it serves both as the reference and as the base the recorded
        // areas are painted over.
        const auto before = qor::test::snapshot (*editor);
        recorder->clear();
        change();
        editor->refresh();
        EXPECT_FALSE (recorder->nothing()) << what;
        EXPECT_FALSE (recorder->all) << what;   // only parts, never the whole window
        const auto whole = qor::test::snapshot (*editor);
        // The change must visibly alter the picture; otherwise a patch with no areas would match
        // trivially.
        EXPECT_GT (differingPixels (before, whole), 0) << what;
        juce::Rectangle<int> where;
        // Painting only the recorded areas over the old picture must reproduce the whole repaint
        // exactly; the message reports where they differ.
        EXPECT_EQ (differingPixels (patched (before), whole, &where), 0)
            << what << " at " << where.toString() << " repainted " << recorder->areas.getBounds().toString();
    }
    // The "learning" entry left the flag set, so it is cleared here.
    proc.learning.store (0);
}
} // namespace
