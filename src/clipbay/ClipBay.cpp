/*
 * Connects the clip bay's drawing and mouse handling to the processor's atomics, reading them
 * fresh on every call rather than caching them, except for the overview. span() turns the placed
 * waveRect and the clip's length into the pixel-to-sample mapping that painting, handle picking
 * and dragging all share. refreshOverview keeps the min/max overview until the processor's
 * generation or the column count changes. A press picks a trim handle, each drag snaps the
 * pointer's sample and writes it back through setTrim, and the release drops the handle.
 */
#include "clipbay/ClipBay.h"

#include "plugin/PluginProcessor.h"

namespace qor
{
BaySpan ClipBay::span() const
{
    return BaySpan::of (waveRect, proc.clipSeconds.load(), proc.clipRate());
}

bool ClipBay::refreshOverview()
{
    const int columns = overviewColumns (waveRect.getWidth());
    // Skips the fetch only when both the generation and the size match. The overview holds two
    // floats per column, so a 300-pixel area (288 columns) needs 576.
    if (proc.basisGen.load() == overviewGen && (int) overview.size() == 2 * columns)
        return false;
    // Keeps the generation that the fetch returns, so the next timer step can compare it with
    // basisGen.
    overviewGen = proc.getClipOverview (overview, columns);
    return true;
}

void ClipBay::paint (juce::Graphics& g, const ViewColours& colours, const juce::Font& font) const
{
    // Copies each value into a plain frame so the painter never touches the processor. Each atomic
    // is loaded on its own, not as one consistent snapshot.
    ClipBayFrame f;
    f.waveRect = waveRect;
    f.headerRect = headerRect;
    f.learning = proc.learning.load() != 0;
    f.hasClip = proc.hasClip.load() != 0;
    f.learnSeconds = proc.learnSeconds.load();
    f.bodySeconds = proc.bodySeconds.load();
    f.bpm = proc.hostBpm.load();
    f.playFrac = proc.playFrac.load();
    f.trimStart = proc.trimStart.load();
    f.trimEnd = proc.trimEnd.load();
    f.span = span();
    f.overview = &overview;
    paintClipBay (g, f, colours, font);
}

void ClipBay::mouseDown (juce::Point<float> pos)
{
    // Cleared first, so a press with no clip or outside the waveform leaves no handle held.
    trimDrag = 0;
    if (proc.hasClip.load() == 0 || ! waveRect.toFloat().contains (pos))
        return;
    trimDrag = grabTrimHandle (span(), pos.x, proc.trimStart.load(), proc.trimEnd.load());
}

bool ClipBay::mouseDrag (juce::Point<float> pos)
{
    if (trimDrag == 0)
        return false;
    const auto s = span();
    // The snap choice's raw value is truncated to an index. An index below 1 leaves the position
    // unsnapped.
    const int snapIndex = (int) proc.apvts.getRawParameterValue ("trimq")->load();
    const int64_t at = quantizeTrim (xToSample (s, pos.x), snapIndex, proc.hostBpm.load(), proc.clipRate());
    const int64_t end = proc.trimEnd.load();
    // Moving the in handle keeps the end, but an end of 0 (meaning "clip end") is replaced by the
    // clip's rounded sample count.
    if (trimDrag == 1)
        proc.setTrim (at, end >= 1 ? end : (int64_t) std::round (s.n));
    else
        proc.setTrim (proc.trimStart.load(), at);
    return true;
}

bool isClipBayDrop (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (juce::File (path).hasFileExtension ("wav;aif;aiff;flac;mp3;m4a;ogg;caf;qormo"))
            return true;
    return false;
}

bool takeDroppedFiles (const juce::StringArray& files, const std::function<bool (const juce::File&)>& applyMoves,
                       const std::function<bool (const juce::File&)>& loadClip)
{
    for (const auto& path : files)
    {
        const juce::File file (path);
        // A moves file is never offered to loadClip, even when applyMoves rejects it; the loop
        // just moves on.
        if (file.hasFileExtension ("qormo"))
        {
            if (applyMoves (file))
                return true;
            continue;
        }
        if (loadClip (file))
            return true;
    }
    return false;
}
} // namespace qor
