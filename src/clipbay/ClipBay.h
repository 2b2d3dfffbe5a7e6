#pragma once

#include "clipbay/ClipBayPaint.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class QORProcessor;

namespace qor
{
// The clip bay's own state and behaviour: the overview it draws, the trim
// handle being dragged and the file drop. The editor places it (waveRect,
// headerRect) and forwards paint, mouse and drop calls.
class ClipBay
{
public:
    explicit ClipBay (QORProcessor& processor) : proc (processor) {}

    juce::Rectangle<int> waveRect, headerRect;
    std::vector<float> overview;
    int overviewGen = -1;
    int trimDrag = 0;   // 0 none, 1 in handle, 2 out handle

    // Timer step: fetches the overview again when the clip or the width changed.
    // True when it did.
    bool refreshOverview();

    void paint (juce::Graphics& g, const ViewColours& colours, const juce::Font& font) const;

    // A press outside the lane graph; a drag while a handle is held (true:
    // repaint); the release.
    void mouseDown (juce::Point<float> pos);
    bool mouseDrag (juce::Point<float> pos);
    void mouseUp() { trimDrag = 0; }

    BaySpan span() const;

private:
    QORProcessor& proc;
};

// Files the editor takes: audio and moves files.
bool isClipBayDrop (const juce::StringArray& files);

// Takes dropped files in the order given: a moves file goes to applyMoves
// (never tried as audio), anything else to loadClip; the first one
// accepted ends the drop. Returns whether one was accepted.
bool takeDroppedFiles (const juce::StringArray& files, const std::function<bool (const juce::File& moves)>& applyMoves,
                       const std::function<bool (const juce::File& audio)>& loadClip);
} // namespace qor
