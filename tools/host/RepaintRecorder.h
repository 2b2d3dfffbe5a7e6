#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qor
{
// Put on a component without a window, it records the areas the component
// and its children ask to have repainted, in the component's coordinates.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { all = true; return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return false; }
    void releaseResources() override {}

    bool nothing() const { return ! all && areas.isEmpty(); }
    void clear() { all = false; areas.clear(); }

    bool all = false;
    juce::RectangleList<int> areas;
};
} // namespace qor
