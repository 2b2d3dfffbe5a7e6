#pragma once

#include "editor/PluginEditor.h"

namespace qor::ui::hints
{
extern const char* const clipBay;
extern const char* const emptyBay;
extern const char* const laneGraph;
} // namespace qor::ui::hints

// Tooltips for the editor: the controls' own hints, plus the clip bay and
// the lane graph, which the editor draws itself.
class QOREditor::HintWindow : public juce::TooltipWindow
{
public:
    explicit HintWindow (QOREditor& e);
    juce::String getTipFor (juce::Component&) override;
    // The tip for a point of the editor's own area (bay, lanes), empty elsewhere.
    juce::String tipAt (juce::Point<int> editorPoint) const;

private:
    QOREditor& editor;
};
