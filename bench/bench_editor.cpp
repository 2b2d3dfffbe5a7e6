// The editor's cost: a whole-window paint into an image at 100 % and 150 %
// zoom in both skins (with a clip and a playhead), and one 30 Hz refresh,
// idle and while a clip plays (the refresh plus the painting of the areas
// it asks for). "core_pct" is the share of one core the refresh takes at
// 30 ticks a second.
#include "editor/PluginEditor.h"
#include "host/RepaintRecorder.h"

#include <benchmark/benchmark.h>

namespace
{
// A processor holding a 4 s clip, its host playing 40 % into it.
struct PlayingEditor
{
    QORProcessor proc;
    std::unique_ptr<QOREditor> editor;

    explicit PlayingEditor (int skin)
    {
        juce::AudioBuffer<float> clip (2, 4 * 48000);
        juce::Random rng (7);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < clip.getNumSamples(); ++i)
                clip.setSample (c, i, (rng.nextFloat() - 0.5f) * 0.5f);
        proc.loadClipBuffer (std::move (clip), 48000.0);
        proc.hostPlaying.store (1);
        proc.playFrac.store (0.4f);
        proc.apvts.state.setProperty ("skin", skin, nullptr);
        editor = std::make_unique<QOREditor> (proc);
        editor->setVisible (true);
        editor->refresh();
    }
};

void BM_EditorPaint (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 100.0f;
    PlayingEditor e ((int) state.range (1));
    juce::Image image (juce::Image::ARGB, juce::roundToInt (640 * scale), juce::roundToInt (700 * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        e.editor->paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_EditorPaint)->ArgNames ({ "zoom", "skin" })->Args ({ 100, 0 })->Args ({ 100, 1 })
    ->Args ({ 150, 0 })->Args ({ 150, 1 })->Unit (benchmark::kMillisecond);

// One refresh, and when the playhead moves, the painting of what it asked for.
void BM_EditorTick (benchmark::State& state)
{
    const bool playing = state.range (0) != 0;
    PlayingEditor e (0);
    auto* recorder = new qor::RepaintRecorder();
    e.editor->setCachedComponentImage (recorder);
    juce::Image image (juce::Image::ARGB, 640, 700, true);
    float frac = 0.4f;
    for (auto _ : state)
    {
        if (playing)
        {
            frac = frac > 0.99f ? 0.0f : frac + 0.0083f;   // 1/30 s of a 4 s clip
            e.proc.playFrac.store (frac);
        }
        recorder->clear();
        e.editor->refresh();
        for (const auto& area : recorder->areas)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            e.editor->paintEntireComponent (g, true);
        }
    }
    state.counters["core_pct"] = benchmark::Counter ((double) state.iterations() / 30.0 / 100.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_EditorTick)->ArgName ("playing")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
