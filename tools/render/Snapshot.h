#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QORProcessor;

namespace qor
{
struct SnapshotOptions
{
    double scale = 1.0;   // zoom, 0.75 .. 1.5
    int skin = -1;        // -1: as stored, 0 Gunmetal, 1 Brightfen
    int panel = -1;       // -1: as stored, 0 closed, 1 open
};

// Opens the editor on the processor in its current state and paints it,
// without a display, into an image of the zoomed size.
juce::Image paintEditor (QORProcessor& processor, const SnapshotOptions& options);

// The same, written as a PNG; false with a reason when the file cannot be written.
bool writeEditorSnapshot (QORProcessor& processor, const SnapshotOptions& options, const juce::File& png,
                          juce::String& error);
} // namespace qor
